// SPDX-License-Identifier: GPL-3.0-or-later
#include "dock/fullscreenspaces.h"
#include "platform/fullscreenwatch.h"
#include "support/capturinglog.h"
#include "support/testhome.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace std::chrono_literals;

constexpr quint32 left = 11;
constexpr quint32 right = 22;
/** Far beyond the two caps, for a slow machine. */
constexpr int patienceMs = 10000;

/** Answers what the test sets; tells of changes only when the test says so. */
class FakeWatch final : public FullScreenWatch {
public:
    // An empty set says that no display looks full screen, nullopt that the window server gave no
    // answer; the two are treated differently.
    std::optional<QSet<quint32>> answer = QSet<quint32>{};
    std::optional<QSet<quint32>> fullScreenDisplays() override { return answer; }
};

class FakeScreens final : public Screens {
public:
    QList<Screen> screens;
    QList<Screen> all() const override { return screens; }
    std::optional<Screen> main() const override { return std::nullopt; }
};

Screens::Screen screenOf(quint32 display, double x)
{
    // Screens are 1000 wide, so at x 0 and 1000 the two stand side by side without overlap.
    const QRectF frame(x, 0, 1000, 800);
    return {QStringLiteral("screen %1").arg(display), display, frame, frame};
}

// Runs FullScreenSpaces on a fake watch, fake screens and a clock that stands still until a test
// moves `now`. Its timers still run in real time, so tests wait for them in the event loop, while
// the milliseconds in the log come from `now`.
class FullScreenSpacesTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        log.emplace();
        screens.screens = {screenOf(left, 0), screenOf(right, 1000)};
    }

    /** Made once the test has set what the watch answers first. */
    FullScreenSpaces &spaces()
    {
        // The watch is read from the start, so a test sets `watch->answer` before its first call.
        // The watch moves into the new object, which owns it from then on; `watch` still points to
        // it for sending signals.
        if (!made) {
            made = std::make_unique<FullScreenSpaces>(std::move(unusedWatch), screens, [this] { return now; });
        }
        return *made;
    }

    /** A show that counts its runs in `shows[name]`. */
    std::function<void()> counted(const QString &name)
    {
        // The key appears when the show runs, so an empty `shows` proves that none ran.
        return [this, name] { ++shows[name]; };
    }

    /** The log lines so far, without the program's prefix. */
    QStringList lines() const
    {
        QStringList result;
        for (const QString &line : log->lines())
            result.append(line.mid(QStringLiteral("Umbel: ").size()));
        return result;
    }

    /** Made once the test home has its log sink reset. */
    std::optional<CapturingLog> log;
    FakeScreens screens;
    std::unique_ptr<FakeWatch> unusedWatch = std::make_unique<FakeWatch>();
    /** Handed to spaces() when it is made. */
    FakeWatch *watch = unusedWatch.get();
    std::unique_ptr<FullScreenSpaces> made;
    FullScreenSpaces::TimePoint now{};
    QHash<QString, int> shows;
};

// The first reading and four signals give three lines: {left} is logged, the same answer again is
// not, a missing answer is not, then the empty set and {left, right} are.
TEST_F(FullScreenSpacesTest, EachNewStateIsLoggedWithTheNumberOfScreens)
{
    watch->answer = QSet<quint32>{left};
    spaces();
    Q_EMIT watch->activeWindowChanged();
    // A window server that does not answer leaves the last known state.
    watch->answer = std::nullopt;
    Q_EMIT watch->activeWindowChanged();
    EXPECT_EQ(spaces().fullScreen(), QSet<quint32>{left});
    watch->answer = QSet<quint32>{};
    Q_EMIT watch->screensChanged();
    watch->answer = QSet<quint32>{left, right};
    Q_EMIT watch->activeWindowChanged();

    EXPECT_EQ(lines(), (QStringList{QStringLiteral("full screen: 1 of 2 screens look full screen"),
                                     QStringLiteral("full screen: no screen looks full screen"),
                                     QStringLiteral("full screen: 2 of 2 screens look full screen")}));
    EXPECT_EQ(spaces().fullScreen(), (QSet<quint32>{left, right}));
}

