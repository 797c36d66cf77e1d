// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panelmetrics.h"

#include "model/fanlayout.h"
#include "model/stackstore.h"

#include <algorithm>
#include <cmath>

namespace {

// Tiles, rows and fan items at scale 1; the icon size's scale multiplies them all.
constexpr double labelledTile = 96;
constexpr double labelledIcon = 64;
constexpr double plainTile = 72;
constexpr double plainIcon = 56;
constexpr double baseListWidth = 240;
constexpr double baseRowHeight = 36;
constexpr double baseRowIcon = 28;
constexpr double baseFanIcon = 52;
// The fan's curve bends with the square of the height over this reach; the names of the
// top items, up to 190 pt long, swing up by their tilt.
constexpr double fanBowReach = 3400;
constexpr double fanTiltReach = 1700;
constexpr double fanNameSweep = 190;
// Scaled and taken off the names' sweep, while fanTopGap below is added unscaled.
constexpr double fanTopTrim = 14.5;
constexpr double fanTopGap = 8;
// Height of the Dock area no content may take beyond the box's paddings, so the panel
// stays clear of the area's top.
constexpr double areaReserve = 42;
constexpr double bubbleLift = 12;
constexpr double bubbleMargin = 4;
constexpr double bubbleWidest = 160;

double scaled(double points, IconSize iconSize)
{
    return points * IconSizes::scale(iconSize);
}

/** How far the fan has bent sideways at the item with that index. */
double fanBow(qsizetype index, IconSize iconSize)
{
    // The bend is quadratic in the index: with the first step's bow as 1, items 0 to 4 bow by 0,
    // 1, 4, 9 and 16.
    const double rise = PanelMetrics::fanPitch(iconSize) * static_cast<double>(index);
    return rise * rise / fanBowReach;
}

} // namespace

