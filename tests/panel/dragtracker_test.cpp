// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/dragtracker.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Outcome = DragTracker::Outcome;

// A panel in the program's plane (y upwards): 320 × 300 at (500, 88), with the 18 pt bubble
// strip of an unlabelled grid along its top.
const QRectF panelFrame(500, 88, 320, 300);
// keepZone cuts this height off the frame before adding the margin.
constexpr double strip = 18;
// Press, drag and release use points in the item's own coordinates, while track takes points in
// the same plane as panelFrame.
const QRectF itemBounds(0, 0, 72, 72);
const QPointF pressAt(30, 30);

TEST(DragTrackerPress, SmallJitterStillClicksAndMoreThanFourPointsDrags)
{
    // The last cases settle how distance is measured. The diagonal step of 2.8 each way is about
    // 3.96 long and stays a click, though its two parts add up to 5.6. The step to (27, 26) moves
    // 3 and 4, which is 5 in a straight line and a drag, though neither part exceeds 4.
    const struct {
        const char *name;
        QPointF movedTo;
        bool drags;
    } cases[] = {
        {"still", pressAt, false},
        {"3 pt jitter", {33, 30}, false},
        {"exactly 4 pt", {30, 34}, false},
        {"diagonal 4 pt", {30 + 2.8, 30 + 2.8}, false},
        {"just over 4 pt", {34.01, 30}, true},
        {"5 pt", {27, 26}, true},
    };
    for (const auto &c : cases) {
        DragTracker tracker;
        EXPECT_TRUE(tracker.press(pressAt, true)) << c.name;
        // drag() returns true for the move that starts the drag. All target points lie inside
        // itemBounds, so the release below can fail only because of a drag.
        EXPECT_EQ(tracker.drag(c.movedTo), c.drags) << c.name;
        EXPECT_EQ(tracker.isDragging(), c.drags) << c.name;
        // The release point is where it went: a click only without a drag.
        EXPECT_EQ(tracker.release(c.movedTo, itemBounds), !c.drags) << c.name;
    }
}

// One tracker runs through all the steps, so they also show what a release or a new press leaves
// behind.
TEST(DragTrackerPress, ClicksNeedAClickableItemAndAReleaseInside)
{
    DragTracker tracker;
    // A missing app shows no press and opens nothing, but can still be dragged.
    EXPECT_FALSE(tracker.press(pressAt, false));
    EXPECT_FALSE(tracker.release(pressAt, itemBounds));
    EXPECT_FALSE(tracker.press(pressAt, false));
    // The move of 30 points starts a drag although the press was refused as a click.
    EXPECT_TRUE(tracker.drag({60, 30}));

    EXPECT_TRUE(tracker.press(pressAt, true));
    // The point lies 8 beyond the right edge at 72. The release ends the press even though it is
    // no click, which the two checks after it rely on.
    EXPECT_FALSE(tracker.release({80, 30}, itemBounds)) << "released outside the item";
    EXPECT_FALSE(tracker.release(pressAt, itemBounds)) << "a second release without a press";
    EXPECT_FALSE(tracker.drag({60, 30})) << "no drag without a press";
}

TEST(DragTrackerPress, ADragStartsOncePerPress)
{
    DragTracker tracker;
    tracker.press(pressAt, true);
    EXPECT_TRUE(tracker.drag({40, 30}));
    // The pointer is still more than 4 points from the press, but the drag has already been
    // reported, so a caller that starts one on true does so once.
    EXPECT_FALSE(tracker.drag({50, 30}));
    EXPECT_FALSE(tracker.drag({80, 30}));
    // A new press starts over.
    tracker.press(pressAt, true);
    EXPECT_FALSE(tracker.isDragging());
    EXPECT_TRUE(tracker.drag({40, 30}));
}

TEST(DragTrackerZone, KeepZoneIsTheFrameWithoutTheStripGrownByForty)
{
    // The y axis points up, so cutting the strip off the top lowers the height and leaves y alone.
    // Growing by 40 on each side gives x 500 - 40, y 88 - 40, width 320 + 80 and height 300 - 18 +
    // 80 = 362.
    EXPECT_EQ(DragTracker::keepZone(panelFrame, strip), QRectF(460, 48, 400, 362));
    EXPECT_EQ(DragTracker::keepZone(panelFrame, 0), QRectF(460, 48, 400, 380));
}