// holdShow() answers true when it keeps the show for later and false when the caller is to show
// the panel at once; in the second case it doesn't run the show itself.
TEST_F(FullScreenSpacesTest, ADisplayThatDoesNotLookFullScreenHoldsNothing)
{
    watch->answer = QSet<quint32>{left};
    ASSERT_TRUE(spaces().holdShow(left, counted(QStringLiteral("left"))));

    EXPECT_FALSE(spaces().holdShow(right, counted(QStringLiteral("right"))));
    // The earlier click is dropped too: the caller shows the panel for the later one.
    EXPECT_FALSE(spaces().pending());
    EXPECT_TRUE(shows.isEmpty());
}

struct ChangeCase {
    const char *name;
    /** What the watch answers when it tells of the change, and 0.3 s later. */
    QSet<quint32> atChange;
    QSet<quint32> settled;
    QString reason;
};

// Makes googletest print the case's name in failures instead of its bytes.
void PrintTo(const ChangeCase &change, std::ostream *out)
{
    *out << change.name;
}

class ActiveWindowChange : public FullScreenSpacesTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ActiveWindowChange, ShowsThePanelOnceTheDisplayLooksNormal)
{
    const ChangeCase &change = GetParam();
    watch->answer = QSet<quint32>{left};
    ASSERT_TRUE(spaces().holdShow(left, counted(QStringLiteral("panel"))));
    // Moved before the change is told, so whichever reading shows the panel, the log gives 312 ms
    // since the click.
    now += 312ms;

    // The first reading happens while the signal is sent, the later one in the event loop below;
    // setting the answer anew in between gives each its own value.
    watch->answer = change.atChange;
    Q_EMIT watch->activeWindowChanged();
    // The window manager settles without telling.
    watch->answer = change.settled;
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows.value(QStringLiteral("panel")) > 0; }, patienceMs));

    EXPECT_EQ(shows.value(QStringLiteral("panel")), 1);
    EXPECT_FALSE(spaces().pending());
    EXPECT_EQ(lines().last(), QStringLiteral("full screen: panel after %1, 312 ms").arg(change.reason));
}

// In the third case another display turns full screen, yet the panel shows at the first reading,
// because the display of the click is what counts. The last argument names the tests after their
// cases, so the names must be distinct and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    FullScreenSpaces, ActiveWindowChange,
    ::testing::Values(
        ChangeCase{"leavesTheDisplay", {}, {}, QStringLiteral("the Space change")},
        ChangeCase{"leavesItFullScreenUntilItSettles", {left}, {}, QStringLiteral("the settled Space change")},
        ChangeCase{"makesAnotherDisplayFullScreen", {right}, {right}, QStringLiteral("the Space change")}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

TEST_F(FullScreenSpacesTest, WithoutAChangeThePanelWaitsTwoCaps)
{
    watch->answer = QSet<quint32>{left};
    ASSERT_TRUE(spaces().holdShow(left, counted(QStringLiteral("panel"))));
    const QString waitsOnceMore = QStringLiteral("full screen: no Space change yet, the panel waits once more");

    // The first cap finds the display still full screen and starts a second wait, marked by
    // `extended`.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines().contains(waitsOnceMore); }, patienceMs));
    EXPECT_TRUE(shows.isEmpty());
    ASSERT_TRUE(spaces().pending());
    EXPECT_TRUE(spaces().pending()->extended);
    // The time counts from the click and not from the extension, hence 2004 ms in the last line.
    now += 2004ms;
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows.value(QStringLiteral("panel")) > 0; }, patienceMs));

    EXPECT_EQ(shows.value(QStringLiteral("panel")), 1);
    EXPECT_FALSE(spaces().pending());
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("full screen: 1 of 2 screens look full screen"),
                           QStringLiteral("full screen: Dock click from a full-screen Space, panel waits for the "
                                          "switch"),
                           waitsOnceMore,
                           QStringLiteral("full screen: panel after the second cap, its screen still looking full "
                                          "screen, 2004 ms")}));
}

