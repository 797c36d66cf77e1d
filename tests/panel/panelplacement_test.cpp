// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panelplacement.h"

#include "platform/screens.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using PanelPlacement::Input;
using PanelPlacement::Placement;

// Origins and grow points come from divisions such as 12 / 296, so they are compared within this
// margin.
constexpr double tolerance = 1e-9;

// Areas in the program's plane: a rectangle's y is its bottom edge.
const QRectF aboveBottomDock(0, 80, 1440, 790);
// With y counted upwards, QRectF's top() returns the lower edge here and bottom() the upper one.
const QRectF besideLeftDock(80, 0, 1360, 900);
const QRectF besideRightDock(0, 0, 1360, 900);

// The count of 5 and the medium icon size are fillers: no expected box position depends on them,
// as a box is placed by its size, anchor and bubble strip.
Input box(const QRectF &area, DockEdge edge, QSizeF size, std::optional<QPointF> anchor, double bubbleRoom = 0)
{
    return {area, size, anchor, edge, StackLayout::grid, 5, IconSize::medium, bubbleRoom};
}

// The anchor's y of 40 lies in the Dock's strip below the area, which starts at 80. Only the
// anchor's x affects the result for a bottom Dock.
Input fan(QSizeF size, double anchorX, qsizetype count, IconSize iconSize)
{
    return {aboveBottomDock, size, QPointF(anchorX, 40), DockEdge::bottom, StackLayout::fan, count, iconSize, 0};
}

// Fields are compared one by one because the coordinates need a tolerance, and a failure then
// tells which of them is off.
void expectPlacement(const Placement &actual, const Placement &expected, const char *name)
{
    SCOPED_TRACE(name);
    EXPECT_NEAR(actual.origin.x(), expected.origin.x(), tolerance);
    EXPECT_NEAR(actual.origin.y(), expected.origin.y(), tolerance);
    EXPECT_NEAR(actual.growAnchor.x(), expected.growAnchor.x(), tolerance);
    EXPECT_NEAR(actual.growAnchor.y(), expected.growAnchor.y(), tolerance);
    EXPECT_EQ(actual.shadow, expected.shadow);
    EXPECT_EQ(actual.fanMirrored, expected.fanMirrored);
}

// Along the Dock the panel is centred on the anchor and held 8 inside the area; across it, it
// stays 8 from the Dock's edge. For an anchor at 700: 700 − 148 = 552 and 80 + 8 = 88. For 1430
// the furthest origin is 1440 − 8 − 296 = 1136. Without an anchor the middle of the area is used:
// 720 − 148 = 572.
TEST(PanelPlacementBox, SitsOnTheDockEdgeCentredOnTheAnchorAndClamped)
{
    const QSizeF panel(296, 300);
    const struct {
        const char *name;
        Input input;
        // The grow point is a fraction of the panel's size, counted from the bottom left. It is
        // the anchor's place within the panel, held between 0 and 1: an anchor at 850 with the
        // origin at 592 gives 258 / 300, and one at 1000 gives 1. With a strip of 18, half of the
        // remaining 282 is 141, so the origin is 450 − 141 = 309.
        Placement placed;
    } cases[] = {
        {"bottom, centred", box(aboveBottomDock, DockEdge::bottom, panel, QPointF(700, 40)), {{552, 88}, {0.5, 0}, true, {}}},
        // 20 pt from the left edge: held 8 pt inside, the grow point follows the anchor.
        {"bottom, near the left edge", box(aboveBottomDock, DockEdge::bottom, panel, QPointF(20, 40)),
         {{8, 88}, {12.0 / 296, 0}, true, {}}},
        {"bottom, near the right edge", box(aboveBottomDock, DockEdge::bottom, panel, QPointF(1430, 40)),
         {{1136, 88}, {294.0 / 296, 0}, true, {}}},
        {"bottom, anchor left of the area", box(aboveBottomDock, DockEdge::bottom, panel, QPointF(-20, 40)),
         {{8, 88}, {0, 0}, true, {}}},
        // Wider than the area less its margins: the right edge wins.
        {"bottom, wider than the area", box(QRectF(0, 80, 400, 790), DockEdge::bottom, QSizeF(390, 300), QPointF(100, 40)),
         {{2, 88}, {98.0 / 390, 0}, true, {}}},
        {"bottom, no anchor", box(aboveBottomDock, DockEdge::bottom, panel, std::nullopt), {{572, 88}, {0.5, 0}, true, {}}},
        {"left, centred", box(besideLeftDock, DockEdge::left, panel, QPointF(40, 450)), {{88, 300}, {0, 0.5}, true, {}}},
        // The box without its bubble strip centres on the anchor.
        {"left, bubble strip", box(besideLeftDock, DockEdge::left, panel, QPointF(40, 450), 18),
         {{88, 309}, {0, 141.0 / 300}, true, {}}},
        {"left, no anchor", box(besideLeftDock, DockEdge::left, panel, std::nullopt, 18),
         {{88, 309}, {0, 141.0 / 300}, true, {}}},
        {"right, near the top", box(besideRightDock, DockEdge::right, panel, QPointF(1400, 850)),
         {{1056, 592}, {1, 258.0 / 300}, true, {}}},
        {"right, near the bottom", box(besideRightDock, DockEdge::right, panel, QPointF(1400, 20)),
         {{1056, 8}, {1, 12.0 / 300}, true, {}}},
        {"right, anchor above the area", box(besideRightDock, DockEdge::right, panel, QPointF(1400, 1000)),
         {{1056, 592}, {1, 1}, true, {}}},
    };
    for (const auto &c : cases)
        expectPlacement(PanelPlacement::position(c.input), c.placed, c.name);
}