/** A started drag over the panel; `at` walks the pointer through time. */
class DragTrackerDwell : public ::testing::Test {
protected:
    // Tests that loop call this again, because finish() ends the drag and each round needs a new
    // one.
    void SetUp() override
    {
        tracker.press(pressAt, true);
        ASSERT_TRUE(tracker.drag({60, 30}));
    }
    // Times are offsets from the clock's zero point and are passed in, so no test has to wait.
    void at(std::chrono::milliseconds time, const QPointF &point)
    {
        now = DragTracker::TimePoint{} + time;
        tracker.track(point, DragTracker::keepZone(panelFrame, strip), now);
    }
    // finish() takes no position: where the pointer was comes from the last track() call.
    DragEnd letGo(std::chrono::milliseconds time) { return tracker.finish(DragTracker::Stop::buttonReleased, DragTracker::TimePoint{} + time); }

    DragTracker tracker;
    DragTracker::TimePoint now{};
    // Points beside the panel's right edge (x 820), halfway up.
    static QPointF right(double beyond) { return {820 + beyond, 200}; }
};

TEST_F(DragTrackerDwell, LettingGoNearThePanelKeepsTheApp)
{
    // The keep zone ends at x 860, so the points at 720 and 850 are both inside, the second one
    // beside the panel. Staying there for 400 ms starts no dwell.
    at(0ms, right(-100));
    at(100ms, right(30));
    at(500ms, right(30));
    EXPECT_FALSE(tracker.outsideSince());
    EXPECT_FALSE(tracker.removeCursorShown());
    EXPECT_EQ(letGo(600ms), DragEnd::dropped);
}

TEST_F(DragTrackerDwell, LettingGoInTheBubbleStripKeepsTheApp)
{
    // The strip (y 370 to 388) lies within 40 pt of the cut frame's top (370).
    at(100ms, {600, 385});
    // The strip was cut off, but the margin reaches up to y 410 and covers it again, so 800 ms at
    // y 385 count as inside.
    at(900ms, {600, 385});
    EXPECT_FALSE(tracker.removeCursorShown());
    EXPECT_EQ(letGo(1000ms), DragEnd::dropped);
}

TEST_F(DragTrackerDwell, DwellingOutsideShowsTheRemoveCursorAndRemoves)
{
    // The dwell starts at 100 ms, when the pointer is first seen outside. At 399 ms it has lasted
    // 299 ms and the cursor stays as it was; at 400 ms it reaches the 300 ms needed.
    const struct {
        std::chrono::milliseconds time;
        bool cursor;
    } steps[] = {{100ms, false}, {200ms, false}, {399ms, false}, {400ms, true}, {500ms, true}};
    for (const auto &step : steps) {
        at(step.time, right(50));
        EXPECT_EQ(tracker.removeCursorShown(), step.cursor) << step.time.count();
    }
    // The first moment outside is kept and later moves do not shift it, so a moving pointer still
    // completes the dwell.
    EXPECT_EQ(tracker.outsideSince(), DragTracker::TimePoint{} + 100ms);
    EXPECT_EQ(letGo(550ms), DragEnd::removed);
    EXPECT_FALSE(tracker.removeCursorShown());
    EXPECT_FALSE(tracker.isDragging());
}

TEST_F(DragTrackerDwell, RemovalNeedsTheFullDwellAtTheEnd)
{
    // The single track() call at 0 ms never shows the remove cursor. finish() measures the dwell
    // with its own time, so 300 ms is enough even if the pointer has not moved since.
    const struct {
        std::chrono::milliseconds end;
        DragEnd expected;
    } cases[] = {{299ms, DragEnd::dropped}, {300ms, DragEnd::removed}, {301ms, DragEnd::removed}};
    for (const auto &c : cases) {
        SetUp();
        at(0ms, right(50));
        EXPECT_EQ(letGo(c.end), c.expected) << c.end.count();
    }
}

