// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/iconsize.h"
#include "model/stackentry.h"
#include "model/stacklayout.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

class StackStore;

/** The panel content's geometry in points, computed from the settings alone (nothing is
 *  measured but the fan's label texts). Rectangles inside the content use Qt's plane: origin
 *  top-left, y growing downwards. */
namespace PanelMetrics {

/** The empty state's width and the space above the box's content that the panel asks for. */
inline constexpr double panelEmptyWidth = 296;
inline constexpr double panelBoxTopPadding = 12;

/** What the content's size follows from: a snapshot of the store's settings. */
struct Content {
    /** The effective layout (frozen while the panel is open). */
    StackLayout layout = StackLayout::grid;
    /** The number of entries. */
    qsizetype count = 0;
    /** The grid's column count: the setting, at most `count`, at least 1. */
    int columns = 1;
    bool showLabels = true;
    IconSize iconSize = IconSize::medium;
    /** The height of the Dock area the panel last opened in. */
    double fanAvailableHeight = 0;
    double boxTopPadding = panelBoxTopPadding;
    double emptyWidth = panelEmptyWidth;

    bool operator==(const Content &) const = default;
};

/** The store's present settings with the panel's paddings. */
Content content(const StackStore &store);

// The box around grid, list and empty state.
inline constexpr double boxSidePadding = 12;
inline constexpr double boxBottomPadding = 6;
inline constexpr double boxCornerRadius = 18;
/** The box's hairline: 1 pt, 2 pt with increased contrast. */
double boxBorderWidth(bool increasedContrast);
/** The primary colour's opacity for the box's border with increased contrast (else the separator colour). */
inline constexpr double boxContrastBorderOpacity = 0.6;

// The empty state.
inline constexpr double emptyHeight = 130;
inline constexpr double emptySpacing = 6;
/** Extra space above the button and above the hint. */
inline constexpr double emptyExtraSpacing = 4;
inline constexpr double emptyTitleFont = 12;
inline constexpr double emptyHintFont = 11;
inline constexpr double emptyCornerRadius = 12;
inline constexpr double emptyDashOn = 5;
inline constexpr double emptyDashOff = 4;

// The grid.
/** A grid tile's side, icon side, whether it names the app, and the name's point size. */
struct TileStyle {
    double size = 0;
    double icon = 0;
    bool hasLabel = false;
    double font = 11;

