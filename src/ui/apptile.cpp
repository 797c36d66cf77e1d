// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/apptile.h"

#include "ui/itempainting.h"
#include "ui/panelpalette.h"
#include "ui/runningdot.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
// The name keeps clear of the tile's rounded corners.
constexpr double labelInset = 4;
} // namespace

// Draws one grid tile from the back to the front: highlight, icon, optional name, running dot.
// Icon, name and dot form one column centred vertically in the rect, and y walks down it as the
// parts are drawn. A tile without a name has a shorter column, so its icon starts lower.
void AppTile::paint(QPainter &painter, const QRectF &rect, const PanelPalette &palette) const
{
    using namespace PanelMetrics;
    ItemPainting::fillHighlight(painter, rect, tileCornerRadius, highlight(selected, hovering, entry.isMissing),
                                palette);

    const QFont font = PanelPalette::font(style.font);
    const QFontMetricsF metrics(font);
    // Includes the gap under the name, so an unlabelled tile drops both and keeps a single gap
    // between icon and dot.
    const double labelHeight = style.hasLabel ? metrics.height() + tileSpacing : 0;
    const double column = style.icon + labelHeight + tileSpacing + runningDotSize;
    double y = rect.top() + (rect.height() - column) / 2;

    ItemPainting::drawIcon(painter, entry.icon, QRectF(rect.center().x() - style.icon / 2, y, style.icon, style.icon));
    y += style.icon + tileSpacing;
    if (style.hasLabel) {
        const QRectF label(rect.left() + labelInset, y, rect.width() - 2 * labelInset, metrics.height());
        painter.save();
        painter.setFont(font);
        painter.setPen(palette.primary);
        painter.drawText(label, Qt::AlignCenter, metrics.elidedText(entry.name, Qt::ElideRight, label.width()));
        painter.restore();
        y += labelHeight;
    }
    RunningDot{running}.paint(painter, QPointF(rect.center().x(), y + runningDotSize / 2), palette);
}
