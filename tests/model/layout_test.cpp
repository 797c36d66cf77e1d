// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/dockedge.h"
#include "model/fanlayout.h"
#include "model/iconsize.h"
#include "model/stacklayout.h"
#include "platform/defaults.h"
#include "support/testhome.h"

namespace {

// Pins down how stored settings become a stack's look: which texts name a layout or an icon size,
// which layout is shown in the end, how many items a fan holds, and what is read of the Dock's
// edge and tile size. The layout, size and fan tests feed tables to functions that depend on their
// arguments alone. The Dock tests instead write the com.apple.dock domain through Defaults and
// read it back through DockEdges, so they run in a test home.
TEST(StackLayoutRaw, OnlyTheExactTextsReadAsACase)
{
    // Going from case to text and back catches a case that only one of the two directions knows.
    for (const StackLayout layout : StackLayouts::all)
        EXPECT_EQ(StackLayouts::fromRaw(StackLayouts::raw(layout)), layout);
    EXPECT_EQ(StackLayouts::raw(StackLayout::grid), QStringLiteral("grid"));
    EXPECT_EQ(StackLayouts::raw(StackLayout::fan), QStringLiteral("fan"));
    EXPECT_EQ(StackLayouts::raw(StackLayout::list), QStringLiteral("list"));
    // Other case, a trailing space, an empty text and a longer word must all yield no value.
    // Nothing is trimmed, folded or matched by its beginning.
    for (const char *text : {"Grid", "fan ", "", "LIST", "grids"})
        EXPECT_FALSE(StackLayouts::fromRaw(QString::fromUtf8(text))) << text;
}

TEST(IconSizeRaw, OnlyTheExactTextsReadAsACase)
{
    // Each row ties a size to its stored text and its factor, with medium as the neutral 1.0.
    const struct {
        IconSize size;
        const char *raw;
        double scale;
    } cases[] = {{IconSize::small, "small", 0.8}, {IconSize::medium, "medium", 1.0}, {IconSize::large, "large", 1.25}};
    for (const auto &c : cases) {
        EXPECT_EQ(IconSizes::raw(c.size), QString::fromUtf8(c.raw));
        EXPECT_EQ(IconSizes::fromRaw(QString::fromUtf8(c.raw)), c.size);
        EXPECT_DOUBLE_EQ(IconSizes::scale(c.size), c.scale);
    }
    for (const char *text : {"huge", "Small", " medium", ""})
        EXPECT_FALSE(IconSizes::fromRaw(QString::fromUtf8(text))) << text;
}

// The order matters where two rules apply. A list with no apps gives the grid, so the count is
// asked before the setting. A fan on the right with 30 items gives a list although 30 exceeds the
// limit of 10, so the edge is asked before the limit.
TEST(StackLayoutEffective, FollowsTheRulesInOrder)
{
    const struct {
        StackLayout setting;
        DockEdge edge;
        qsizetype count;
        int fanLimit;
        StackLayout shown;
    } cases[] = {
        // No apps: always the grid.
        {StackLayout::fan, DockEdge::bottom, 0, 10, StackLayout::grid},
        {StackLayout::list, DockEdge::left, 0, 10, StackLayout::grid},
        {StackLayout::list, DockEdge::bottom, -1, 10, StackLayout::grid},
        // Settings other than the fan stand.
        {StackLayout::list, DockEdge::bottom, 3, 10, StackLayout::list},
        {StackLayout::grid, DockEdge::right, 30, 10, StackLayout::grid},
        // A fan beside a side Dock becomes a list, whatever the count.
        {StackLayout::fan, DockEdge::left, 3, 10, StackLayout::list},
        {StackLayout::fan, DockEdge::right, 30, 10, StackLayout::list},
        // A fan at the bottom up to its limit, the grid beyond.
        {StackLayout::fan, DockEdge::bottom, 10, 10, StackLayout::fan},
        {StackLayout::fan, DockEdge::bottom, 11, 10, StackLayout::grid},
    };
    for (const auto &c : cases) {
        // The limit itself still fits: 10 of 10 stays a fan, 11 of 10 becomes the grid.
        EXPECT_EQ(StackLayouts::effective(c.setting, c.edge, c.count, c.fanLimit), c.shown)
            << StackLayouts::raw(c.setting).toStdString() << " edge " << int(c.edge) << " count " << c.count;
    }
}

// The result stays between 1 and 10. In between it grows with the height and shrinks with the
// scale: at a height of 500, scale 1.0 holds 7 items and scale 0.8 holds 9. The height of 1e12 is
// far outside the range of int, so the cap has to come before a conversion to int.
TEST(FanLayoutCapacity, MatchesTheArcFormula)
{
    const struct {
        double scale;
        double height;
        int items;
    } cases[] = {
        {1.0, 800, 10}, {1.0, 500, 7}, {1.0, 200, 2}, {1.0, 100, 1}, {1.25, 800, 9}, {0.8, 500, 9},
        // Seven pitches fit, but not with the arc's bow on top.
        {1.0, 460, 6},
        // Never more than the spread limit, however tall the screen.
        {0.8, 100000, 10}, {1.25, 1e12, 10},
        // Less than one item's room, or none at all, still holds one.
        {1.0, 97, 1}, {1.0, 40, 1}, {1.0, 0, 1}, {1.0, -500, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FanLayout::maxItems(c.scale, c.height), c.items) << "scale " << c.scale << " height " << c.height;
}

class DockEdgeTest : public TestHome {
protected:
    // Writes the same domain that DockEdges reads, so a value set here is what the next call sees.
    Defaults dock{QStringLiteral("com.apple.dock")};
};

TEST_F(DockEdgeTest, OrientationIsReadExactly)
{
    // Nothing has been written yet, so this is the answer for a missing key.
    EXPECT_EQ(DockEdges::current(), DockEdge::bottom);
    const struct {
        // A QVariant lets the table hold a number beside the texts. The number must fall back to
        // the bottom as an unknown text does.
        QVariant orientation;
        DockEdge edge;
    } cases[] = {
        {QStringLiteral("left"), DockEdge::left},     {QStringLiteral("right"), DockEdge::right},
        {QStringLiteral("Left"), DockEdge::bottom},   {QStringLiteral("bottom"), DockEdge::bottom},
        {QStringLiteral("right "), DockEdge::bottom}, {QVariant(qint64(1)), DockEdge::bottom},
    };
    for (const auto &c : cases) {
        // Each case overwrites the one before. "Left" directly follows a stored "right", so its
        // answer of bottom also shows that no earlier edge is remembered.
        ASSERT_TRUE(dock.setValue(QStringLiteral("orientation"), c.orientation));
        EXPECT_EQ(DockEdges::current(), c.edge) << c.orientation.toString().toStdString();
    }
}

TEST_F(DockEdgeTest, TileSizeOnlyWhenANumber)
{
    EXPECT_FALSE(DockEdges::tileSize());
    ASSERT_TRUE(dock.setValue(QStringLiteral("tilesize"), qint64(48)));
    EXPECT_EQ(DockEdges::tileSize(), 48.0);
    ASSERT_TRUE(dock.setValue(QStringLiteral("tilesize"), 52.5));
    EXPECT_EQ(DockEdges::tileSize(), 52.5);
    // A text of digits is not parsed, so the size is absent rather than 64.
    ASSERT_TRUE(dock.setValue(QStringLiteral("tilesize"), QStringLiteral("64")));
    EXPECT_FALSE(DockEdges::tileSize());
    // QVariant would readily convert true to 1, so the stored type has to be checked before the
    // conversion.
    ASSERT_TRUE(dock.setValue(QStringLiteral("tilesize"), true));
    EXPECT_FALSE(DockEdges::tileSize());
}

} // namespace