namespace PanelMetrics {

Content content(const StackStore &store)
{
    // The values fill Content by position, so they must stay in the order of its fields; the last
    // two are the header's panel defaults.
    return {store.effectiveLayout(), store.entries().size(), store.gridColumnCount(), store.showLabels(),
            store.iconSize(),        store.fanAvailableHeight(), panelBoxTopPadding, panelEmptyWidth};
}

double boxBorderWidth(bool increasedContrast)
{
    return increasedContrast ? 2 : 1;
}

TileStyle tileStyle(bool showLabels, IconSize iconSize)
{
    if (!showLabels)
        return {scaled(plainTile, iconSize), scaled(plainIcon, iconSize), false, 11};
    return {scaled(labelledTile, iconSize), scaled(labelledIcon, iconSize), true, iconSize == IconSize::large ? 12.0 : 11.0};
}

QSizeF gridSize(qsizetype count, int columns, const TileStyle &style)
{
    const qsizetype perRow = std::max(columns, 1);
    // Rounds up so that a part-filled row counts: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows.
    // A negative count is treated as none.
    const auto rows = static_cast<double>((std::max<qsizetype>(count, 0) + perRow - 1) / perRow);
    const auto across = static_cast<double>(perRow);
    // The width covers every column even if there are fewer tiles. Three labelled columns at scale
    // 1 take 3 * 96 + 2 * 4 = 296. The inner max keeps an empty grid from getting a negative gap.
    return {across * style.size + (across - 1) * gridSpacing, rows * style.size + std::max(rows - 1, 0.0) * gridSpacing};
}

QRectF gridCell(qsizetype index, int columns, const TileStyle &style)
{
    const qsizetype perRow = std::max(columns, 1);
    const double step = style.size + gridSpacing;
    // Fills row by row. Index 4 in 3 columns of 96 pt tiles is column 1, row 1, so its corner lies
    // at (100, 100).
    return {static_cast<double>(index % perRow) * step, static_cast<double>(index / perRow) * step, style.size,
            style.size};
}

double listWidth(IconSize iconSize)
{
    return scaled(baseListWidth, iconSize);
}

double rowHeight(IconSize iconSize)
{
    return scaled(baseRowHeight, iconSize);
}

double listHeight(qsizetype count, IconSize iconSize)
{
    const auto rows = static_cast<double>(std::max<qsizetype>(count, 0));
    // Gaps lie only between rows: at scale 1 five rows take 5 * 36 + 4 * 2 = 188.
    return rows * rowHeight(iconSize) + std::max(rows - 1, 0.0) * listSpacing;
}

QRectF listRow(qsizetype index, IconSize iconSize)
{
    // The step has to match listHeight: row 4 at scale 1 starts at 4 * 38 = 152 and ends at 188,
    // exactly the height of five rows.
    return {0, static_cast<double>(index) * (rowHeight(iconSize) + listSpacing), listWidth(iconSize),
            rowHeight(iconSize)};
}

double rowIconSize(IconSize iconSize)
{
    return scaled(baseRowIcon, iconSize);
}

double nameFont(IconSize iconSize)
{
    return IconSizes::scale(iconSize) > 1 ? 14 : 13;
}

double bubbleRoom(StackLayout layout, bool showLabels, qsizetype count)
{
    return layout == StackLayout::grid && !showLabels && count > 0 ? bubbleStrip : 0;
}

double bubbleRoom(const Content &content)
{
    return bubbleRoom(content.layout, content.showLabels, content.count);
}

double maxContentHeight(const Content &content)
{
    // A labelled grid with the default top padding and 400 pt available gets 400 - 0 - 12 - 6 - 42
    // = 340; without labels the bubble strip makes it 322. The floor wins in a low area: 150 pt
    // would leave 90, so 120 is used.
    return std::max(content.fanAvailableHeight - bubbleRoom(content) - content.boxTopPadding - boxBottomPadding -
                        areaReserve,
                    minContentHeight);
}

double contentWidth(const Content &content)
{
    // The empty state comes before the layout, so it has the same width in all layouts. A fan with
    // entries falls through to the grid's measure here and in contentHeight; its own size comes
    // from fanSize.
    if (content.count <= 0)
        return content.emptyWidth;
    if (content.layout == StackLayout::list)
        return listWidth(content.iconSize);
    return gridSize(content.count, content.columns, tileStyle(content.showLabels, content.iconSize)).width();
}

double contentHeight(const Content &content)
{
    if (content.count <= 0)
        return emptyHeight;
    if (content.layout == StackLayout::list)
        return listHeight(content.count, content.iconSize);
    return gridSize(content.count, content.columns, tileStyle(content.showLabels, content.iconSize)).height();
}

bool scrolls(const Content &content)
{
    // The count test matters: the empty state is 130 pt high and would otherwise scroll when the
    // maximum falls to its 120 pt floor.
    return content.count > 0 && contentHeight(content) > maxContentHeight(content);
}

double visibleContentHeight(const Content &content)
{
    return scrolls(content) ? maxContentHeight(content) : contentHeight(content);
}

QSizeF boxSize(const Content &content)
{
    return {contentWidth(content) + 2 * boxSidePadding,
            content.boxTopPadding + visibleContentHeight(content) + boxBottomPadding};
}

QSizeF boxedViewSize(const Content &content)
{
    return boxSize(content) + QSizeF(0, bubbleRoom(content));
}

double fanPitch(IconSize iconSize)
{
    return scaled(FanLayout::basePitch, iconSize);
}

double fanIconSize(IconSize iconSize)
{
    return scaled(baseFanIcon, iconSize);
}

double fanShift(qsizetype index, qsizetype count, IconSize iconSize)
{
    // Measured back from the top item's bow: in a fan of five, with the first step's bow as 1, the
    // shifts from the bottom up are 16, 15, 12, 7 and 0. A single item has no shift.
    return fanBow(std::max<qsizetype>(count - 1, 0), iconSize) - fanBow(index, iconSize);
}

double fanTilt(qsizetype index, IconSize iconSize)
{
    // Follows the bow's slope: the derivative of rise² / 3400 is rise / 1700, so fanTiltReach must
    // stay half of fanBowReach for items to stand square to the curve.
    return std::atan(fanPitch(iconSize) * static_cast<double>(index) / fanTiltReach);
}

double fanTopSpace(qsizetype count, IconSize iconSize)
{
    // The top item has the largest tilt, so its sweep is enough for the whole fan. With one item
    // the tilt is 0, the trimmed sweep is held at 0 and only the 8 pt gap remains.
    const double sweep = fanNameSweep * std::sin(fanTilt(std::max<qsizetype>(count - 1, 0), iconSize));
    return std::max(sweep - scaled(fanTopTrim, iconSize), 0.0) + fanTopGap;
}

double fanLabelWidth(double textWidth)
{
    // A 100 pt text gives 124; from 166 pt on the cap of 190 holds.
    return std::min(textWidth + 2 * fanLabelHorizontalPadding, fanLabelMaxWidth);
}

double fanItemWidth(double textWidth, IconSize iconSize)
{
    return fanLabelWidth(textWidth) + fanItemSpacing + fanIconSize(iconSize);
}

QSizeF fanSize(const QList<double> &textWidths, IconSize iconSize)
{
    const qsizetype count = textWidths.size();
    double column = 0;
    // The longest name need not set the width, because lower items are shifted further; the
    // maximum is taken over width and shift together.
    for (qsizetype i = 0; i < count; ++i)
        column = std::max(column, fanItemWidth(textWidths[i], iconSize) + fanShift(i, count, iconSize));
    return {column + 2 * fanSidePadding, fanTopSpace(count, iconSize) +
                                             static_cast<double>(count) * fanPitch(iconSize) + fanBottomPadding};
}

double fanIconInset(qsizetype count, IconSize iconSize)
{
    // PanelPlacement::position lines this distance up with the anchor, so it must use the same
    // shift and padding as fanSize. One item at scale 1 gives 26 + 0 + 10 = 36.
    return fanIconSize(iconSize) / 2 + fanShift(0, count, iconSize) + fanSidePadding;
}

Highlight highlight(bool selected, bool hovering, bool missing)
{
    // Tested before `missing`, so a missing entry can still show as selected though it does not
    // react to hovering.
    if (selected)
        return Highlight::selected;
    if (hovering && !missing)
        return Highlight::hovered;
    return Highlight::none;
}

double itemOpacity(bool dimmed, bool missing)
{
    if (dimmed)
        return 0.3;
    return missing ? 0.4 : 1.0;
}

QString itemToolTip(const StackEntry &entry)
{
    return entry.isMissing ? QStringLiteral("Missing: ") + entry.path : entry.path;
}

Border capsuleBorder(bool increasedContrast)
{
    return increasedContrast ? Border{0.6, 1.5} : Border{0.08, 1};
}

double bubbleMaxWidth(double overlayWidth)
{
    return std::min(overlayWidth - 2 * bubbleMargin, bubbleWidest);
}

QPointF bubbleCentre(const QRectF &tile, double overlayWidth, double bubbleWidth)
{
    // The right limit is applied last and wins if the bubble does not fit. In a 300 pt overlay a
    // 100 pt bubble's centre stays within 54 to 246, so a tile centred at 36 gets 54.
    const double x = std::min(overlayWidth - bubbleWidth / 2 - bubbleMargin,
                              std::max(tile.center().x(), bubbleWidth / 2 + bubbleMargin));
    return {x, tile.top() - bubbleLift};
}

std::optional<QUuid> bubbleEntry(const QList<StackEntry> &entries, bool showLabels,
                                 const std::optional<QUuid> &hovered, const std::optional<QUuid> &selected)
{
    if (showLabels)
        return std::nullopt;
    // Tiles offer their bubble in order: a later one replaces the earlier unless only the
    // earlier is selected.
    std::optional<QUuid> shown;
    bool shownSelected = false;
    for (const StackEntry &entry : entries) {
        // An unset optional equals no identifier, so without a selection or a hovered tile that
        // half of the test fails.
        const bool isSelected = entry.id == selected;
        // A missing entry is skipped even when selected, which lets the hovered tile's bubble show
        // instead.
        if (entry.isMissing || !(isSelected || entry.id == hovered))
            continue;
        if (shown && shownSelected && !isSelected)
            continue;
        shown = entry.id;
        shownSelected = isSelected;
    }
    return shown;
}

} // namespace PanelMetrics
