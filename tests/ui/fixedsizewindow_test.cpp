// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fixedsizewindow.h"

#include "support/qtprinters.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Far beyond what an offscreen window needs, so a slow machine does not fail the test.
constexpr int patienceMs = 10000;

} // namespace

TEST(FixedSizeWindow, TakesItsContentsSizeAndFollowsItWithoutLettingTheUserResize)
{
    auto *content = new QLabel(QStringLiteral("Short"));
    FixedSizeWindow window(content, QStringLiteral("About"), FixedSizeWindow::Title::shown);
    EXPECT_FALSE(window.isVisible());
    // The window lives on the stack here, so deleting itself on close would free memory that was
    // never allocated on the heap.
    EXPECT_FALSE(window.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window.size(), content->sizeHint());
    // Moved off the origin, so that a resize which loses the position shows up in the corner
    // compared at the end.
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, patienceMs));
    const QPoint topLeft = window.geometry().topLeft();

    content->setText(QStringLiteral("A much longer line\nover two lines"));
    const QSize grown = content->sizeHint();
    // The new text has to need more width than the window has; otherwise the wait below could
    // succeed without any growth.
    ASSERT_GT(grown.width(), window.width());
    // The window need not follow within setText itself, so the test lets events run until the
    // sizes match.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == grown; }, patienceMs)) << window.width();
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.geometry().topLeft(), topLeft);
}

TEST(FixedSizeWindow, AHiddenTitleLeavesTheWindowManagersTitleEmpty)
{
    FixedSizeWindow shown(new QLabel(QStringLiteral("x")), QStringLiteral("About"), FixedSizeWindow::Title::shown);
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("About"));
    // Hiding the title empties only the window title; the accessible name keeps the text, so
    // screen readers can still announce the window.
    FixedSizeWindow hidden(new QLabel(QStringLiteral("x")), QStringLiteral("About"), FixedSizeWindow::Title::hidden);
    EXPECT_EQ(hidden.windowTitle(), QString());
    EXPECT_EQ(hidden.accessibleName(), QStringLiteral("About"));
}