// The icon's centre line is a fixed distance from the panel's right edge, or from its left edge
// when mirrored. For one medium item that is 36: 700 − (200 − 36) = 536. At an anchor of 171 this
// would give 7, less than the margin of 8, so the fan mirrors and starts at 171 − 36 = 135. A fan
// has no shadow, unlike a box.
TEST(PanelPlacementFan, TheBottomIconSitsOnTheAnchorAndMirrorsNearTheLeftEdge)
{
    // The sizes are given freely and need not match the item counts; the icon's distance from the
    // edge comes from count and icon size alone.
    const QSizeF small(200, 300);
    const QSizeF wide(400, 800);
    // One item at medium size: the icon's centre line 36 pt from the panel's edge.
    // Ten at large size: 32.5 + 652.5² / 3400 + 10 ≈ 167.7 pt.
    const double tenLarge = 32.5 + 652.5 * 652.5 / 3400 + 10;
    const struct {
        const char *name;
        Input input;
        Placement placed;
    } cases[] = {
        {"one item", fan(small, 700, 1, IconSize::medium), {{536, 88}, {164.0 / 200, 0}, false, false}},
        {"one item, mirrored", fan(small, 100, 1, IconSize::medium), {{64, 88}, {36.0 / 200, 0}, false, true}},
        // Mirroring starts where the fan would come closer than 8 pt to the left edge.
        {"one item, exactly 8 pt in", fan(small, 172, 1, IconSize::medium), {{8, 88}, {164.0 / 200, 0}, false, false}},
        {"one item, 7 pt in", fan(small, 171, 1, IconSize::medium), {{135, 88}, {36.0 / 200, 0}, false, true}},
        {"ten items", fan(wide, 600, 10, IconSize::large),
         {{600 - (400 - tenLarge), 88}, {(400 - tenLarge) / 400, 0}, false, false}},
        {"ten items, mirrored", fan(wide, 200, 10, IconSize::large),
         {{200 - tenLarge, 88}, {tenLarge / 400, 0}, false, true}},
    };
    for (const auto &c : cases)
        expectPlacement(PanelPlacement::position(c.input), c.placed, c.name);
}