TEST_F(DragTrackerDwell, ComingBackWithinTheDwellKeepsTheApp)
{
    at(100ms, right(50));
    at(300ms, right(50));
    // x 830 is off the panel but inside the margin, and one such point clears the 200 ms gathered
    // so far.
    at(350ms, right(10));
    EXPECT_FALSE(tracker.outsideSince());
    // Out again: the dwell starts over.
    at(400ms, right(50));
    // The second stay outside has lasted 200 ms. Counted from the first exit at 100 ms it would be
    // 500 ms, and the cursor would show.
    at(600ms, right(50));
    EXPECT_FALSE(tracker.removeCursorShown());
    at(650ms, right(-20));
    EXPECT_FALSE(tracker.removeCursorShown());
    EXPECT_EQ(letGo(700ms), DragEnd::dropped);
}

TEST_F(DragTrackerDwell, ReturningHidesTheRemoveCursor)
{
    // y 0 is below the zone, whose lower edge is at 48. The return to y 60 is inside the margin
    // but still under the panel, which begins at 88, and hides the cursor at once.
    at(0ms, {600, 0});
    at(300ms, {600, 0});
    EXPECT_TRUE(tracker.removeCursorShown());
    at(400ms, {600, 60});
    EXPECT_FALSE(tracker.removeCursorShown());
}

TEST_F(DragTrackerDwell, WithoutAWindowEverythingIsInside)
{
    // This first point is outside and starts a dwell. The calls without a zone must clear it, or
    // letting go at 1000 ms would remove the app.
    at(0ms, right(500));
    tracker.track(right(500), std::nullopt, DragTracker::TimePoint{} + 100ms);
    tracker.track(right(500), std::nullopt, DragTracker::TimePoint{} + 900ms);
    EXPECT_FALSE(tracker.removeCursorShown());
    EXPECT_EQ(letGo(1000ms), DragEnd::dropped);
}

TEST_F(DragTrackerDwell, ButtonDownOrAKeyCancelsEvenAfterTheDwell)
{
    // The dwell is complete by 400 ms and a released button would remove the app, so the reason
    // for stopping has to be weighed before the dwell.
    for (const DragTracker::Stop stop : {DragTracker::Stop::buttonStillDown, DragTracker::Stop::key}) {
        SetUp();
        at(0ms, right(50));
        at(400ms, right(50));
        EXPECT_EQ(tracker.finish(stop, DragTracker::TimePoint{} + 500ms), DragEnd::cancelled);
        EXPECT_FALSE(tracker.removeCursorShown());
    }
}

TEST_F(DragTrackerDwell, NoClickAfterADrag)
{
    // finish() comes before the release here, so the release must fail even though the drag is
    // over and the point is inside the item.
    letGo(100ms);
    EXPECT_FALSE(tracker.release(pressAt, itemBounds));
}

TEST(DragTrackerReorder, OnlyTheOwnDragMovesAndIsAccepted)
{
    const QUuid dragged = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    // The target is the entry under the pointer, unless that is the dragged entry itself or no
    // reorder drag is running.
    EXPECT_EQ(DragTracker::reorderTarget(dragged, other), other);
    EXPECT_EQ(DragTracker::reorderTarget(dragged, dragged), std::nullopt);
    EXPECT_EQ(DragTracker::reorderTarget(std::nullopt, other), std::nullopt);

    EXPECT_TRUE(DragTracker::acceptsDrop(dragged, true));
    EXPECT_FALSE(DragTracker::acceptsDrop(dragged, false));
    // A drag from another application: no reorder drag in progress.
    EXPECT_FALSE(DragTracker::acceptsDrop(std::nullopt, true));
}

TEST(DragTrackerReorder, EndsRestoreSaveOrRemove)
{
    const QUuid id = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    const struct {
        const char *name;
        DragEnd end;
        std::optional<QUuid> dragging;
        Outcome outcome;
    } cases[] = {
        {"cancelled", DragEnd::cancelled, id, Outcome::restoreOrder},
        {"cancelled after the drag was cleared", DragEnd::cancelled, std::nullopt, Outcome::restoreOrder},
        {"dropped inside", DragEnd::dropped, id, Outcome::save},
        {"dragged out", DragEnd::removed, id, Outcome::remove},
        // A drop on an item already saved and cleared the drag.
        {"dropped on an item", DragEnd::dropped, std::nullopt, Outcome::nothing},
        {"removed after clearing", DragEnd::removed, std::nullopt, Outcome::nothing},
        {"another entry's drag", DragEnd::removed, other, Outcome::nothing},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DragTracker::outcome(c.end, c.dragging, id), c.outcome) << c.name;
}

} // namespace
