// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panel/panelmetrics.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <utility>

/** Where everything of the panel's content lies, in the view's own coordinates (origin
 *  top-left): the box, the scrolled viewport, each item. Computed from the settings (and, for
 *  the fan, the widths of the names), never from widgets. */
class ContentGeometry {
public:
    ContentGeometry() = default;
    /** `names` in store order; only the fan measures them. */
    ContentGeometry(const PanelMetrics::Content &content, const QStringList &names, bool fanMirrored);

    const PanelMetrics::Content &content() const { return m_content; }
    bool isFan() const { return m_content.layout == StackLayout::fan && m_content.count > 0; }
    /** The whole view. */
    QSizeF size() const { return m_size; }
    /** The rounded box of grid, list and empty state (nothing meaningful for the fan). */
    QRectF box() const;
    /** The part of the box that shows content; it scrolls when the content is taller. */
    QRectF viewport() const;
    /** How far the content can scroll: 0 when it fits. */
    double maxScroll() const;
    /** The item at `index` for the content scrolled by `scroll`. */
    QRectF itemRect(qsizetype index, double scroll) const;
    /** The item under a point, if any. */
    std::optional<qsizetype> itemAt(const QPointF &point, double scroll) const;
    /** The indexes [first, last) that can be seen at that scroll position. */
    std::pair<qsizetype, qsizetype> visibleRange(double scroll) const;
    /** The scroll position nearest `scroll` that shows the item whole. */
    double scrollToShow(qsizetype index, double scroll) const;

private:
    /** The item in the content's own coordinates (grid and list), or in the view's (fan). */
    QRectF contentRect(qsizetype index) const;

    PanelMetrics::Content m_content;
    bool m_fanMirrored = false;
    QList<double> m_textWidths;
    QSizeF m_size;
};
