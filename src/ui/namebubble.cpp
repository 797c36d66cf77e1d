// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/namebubble.h"

#include "panel/panelmetrics.h"
#include "ui/itempainting.h"
#include "ui/panelpalette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {
// Supplies the one font with which `size` measures and `paint` draws, so the two agree. The caller
// asks for the size first, then passes a rectangle to paint in.
QFont nameFont()
{
    return PanelPalette::font(PanelMetrics::bubbleFont, QFont::Medium);
}
} // namespace

QSizeF NameBubble::size(double maxWidth) const
{
    using namespace PanelMetrics;
    const QFontMetricsF metrics(nameFont());
    // With 80 points of text, padding of 8 and a limit of 90, the 96 needed are cut to 90.
    const double width = std::min(metrics.horizontalAdvance(name) + 2 * bubbleHorizontalPadding, maxWidth);
    return {width, metrics.height() + 2 * bubbleVerticalPadding};
}

void NameBubble::paint(QPainter &painter, const QRectF &rect, const PanelPalette &palette) const
{
    using namespace PanelMetrics;
    ItemPainting::drawCapsule(painter, rect, palette.windowBackground, palette);
    const QFont font = nameFont();
    const QRectF text = rect.adjusted(bubbleHorizontalPadding, 0, -bubbleHorizontalPadding, 0);
    painter.save();
    painter.setFont(font);
    painter.setPen(palette.primary);
    // In a capped bubble the middle of the name gives way, so its start and end stay readable.
    painter.drawText(text, Qt::AlignCenter, QFontMetricsF(font).elidedText(name, Qt::ElideMiddle, text.width()));
    painter.restore();
}
