// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/contentgeometry.h"

#include "ui/fanitem.h"

#include <algorithm>
#include <cmath>

using namespace PanelMetrics;

// Turns the panel's settings into rectangles and scroll positions. The constructor fixes the
// view's size, measuring the names first for a fan because its width depends on them.
// contentRect() places an item, itemRect() moves it into the view, and hit testing builds on both.
// The fan does not scroll and its items are already in view coordinates, so it skips the viewport
// steps.
ContentGeometry::ContentGeometry(const Content &content, const QStringList &names, bool fanMirrored)
    : m_content(content)
    , m_fanMirrored(fanMirrored)
{
    if (isFan()) {
        for (const QString &name : names)
            m_textWidths.append(FanItem::textWidth(name, content.iconSize));
        m_size = fanSize(m_textWidths, content.iconSize);
    } else {
        m_size = boxedViewSize(content);
    }
}

QRectF ContentGeometry::box() const
{
    // Taken off the top of the view; the box gets the remaining height.
    const double room = bubbleRoom(m_content);
    return {0, room, m_size.width(), m_size.height() - room};
}

QRectF ContentGeometry::viewport() const
{
    if (isFan())
        return {QPointF(0, 0), m_size};
    const QRectF b = box();
    const double width = contentWidth(m_content);
    return {b.left() + (b.width() - width) / 2, b.top() + m_content.boxTopPadding, width,
            visibleContentHeight(m_content)};
}

double ContentGeometry::maxScroll() const
{
    if (isFan())
        return 0;
    // Content shorter than the viewport would give a negative range: 300 high in 400 visible
    // yields 0, not -100.
    return std::max(contentHeight(m_content) - visibleContentHeight(m_content), 0.0);
}

QRectF ContentGeometry::contentRect(qsizetype index) const
{
    const qsizetype count = m_content.count;
    const IconSize iconSize = m_content.iconSize;
    switch (m_content.layout) {
    case StackLayout::grid:
        return gridCell(index, m_content.columns, tileStyle(m_content.showLabels, iconSize));
    case StackLayout::list:
        return listRow(index, iconSize);
    case StackLayout::fan:
        break;
    }
    // The first entry at the bottom; each item pushed off the aligned edge along the curve.
    const double width = fanItemWidth(m_textWidths.value(index), iconSize);
    const double shift = fanShift(index, count, iconSize);
    // Index 0 is lowest: of five items it lies four pitches below the top space, and index 4 lies
    // right at it.
    const double top = fanTopSpace(count, iconSize) + static_cast<double>(count - 1 - index) * fanPitch(iconSize);
    const double left =
        m_fanMirrored ? fanSidePadding + shift : m_size.width() - fanSidePadding - shift - width;
    return {left, top, width, fanPitch(iconSize)};
}

QRectF ContentGeometry::itemRect(qsizetype index, double scroll) const
{
    if (isFan())
        return contentRect(index);
    const QRectF port = viewport();
    return contentRect(index).translated(port.left(), port.top() - scroll);
}

std::optional<qsizetype> ContentGeometry::itemAt(const QPointF &point, double scroll) const
{
    // A partly scrolled-out item has a rectangle reaching past the viewport, so a point out there
    // must be refused first.
    if (!isFan() && !viewport().contains(point))
        return std::nullopt;
    const auto [first, last] = visibleRange(scroll);
    // Gaps between items match nothing. Where two rectangles share an edge, the lower index wins.
    for (qsizetype index = first; index < last; ++index) {
        if (itemRect(index, scroll).contains(point))
            return index;
    }
    return std::nullopt;
}

std::pair<qsizetype, qsizetype> ContentGeometry::visibleRange(double scroll) const
{
    const qsizetype count = m_content.count;
    if (isFan() || count == 0)
        return {0, count};
    const double height = visibleContentHeight(m_content);
    double step = 0;
    qsizetype perRow = 1;
    if (m_content.layout == StackLayout::grid) {
        step = tileStyle(m_content.showLabels, m_content.iconSize).size + gridSpacing;
        perRow = std::max(m_content.columns, 1);
    } else {
        step = rowHeight(m_content.iconSize) + listSpacing;
    }
    // With step 100, height 250, scroll 150 and three columns, the rows run from floor(1.5) = 1 up
    // to ceil(4.0) = 4, giving indexes 3 to 12, end excluded. Ten entries clamp that to 3 to 10.
    const auto firstRow = static_cast<qsizetype>(std::floor(scroll / step));
    const auto lastRow = static_cast<qsizetype>(std::ceil((scroll + height) / step));
    return {std::clamp<qsizetype>(firstRow * perRow, 0, count), std::clamp<qsizetype>(lastRow * perRow, 0, count)};
}

double ContentGeometry::scrollToShow(qsizetype index, double scroll) const
{
    if (isFan() || index < 0 || index >= m_content.count)
        return scroll;
    const QRectF item = contentRect(index);
    const double height = visibleContentHeight(m_content);
    // Scrolls no further than needed: an item above aligns with the top edge, one below with the
    // bottom edge. An item from 300 to 400 in a 250 high viewport at scroll 0 gives 150.
    if (item.top() < scroll)
        return item.top();
    if (item.bottom() > scroll + height)
        return std::min(item.bottom() - height, maxScroll());
    return scroll;
}