// The Dock's area wins even when the anchor lies on another screen. Without it the anchor picks
// the screen, and the result is that screen's available area and not its full frame.
TEST(PanelPlacementArea, DockAreaFirstThenTheAnchorsScreen)
{
    class TwoScreens final : public Screens {
    public:
        QList<Screen> screens{{QStringLiteral("left"), 1, {0, 0, 1440, 900}, {0, 80, 1440, 795}},
                              {QStringLiteral("right"), 2, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1050}}};
        QList<Screen> all() const override { return screens; }
        // With no main screen reported, a call without an anchor must fall back on the first
        // screen of the list.
        std::optional<Screen> main() const override { return std::nullopt; }
    };
    const TwoScreens screens;
    const DockGeometry::Area dockArea{screens.screens[0], QRectF(0, 100, 1440, 775)};
    EXPECT_EQ(PanelPlacement::area(dockArea, QPointF(2000, 10), screens), QRectF(0, 100, 1440, 775));
    EXPECT_EQ(PanelPlacement::area(std::nullopt, QPointF(2000, 10), screens), QRectF(1440, 0, 1920, 1050));
    EXPECT_EQ(PanelPlacement::area(std::nullopt, std::nullopt, screens), QRectF(0, 80, 1440, 795));

    class NoScreens final : public Screens {
    public:
        QList<Screen> all() const override { return {}; }
        std::optional<Screen> main() const override { return std::nullopt; }
    };
    // With no screens there is no area to return, so callers must handle an empty result.
    EXPECT_FALSE(PanelPlacement::area(std::nullopt, QPointF(10, 10), NoScreens()));
}

// The strip runs from 0 up to but not including its height, so 17.5 is inside and 18 already
// belongs to the box. A height of 0 leaves no strip, not even at 0.
TEST(PanelPlacementStrip, OnlyTheTopBubbleRoomCountsAsOutside)
{
    EXPECT_TRUE(PanelPlacement::inBubbleStrip(0, 18));
    EXPECT_TRUE(PanelPlacement::inBubbleStrip(17.5, 18));
    EXPECT_FALSE(PanelPlacement::inBubbleStrip(18, 18));
    EXPECT_FALSE(PanelPlacement::inBubbleStrip(100, 18));
    EXPECT_FALSE(PanelPlacement::inBubbleStrip(0, 0));
}

// Grow points count y upwards and Qt counts it downwards, so the pivot flips it: a quarter from
// the bottom of 100 is y = 75.
TEST(PanelPlacementGrow, ScalesAroundTheGrowPointInQtsPlane)
{
    const QSizeF size(200, 100);
    // Bottom Dock, grow point at the bottom middle.
    EXPECT_EQ(PanelPlacement::growPivot({0.5, 0}, size), QPointF(100, 100));
    const QTransform shrink = PanelPlacement::growTransform({0.5, 0}, size, 0.86);
    EXPECT_EQ(shrink.map(QPointF(100, 100)), QPointF(100, 100));
    // Scaling by 0.86 about (100, 100) brings the far corner to 100 − 86 = 14 on both axes, while
    // the pivot itself stays put.
    const QPointF corner = shrink.map(QPointF(0, 0));
    EXPECT_NEAR(corner.x(), 14, tolerance);
    EXPECT_NEAR(corner.y(), 14, tolerance);
    // Left Dock, grow point on the left edge at a quarter of the height from the bottom.
    EXPECT_EQ(PanelPlacement::growPivot({0, 0.25}, size), QPointF(0, 75));
    // At full scale the moves to and from the pivot must cancel out, or the panel would end up
    // shifted after growing.
    EXPECT_TRUE(PanelPlacement::growTransform({1, 1}, size, 1).isIdentity());
}

// Both curves must start at 0 and end at 1 so that the animation neither jumps nor stops short.
// Halfway, showing is more than nine tenths done, while hiding has not reached four tenths.
TEST(PanelPlacementGrow, ShowLandsSoftlyAndHideStartsSlowly)
{
    const QEasingCurve show = PanelPlacement::showCurve();
    const QEasingCurve hide = PanelPlacement::hideCurve();
    EXPECT_NEAR(show.valueForProgress(0), 0, 1e-6);
    EXPECT_NEAR(show.valueForProgress(1), 1, 1e-6);
    EXPECT_GT(show.valueForProgress(0.5), 0.9);
    EXPECT_NEAR(hide.valueForProgress(0), 0, 1e-6);
    EXPECT_NEAR(hide.valueForProgress(1), 1, 1e-6);
    EXPECT_LT(hide.valueForProgress(0.5), 0.4);
}

} // namespace
