// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/approw.h"

#include "panel/panelmetrics.h"
#include "ui/itempainting.h"
#include "ui/panelpalette.h"
#include "ui/runningdot.h"

#include <QFontMetricsF>
#include <QPainter>

// Paints one row from the back to the front: the highlight, the icon at the left, the running dot
// at the right and the name between them. The icon and the font follow the icon size, and the name
// gets the width that remains.
void AppRow::paint(QPainter &painter, const QRectF &rect, const PanelPalette &palette) const
{
    using namespace PanelMetrics;
    ItemPainting::fillHighlight(painter, rect, rowCornerRadius, highlight(selected, hovering, entry.isMissing),
                                palette);

    const QRectF inner = rect.adjusted(rowSidePadding, 0, -rowSidePadding, 0);
    const double icon = rowIconSize(iconSize);
    ItemPainting::drawIcon(painter, entry.icon, QRectF(inner.left(), inner.center().y() - icon / 2, icon, icon));

    // The dot's place is reserved whether or not the app runs, so the name does not shift or
    // change its elision when that changes.
    const double dotLeft = inner.right() - runningDotSize;
    RunningDot{running}.paint(painter, QPointF(dotLeft + runningDotSize / 2, inner.center().y()), palette);

    const QFont font = PanelPalette::font(nameFont(iconSize));
    const double nameLeft = inner.left() + icon + rowSpacing;
    // With an inner width of 200, a dot of 6, an icon of 24 and a spacing of 8, the name would
    // start at 32 and be 154 wide.
    const QRectF name(nameLeft, inner.top(), dotLeft - rowSpacing - nameLeft, inner.height());
    painter.save();
    painter.setFont(font);
    painter.setPen(palette.primary);
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(entry.name, Qt::ElideRight, name.width()));
    painter.restore();
}
