// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sharemenu.h"

#include "model/links.h"
#include "support/qtprinters.h"
#include "ui/urlrecorder.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Checks where the share menu opens, what its items do and that opening it again moves it. The
// placement is tested as plain arithmetic through ShareMenu::topLeft(); the other tests use a real
// menu window, which has to be exposed before choose() sends it keys. A UrlRecorder collects the
// links that are opened, so the email can be read from its mailto address.
constexpr int patienceMs = 10000;

TEST(ShareMenuTest, TheMenuOpensOnTheSideAwayFromTheDock)
{
    struct Case {
        DockEdge edge;
        QPoint expected;
    };
    // At the bottom the menu ends at the anchor, 700 - 60 = 640; at the left it starts there; at
    // the right it ends there, 500 - 120 = 380.
    const QPoint anchor(500, 700);
    const QSize size(120, 60);
    const Case cases[] = {
        {DockEdge::bottom, QPoint(500, 640)},
        {DockEdge::left, QPoint(500, 700)},
        {DockEdge::right, QPoint(380, 700)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShareMenu::topLeft(anchor, size, c.edge), c.expected) << static_cast<int>(c.edge);
}

/** Opens the menu and chooses its `row`th item with the keyboard. */
void choose(ShareMenu &share, int row)
{
    share.present(QPointF(400, 40), DockEdge::bottom);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&share.menu(), patienceMs));
    // No item is highlighted at first, so row 0 takes one Down and row 1 takes two.
    for (int i = 0; i <= row; ++i)
        QTest::keyClick(&share.menu(), Qt::Key_Down);
    QTest::keyClick(&share.menu(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !share.menu().isVisible(); }, patienceMs));
}

TEST(ShareMenuTest, CopyLinkPutsTheAddressOnTheClipboardAndEmailOpensAMessage)
{
    UrlRecorder opener;
    ShareMenu share;
    QList<QString> titles;
    for (const QAction *action : share.menu().actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QList<QString>{QStringLiteral("Copy Link"), QStringLiteral("Email…")}));

    // A known other text, so that a link left on the clipboard earlier cannot satisfy the check.
    QApplication::clipboard()->setText(QStringLiteral("something else"));
    choose(share, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), Links::shareURL().toString());
    EXPECT_TRUE(opener.opened.isEmpty());

    choose(share, 1);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].scheme(), QStringLiteral("mailto"));
    // The body is percent-encoded inside the mailto address and is decoded fully before the plain
    // link is looked for.
    EXPECT_TRUE(QUrlQuery(opener.opened[0]).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                    .contains(Links::shareURL().toString()));
}

TEST(ShareMenuTest, OpeningAgainReplacesTheMenuStillOpen)
{
    ShareMenu share;
    share.present(QPointF(400, 40), DockEdge::bottom);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&share.menu(), patienceMs));
    const QPoint first = share.menu().pos();
    share.present(QPointF(200, 40), DockEdge::bottom);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&share.menu(), patienceMs));
    EXPECT_TRUE(share.menu().isVisible());
    // The anchors are 400 and 200 with the same edge and menu size, so the window must move left
    // by exactly 200.
    EXPECT_EQ(share.menu().pos().x(), first.x() - 200);
    share.menu().close();
}

} // namespace
