// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/contentsizefollower.h"

#include "support/qtprinters.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Far beyond what an offscreen window needs, so a slow machine does not fail the test.
constexpr int patienceMs = 10000;

/** Counts the resizes a widget goes through. */
class ResizeCounter final : public QObject {
public:
    // Counts from the moment the filter is installed; earlier resizes are not included.
    int resizes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            ++resizes;
        // Returning false lets the event go on to the widget, so that counting does not change
        // what it does.
        return false;
    }
};

// Gives a window, not yet shown, whose minimum and maximum are both the given size, the state that
// the follower has to keep up.
std::unique_ptr<QWidget> windowOf(QSize size)
{
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(size);
    return window;
}

} // namespace

TEST(ContentSizeFollower, DifferencesOfHalfAPixelOrLessAndEmptySizesLeaveTheWindowAlone)
{
    struct Case {
        QSizeF reported;
        // The size expected after the report, for a window that starts at 300 x 200.
        QSize shown;
    };
    // A width of 300.5 is exactly half a pixel off and changes nothing, while 300.6 rounds to 301
    // and 299.4 to 299. A zero or negative side voids the whole report: {0, 260} does not change
    // the height either.
    const Case cases[] = {
        {{300.5, 200}, {300, 200}}, {{300.6, 200}, {301, 200}}, {{299.5, 200}, {300, 200}},
        {{299.4, 200}, {299, 200}}, {{300, 200.5}, {300, 200}}, {{300, 200.6}, {300, 201}},
        {{0, 0}, {300, 200}},       {{0, 260}, {300, 200}},     {{-10, 260}, {300, 200}},
        {{320, -1}, {300, 200}},    {{320, 260}, {320, 260}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.reported.width() << " x " << c.reported.height());
        const std::unique_ptr<QWidget> window = windowOf({300, 200});
        ContentSizeFollower follower(window.get());
        follower.contentSizeChanged(c.reported);
        // The follower resizes only once the event loop runs, so the events have to be handled
        // before the size is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(window->size(), c.shown);
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the user could resize it";
    }
}

TEST(ContentSizeFollower, ReportsOfOneTurnMakeOneResizeToTheLastKeepingTheTopLeftCorner)
{
    const std::unique_ptr<QWidget> window = windowOf({300, 200});
    window->move(120, 80);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), patienceMs));
    // Read back from the window instead of assuming 120, 80, as the window system has the last
    // word on its place.
    const QPoint topLeft = window->geometry().topLeft();
    ResizeCounter counter;
    // Installed only after the window is exposed, so that resizes caused by showing it are not
    // counted.
    window->installEventFilter(&counter);
    ContentSizeFollower follower(window.get());

    follower.contentSizeChanged({320, 240});
    follower.contentSizeChanged({400, 260});
    follower.contentSizeChanged({340, 250});
    EXPECT_EQ(window->size(), QSize(300, 200)) << "resized before the turn ended";
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window->size() == QSize(340, 250); }, patienceMs));
    // One more round of events gives a surplus resize the chance to arrive before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.resizes, 1);
    EXPECT_EQ(window->geometry().topLeft(), topLeft);
}

TEST(ContentSizeFollower, ReportsAfterTheWindowIsGoneDoNothing)
{
    auto window = windowOf({300, 200});
    ContentSizeFollower follower(window.get());
    follower.contentSizeChanged({320, 240});
    // The window goes while the first report still waits for the event loop; the second report
    // comes when it is already gone. Both must pass without touching it.
    window.reset();
    QCoreApplication::processEvents();
    follower.contentSizeChanged({340, 250});
    QCoreApplication::processEvents();
    SUCCEED() << "no use of the deleted window";
}