    bool operator==(const TileStyle &) const = default;
};
TileStyle tileStyle(bool showLabels, IconSize iconSize);
inline constexpr double gridSpacing = 4;
inline constexpr double tileCornerRadius = 12;
inline constexpr double tileSpacing = 3;
/** Width and height of `count` tiles in `columns` columns. */
QSizeF gridSize(qsizetype count, int columns, const TileStyle &style);
/** The tile at `index` in the grid's own coordinates. */
QRectF gridCell(qsizetype index, int columns, const TileStyle &style);

// The list.
double listWidth(IconSize iconSize);
double rowHeight(IconSize iconSize);
inline constexpr double listSpacing = 2;
double listHeight(qsizetype count, IconSize iconSize);
/** The row at `index` in the list's own coordinates. */
QRectF listRow(qsizetype index, IconSize iconSize);
/** Side of a row's icon, also its drag image. */
double rowIconSize(IconSize iconSize);
inline constexpr double rowSpacing = 10;
inline constexpr double rowSidePadding = 8;
inline constexpr double rowCornerRadius = 8;
/** Names in rows and fan labels: 14 pt at the large size, else 13 pt. */
double nameFont(IconSize iconSize);

// Sizes of the boxed view (grid, list, empty state).
/** The strip above the box kept free for the hover bubble: 18 pt in a grid without labels
 *  that has entries, else 0. */
double bubbleRoom(StackLayout layout, bool showLabels, qsizetype count);
double bubbleRoom(const Content &content);
inline constexpr double bubbleStrip = 18;
/** M: the most content shown before it scrolls, never below 120 pt. */
double maxContentHeight(const Content &content);
inline constexpr double minContentHeight = 120;
/** E: the content's width inside the box. */
double contentWidth(const Content &content);
/** The content's full height (the empty state, the grid or the list), scrolled or not. */
double contentHeight(const Content &content);
/** Whether the content is taller than M and scrolls. */
bool scrolls(const Content &content);
/** The content's height as shown: M when it scrolls. */
double visibleContentHeight(const Content &content);
/** The rounded box: E + 24 wide, its content with the paddings high. */
QSizeF boxSize(const Content &content);
/** The whole boxed view: the box with the bubble strip above it. */
QSizeF boxedViewSize(const Content &content);

// The fan. Indexes are in store order: 0 is the bottom item, nearest the Dock icon.
double fanPitch(IconSize iconSize);
double fanIconSize(IconSize iconSize);
/** How far the item is pushed off the column's aligned edge: the bottom item most, the top none. */
double fanShift(qsizetype index, qsizetype count, IconSize iconSize);
/** The item's turn in radians (turned the other way when mirrored). */
double fanTilt(qsizetype index, IconSize iconSize);
/** Room above the column for the tilted names of the top items. */
double fanTopSpace(qsizetype count, IconSize iconSize);
inline constexpr double fanSidePadding = 10;
inline constexpr double fanBottomPadding = 2;
inline constexpr double fanItemSpacing = 6;
inline constexpr double fanLabelMaxWidth = 190;
inline constexpr double fanLabelHorizontalPadding = 12;
inline constexpr double fanLabelVerticalPadding = 6;
/** A label's width for a name text this wide: padded, at most 190 pt. */
double fanLabelWidth(double textWidth);
/** One item (label, gap, icon) for a name text this wide. */
double fanItemWidth(double textWidth, IconSize iconSize);
/** The whole fan for these name text widths, in store order. */
QSizeF fanSize(const QList<double> &textWidths, IconSize iconSize);
/** How far the bottom icon's centre line lies from the fan's aligned edge. */
double fanIconInset(qsizetype count, IconSize iconSize);
inline constexpr double fanHoverScale = 1.08;
inline constexpr std::chrono::milliseconds fanHoverDuration{120};

// Item chrome.
inline constexpr double runningDotSize = 4;
inline constexpr double runningDotOpacity = 0.75;
/** The item background: the first of selected, hovered (and not missing), else none. */
enum class Highlight { none, hovered, selected };
Highlight highlight(bool selected, bool hovering, bool missing);
/** Accent colour opacity for the selection, primary colour opacity for hovering. */
inline constexpr double selectedFillOpacity = 0.3;
inline constexpr double hoveredFillOpacity = 0.1;
/** 0.3 while dragged, else 0.4 for a missing app, else 1. */
double itemOpacity(bool dimmed, bool missing);
/** The app's path, after "Missing: " when it is missing. */
QString itemToolTip(const StackEntry &entry);
inline constexpr double pressedScale = 0.94;
inline constexpr std::chrono::milliseconds pressDuration{80};

/** A drop shadow of black: opacity, blur radius, downward offset. */
struct Shadow {
    double opacity = 0;
    double radius = 0;
    double offsetY = 0;
};
inline constexpr Shadow fanIconShadow{0.25, 3, 2};
/** Cast by the window of a grid or list panel on the desktop. */
inline constexpr Shadow windowShadow{0.3, 24, 8};
/** Under the fan's labels and the name bubble. */
inline constexpr Shadow capsuleShadow{0.18, 3, 1};
/** A capsule's inner border: the primary colour's opacity and the line width. */
struct Border {
    double opacity = 0;
    double width = 0;
};
Border capsuleBorder(bool increasedContrast);

// The name bubble of the unlabelled grid.
inline constexpr double bubbleFont = 11;
inline constexpr double bubbleHorizontalPadding = 8;
inline constexpr double bubbleVerticalPadding = 3;
inline constexpr std::chrono::milliseconds bubbleFadeDuration{100};
/** The bubble's widest: 4 pt inside either edge of the overlay, at most 160 pt. */
double bubbleMaxWidth(double overlayWidth);
/** The bubble's centre: 12 pt above the tile's top, over its middle but 4 pt inside the
 *  overlay's edges. `tile` is in the overlay's coordinates. */
QPointF bubbleCentre(const QRectF &tile, double overlayWidth, double bubbleWidth);
/** The entry whose bubble shows: the selected tile over the hovered one; only unlabelled
 *  tiles of apps that are not missing have one. */
std::optional<QUuid> bubbleEntry(const QList<StackEntry> &entries, bool showLabels,
                                 const std::optional<QUuid> &hovered, const std::optional<QUuid> &selected);

} // namespace PanelMetrics