TEST_F(FullScreenSpacesTest, ACapThatFindsTheDisplayNormalShowsThePanel)
{
    watch->answer = QSet<quint32>{left};
    ASSERT_TRUE(spaces().holdShow(left, counted(QStringLiteral("panel"))));
    // No signal goes with this change: the cap itself has to read the watch again and find the
    // display normal. The log then names the timeout, not the second cap.
    watch->answer = QSet<quint32>{};
    now += 1001ms;

    ASSERT_TRUE(QTest::qWaitFor([&] { return shows.value(QStringLiteral("panel")) > 0; }, patienceMs));
    EXPECT_EQ(lines().last(), QStringLiteral("full screen: panel after the timeout, 1001 ms"));
}

TEST_F(FullScreenSpacesTest, ANewClickReplacesTheHeldShowAndItsCap)
{
    // Both displays look full screen, as a click on a normal one would not be held.
    watch->answer = QSet<quint32>{left, right};
    ASSERT_TRUE(spaces().holdShow(left, counted(QStringLiteral("left"))));
    // A QPointer turns null when its timer is destroyed. A timer that outlived the replaced show
    // could cut the new show's wait short.
    const QPointer<QTimer> firstCap = spaces().pending()->timeout.get();

    ASSERT_TRUE(spaces().holdShow(right, counted(QStringLiteral("right"))));
    EXPECT_TRUE(firstCap.isNull());
    ASSERT_TRUE(spaces().pending());
    EXPECT_EQ(spaces().pending()->display, right);
    EXPECT_FALSE(spaces().pending()->extended);
    EXPECT_TRUE(spaces().pending()->timeout->isActive());

    watch->answer = QSet<quint32>{};
    Q_EMIT watch->activeWindowChanged();
    EXPECT_EQ(shows, (QHash<QString, int>{{QStringLiteral("right"), 1}}));
}

TEST_F(FullScreenSpacesTest, TheClickedScreenGoingAwayDropsTheShow)
{
    for (const bool onScreenChange : {true, false}) {
        SCOPED_TRACE(onScreenChange ? "told as a screen change" : "noticed at an active-window change");
        watch->answer = QSet<quint32>{left};
        ASSERT_TRUE(spaces().holdShow(left, counted(QStringLiteral("panel"))));
        const QPointer<QTimer> cap = spaces().pending()->timeout.get();
        // The watch goes on reporting the gone display as full screen, so the drop has to come
        // from the list of screens.
        screens.screens = {screenOf(right, 0)};

        if (onScreenChange)
            Q_EMIT watch->screensChanged();
        else
            Q_EMIT watch->activeWindowChanged();
        EXPECT_FALSE(spaces().pending());
        EXPECT_TRUE(cap.isNull());
        EXPECT_TRUE(shows.isEmpty());
        EXPECT_EQ(lines().last(), QStringLiteral("full screen: the screen of the click is gone, no panel"));
        screens.screens = {screenOf(left, 0), screenOf(right, 1000)};
    }
}

// A screen change updates the known state, but the held show goes on waiting, even though its
// display now looks normal.
TEST_F(FullScreenSpacesTest, AScreenChangeAloneDoesNotShowThePanel)
{
    watch->answer = QSet<quint32>{left};
    ASSERT_TRUE(spaces().holdShow(left, counted(QStringLiteral("panel"))));
    watch->answer = QSet<quint32>{};

    Q_EMIT watch->screensChanged();
    EXPECT_EQ(spaces().fullScreen(), QSet<quint32>{});
    EXPECT_TRUE(spaces().pending());
    EXPECT_TRUE(shows.isEmpty());
}

} // namespace
