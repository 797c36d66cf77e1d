// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panelmetrics.h"

#include "model/stackstore.h"
#include "platform/mainbundle.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

namespace {

using PanelMetrics::Content;

// Scaled sizes such as 96 × 0.8 = 76.8 have no exact binary form, so derived values are compared
// within this margin.
constexpr double tolerance = 1e-9;

// The 700 is the available height from which the scrolling limit is worked out, and the final 296
// is the content width of the empty state. Both stay fixed here, so the grid cases differ just in
// count, columns, labels and icon size.
Content grid(qsizetype count, int columns, bool labels, IconSize size = IconSize::medium)
{
    return {StackLayout::grid, count, columns, labels, size, 700, 12, 296};
}

// Unlike the grid helper, this one takes the available height, because the list cases probe the
// exact point at which scrolling starts.
Content list(qsizetype count, IconSize size, double available)
{
    return {StackLayout::list, count, 1, true, size, available, 12, 296};
}

// The path is built from the name, which the tool tip checks rely on. Each call makes a new id, so
// two entries of the same name are still different entries.
StackEntry entry(const char *name, bool missing = false)
{
    StackEntry e;
    e.id = QUuid::createUuid();
    e.name = QString::fromUtf8(name);
    e.path = QStringLiteral("/Applications/") + e.name + QStringLiteral(".app");
    e.isMissing = missing;
    return e;
}

// Small and large are 0.8 and 1.25 times the medium size, for the tile and the icon alike: 96
// gives 76.8 and 120, 56 gives 44.8 and 70. The font does not follow that scale; it is 11 except
// for labelled large tiles, which use 12.
TEST(PanelMetricsTiles, StyleFollowsLabelsAndIconSize)
{
    const struct {
        bool labels;
        IconSize size;
        PanelMetrics::TileStyle style;
    } cases[] = {
        {true, IconSize::small, {76.8, 51.2, true, 11}},  {true, IconSize::medium, {96, 64, true, 11}},
        {true, IconSize::large, {120, 80, true, 12}},     {false, IconSize::small, {57.6, 44.8, false, 11}},
        {false, IconSize::medium, {72, 56, false, 11}},   {false, IconSize::large, {90, 70, false, 11}},
    };
    for (const auto &c : cases) {
        const auto style = PanelMetrics::tileStyle(c.labels, c.size);
        EXPECT_NEAR(style.size, c.style.size, tolerance) << c.labels << " " << int(c.size);
        EXPECT_NEAR(style.icon, c.style.icon, tolerance) << c.labels << " " << int(c.size);
        EXPECT_EQ(style.hasLabel, c.style.hasLabel);
        EXPECT_EQ(style.font, c.style.font) << c.labels << " " << int(c.size);
    }
}

// The box adds 24 to the content's width and 18 to its visible height, so 396 × 196 becomes 420 ×
// 214. List rows at medium size are 36 high with gaps of 2: 4 × 36 + 3 × 2 = 150. At large size
// they are 45 high, and 20 of them need 20 × 45 + 19 × 2 = 938.
TEST(PanelMetricsBox, SizesAndScrollingFollowTheContent)
{
    const struct {
        const char *name;
        Content content;
        double width;         // E
        double height;        // the content's full height
        // The limit is the available height less 60 and less the bubble strip, but at least 120.
        // For 700 that is 640, or 622 with a strip of 18; for 100 it would be 40 and is raised to
        // 120.
        double limit;         // M
        // Scrolling starts only when the content is higher than the limit. At 150 against 150 it
        // still fits; at 150 against 149 it scrolls.
        bool scrolls;
        QSizeF box;
        double bubbleRoom;
    } cases[] = {
        // 4 × 96 + 3 × 4 wide, 2 rows of 96 with one gap.
        {"grid of 5 in 4 columns", grid(5, 4, true), 396, 196, 640, false, {420, 214}, 0},
        {"unlabelled grid", grid(1, 1, false), 72, 72, 622, false, {96, 90}, 18},
        {"grid taller than M", grid(30, 3, true), 296, 996, 640, true, {320, 658}, 0},
        {"list of 20 at large size", list(20, IconSize::large, 700), 300, 938, 640, true, {324, 658}, 0},
        {"list as tall as M", list(4, IconSize::medium, 210), 240, 150, 150, false, {264, 168}, 0},
        {"list a point taller than M", list(4, IconSize::medium, 209), 240, 150, 149, true, {264, 167}, 0},
        // A tiny Dock area still shows 120 pt before scrolling.
        {"tiny area", list(5, IconSize::medium, 100), 240, 188, 120, true, {264, 138}, 0},
        {"tiny area, short list", list(3, IconSize::medium, 100), 240, 112, 120, false, {264, 130}, 0},
        // The empty state never has a bubble strip, even for an unlabelled grid.
        {"empty", grid(0, 1, false), 296, 130, 640, false, {320, 148}, 0},
        {"empty list setting", list(0, IconSize::large, 700), 296, 130, 640, false, {320, 148}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PanelMetrics::contentWidth(c.content), c.width, tolerance);
        EXPECT_NEAR(PanelMetrics::contentHeight(c.content), c.height, tolerance);
        EXPECT_NEAR(PanelMetrics::maxContentHeight(c.content), c.limit, tolerance);
        EXPECT_EQ(PanelMetrics::scrolls(c.content), c.scrolls);
        // Content that scrolls is cut to the limit, and shorter content keeps its own height, so
        // the box never grows past the limit plus 18.
        EXPECT_NEAR(PanelMetrics::visibleContentHeight(c.content), c.scrolls ? c.limit : c.height, tolerance);
        EXPECT_NEAR(PanelMetrics::boxSize(c.content).width(), c.box.width(), tolerance);
        EXPECT_NEAR(PanelMetrics::boxSize(c.content).height(), c.box.height(), tolerance);
        EXPECT_EQ(PanelMetrics::bubbleRoom(c.content), c.bubbleRoom);
        // The strip is added outside the box: the unlabelled single tile has a box 90 high and a
        // view 108 high.
        EXPECT_NEAR(PanelMetrics::boxedViewSize(c.content).height(), c.box.height() + c.bubbleRoom, tolerance);
    }
}

// All three conditions must hold: grid layout, no labels and at least one entry. The other lines
// each break one of them.
TEST(PanelMetricsBox, BubbleStripOnlyForTheUnlabelledGridWithEntries)
{
    EXPECT_EQ(PanelMetrics::bubbleRoom(StackLayout::grid, false, 1), 18);
    EXPECT_EQ(PanelMetrics::bubbleRoom(StackLayout::grid, false, 0), 0);
    EXPECT_EQ(PanelMetrics::bubbleRoom(StackLayout::grid, true, 5), 0);
    EXPECT_EQ(PanelMetrics::bubbleRoom(StackLayout::list, false, 5), 0);
    EXPECT_EQ(PanelMetrics::bubbleRoom(StackLayout::fan, false, 5), 0);
}

// Cells repeat every 100 (96 plus a gap of 4), so index 3 of 4 columns starts at x = 300 and index
// 4 wraps to y = 100. Large list rows repeat every 47 (45 plus 2), which puts row 2 at y = 94.
TEST(PanelMetricsBox, CellsAndRowsSitOnTheirPitch)
{
    const auto style = PanelMetrics::tileStyle(true, IconSize::medium);
    EXPECT_EQ(PanelMetrics::gridCell(0, 4, style), QRectF(0, 0, 96, 96));
    EXPECT_EQ(PanelMetrics::gridCell(3, 4, style), QRectF(300, 0, 96, 96));
    // The last row starts at the left, whatever its length.
    EXPECT_EQ(PanelMetrics::gridCell(4, 4, style), QRectF(0, 100, 96, 96));
    EXPECT_EQ(PanelMetrics::listRow(0, IconSize::large), QRectF(0, 0, 300, 45));
    EXPECT_EQ(PanelMetrics::listRow(2, IconSize::large), QRectF(0, 94, 300, 45));
    EXPECT_NEAR(PanelMetrics::rowIconSize(IconSize::small), 22.4, tolerance);
    EXPECT_EQ(PanelMetrics::nameFont(IconSize::large), 14);
    EXPECT_EQ(PanelMetrics::nameFont(IconSize::medium), 13);
    EXPECT_EQ(PanelMetrics::nameFont(IconSize::small), 13);
}

// Index 0 is the bottom item and the last index the top one. Items are 58 apart at medium size,
// 46.4 at small and 72.5 at large. With six medium items the top one is 5 × 58 = 290 above the
// bottom one, the distance both the shift and the tilt are worked out from.
TEST(PanelMetricsFan, ShiftsTiltsAndTopSpaceFollowTheArc)
{
    const struct {
        qsizetype count;
        IconSize size;
        double bottomShift; // B: the bottom item's push off the edge
        double topTilt;     // of the top item, in radians
        double topSpace;
        // This is half an icon plus 10 plus the bottom shift. For six medium items: 26 + 10 +
        // 24.735 = 60.735. Panel placement uses the same distance to put the icon on the anchor.
        double iconInset;   // the bottom icon's centre line from the aligned edge
        // The height is the top space plus one item distance per item plus 2: 25.45 + 6 × 58 + 2 =
        // 375.45.
        double height;
    } cases[] = {
        // One item: no shift, no tilt, just the 8 pt gap above.
        {1, IconSize::medium, 0, 0, 8, 36, 68},
        // 290² / 3400 and arctan(290 / 1700).
        {6, IconSize::medium, 24.735294117647058, 0.1689618143195812, 25.450217235980006, 60.73529411764706,
         375.45021723598},
        // 652.5² / 3400.
        {10, IconSize::large, 125.22242647058823, 0.3664838388562561, 57.95864812663818, 167.72242647058823,
         784.9586481266382},
        {4, IconSize::small, 5.699011764705883, 0.08170008620078503, 11.90575303314221, 36.499011764705884,
         199.50575303314224},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, size " << int(c.size));
        EXPECT_NEAR(PanelMetrics::fanShift(0, c.count, c.size), c.bottomShift, tolerance);
        // The arc is measured back from the top item, so the top item keeps no shift while the
        // bottom one has the largest. The tilt runs the other way, from 0 at the bottom to its
        // largest at the top.
        EXPECT_NEAR(PanelMetrics::fanShift(c.count - 1, c.count, c.size), 0, tolerance);
        EXPECT_NEAR(PanelMetrics::fanTilt(0, c.size), 0, tolerance);
        EXPECT_NEAR(PanelMetrics::fanTilt(c.count - 1, c.size), c.topTilt, tolerance);
        EXPECT_NEAR(PanelMetrics::fanTopSpace(c.count, c.size), c.topSpace, tolerance);
        EXPECT_NEAR(PanelMetrics::fanIconInset(c.count, c.size), c.iconInset, tolerance);
        // The list holds one name width per item and its length is the item count. Names affect
        // the width alone, so zeros will do for checking the height.
        EXPECT_NEAR(PanelMetrics::fanSize(QList<double>(c.count, 0.0), c.size).height(), c.height, tolerance);
    }
    // The shift shrinks along a parabola: the middle of 6 items is pushed by (290² − 116²) / 3400.
    EXPECT_NEAR(PanelMetrics::fanShift(2, 6, IconSize::medium), (290.0 * 290 - 116.0 * 116) / 3400, tolerance);
}

// Each item's own label and shift are added before the widest is chosen. Here the bottom item is
// shifted further, by 116² / 3400 = 3.96, but its label is just 64 wide, so the middle item still
// decides.
TEST(PanelMetricsFan, WidthIsTheWidestShiftedItem)
{
    EXPECT_NEAR(PanelMetrics::fanIconSize(IconSize::large), 65, tolerance);
    EXPECT_NEAR(PanelMetrics::fanIconSize(IconSize::small), 41.6, tolerance);
    // Labels are padded by 12 on each side and never wider than 190 pt.
    EXPECT_EQ(PanelMetrics::fanLabelWidth(40), 64);
    EXPECT_EQ(PanelMetrics::fanLabelWidth(166), 190);
    EXPECT_EQ(PanelMetrics::fanLabelWidth(300), 190);
    // The long middle name, shifted by (116² − 58²) / 3400, is the widest: 190 + 6 + 52 + 2.97 + 20.
    EXPECT_NEAR(PanelMetrics::fanSize({40, 300, 10}, IconSize::medium).width(), 270.9682352941177, tolerance);
    // Without items the height is the 8 of top space plus 2, and the width is the 20 that is added
    // to the widest item.
    EXPECT_EQ(PanelMetrics::fanSize({}, IconSize::medium), QSizeF(20, 10));
}

// The centre's x is the tile's middle, held so that the bubble stays 4 inside both overlay edges.
// At the right edge the tile's middle is 372, but 420 − 75 − 4 = 341 is the furthest allowed. The
// y is 12 above the tile's top: 30 gives 18.
TEST(PanelMetricsBubble, CentredOverTheTileButInsideTheOverlay)
{
    const struct {
        const char *name;
        QRectF tile;
        double overlayWidth;
        double bubbleWidth;
        QPointF centre;
    } cases[] = {
        // A tile at the box's left edge: 75 + 4 from the left, not over the tile's middle (48).
        {"left edge", {12, 30, 72, 72}, 420, 150, {79, 18}},
        {"middle", {160, 106, 72, 72}, 420, 150, {196, 94}},
        {"right edge", {336, 30, 72, 72}, 420, 150, {341, 18}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PanelMetrics::bubbleCentre(c.tile, c.overlayWidth, c.bubbleWidth), c.centre) << c.name;
    EXPECT_EQ(PanelMetrics::bubbleMaxWidth(420), 160);
    // A narrow overlay limits the bubble to its own width less 8. At 88 in 96 the left and right
    // limits both fall on 44 + 4 = 48, so they cannot cross.
    EXPECT_EQ(PanelMetrics::bubbleMaxWidth(96), 88);
}

// A selected tile wins wherever it stands in the list, which is why it is tried both before and
// after the hovered one. A missing app gets no bubble, and a missing selection gives way to the
// hovered tile instead of hiding the bubble.
TEST(PanelMetricsBubble, SelectedTileWinsOverHoveredOne)
{
    const QList<StackEntry> entries{entry("Alpha"), entry("Beta"), entry("Gone", true), entry("Delta")};
    const QUuid a = entries[0].id, b = entries[1].id, gone = entries[2].id, d = entries[3].id;
    const struct {
        const char *name;
        bool labels;
        std::optional<QUuid> hovered;
        std::optional<QUuid> selected;
        std::optional<QUuid> shown;
    } cases[] = {
        {"hovered only", false, b, std::nullopt, b},
        {"selected only", false, std::nullopt, a, a},
        {"selected before hovered", false, d, a, a},
        {"selected after hovered", false, a, d, d},
        {"labels on", true, b, a, std::nullopt},
        {"missing app hovered", false, gone, std::nullopt, std::nullopt},
        {"missing app selected, other hovered", false, b, gone, b},
        {"nothing", false, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PanelMetrics::bubbleEntry(entries, c.labels, c.hovered, c.selected), c.shown) << c.name;
}

// Selection is decided first and shows even on a missing app; hovering highlights only an app that
// exists.
TEST(PanelMetricsChrome, HighlightOpacityAndToolTipFollowTheEntry)
{
    using PanelMetrics::Highlight;
    const struct {
        bool selected, hovering, missing;
        Highlight highlight;
    } highlights[] = {
        {true, true, false, Highlight::selected}, {true, false, true, Highlight::selected},
        {false, true, false, Highlight::hovered}, {false, true, true, Highlight::none},
        {false, false, false, Highlight::none},
    };
    for (const auto &c : highlights)
        EXPECT_EQ(PanelMetrics::highlight(c.selected, c.hovering, c.missing), c.highlight)
            << c.selected << c.hovering << c.missing;

    // When both flags are set, 0.3 applies by itself; the two opacities are not multiplied.
    EXPECT_EQ(PanelMetrics::itemOpacity(true, true), 0.3);
    EXPECT_EQ(PanelMetrics::itemOpacity(false, true), 0.4);
    EXPECT_EQ(PanelMetrics::itemOpacity(false, false), 1.0);

    EXPECT_EQ(PanelMetrics::itemToolTip(entry("Mail")), QStringLiteral("/Applications/Mail.app"));
    EXPECT_EQ(PanelMetrics::itemToolTip(entry("Mail", true)), QStringLiteral("Missing: /Applications/Mail.app"));
}

// Of the tests here, only this one creates bundles and a store, so it alone needs the test home
// and its path().
class PanelMetricsStoreTest : public TestHome {};

// The store is changed through its setters and then read back as one Content. The layout is not
// set, so the expected grid is what a new store starts with.
TEST_F(PanelMetricsStoreTest, ContentTakesTheStoresSettings)
{
    // The bundle's identifier and the store must be given this same string.
    const QString domain = QStringLiteral("der.uzarudi.dazad.panel");
    MainBundle::setPathForTesting(BundleFixture::make(path(QStringLiteral("Applications/Umbels/Tools.app")),
                                                      {{QStringLiteral("CFBundleIdentifier"), domain}}));
    StackStore store(domain);
    store.setGridColumns(6);
    store.setShowLabels(true);
    store.setIconSize(IconSize::medium);
    store.setFanAvailableHeight(500);
    // The column and width checks below depend on exactly two entries, so the test stops here if
    // either bundle was not added.
    ASSERT_EQ(store.add({BundleFixture::make(path(QStringLiteral("Apps/One.app"))),
                         BundleFixture::make(path(QStringLiteral("Apps/Two.app")))}),
              2);

    const Content content = PanelMetrics::content(store);
    // Never more columns than entries: two tiles side by side.
    EXPECT_EQ(content, (Content{StackLayout::grid, 2, 2, true, IconSize::medium, 500, 12, 296}));
    // Two tiles, one gap and 24 around them give a width of 220, and a single row gives 12 + 96 +
    // 6 = 114.
    EXPECT_EQ(PanelMetrics::boxSize(content), QSizeF(2 * 96 + 4 + 24, 12 + 96 + 6));
}

} // namespace
