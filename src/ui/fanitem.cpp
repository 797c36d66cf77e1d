// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fanitem.h"

#include "panel/panelmetrics.h"
#include "ui/itempainting.h"
#include "ui/panelpalette.h"
#include "ui/runningdot.h"

#include <QFontMetricsF>
#include <QPainter>

#include <numbers>

namespace {
// The running dot sits over the icon's bottom edge, a little lower.
constexpr double dotDrop = 2;

double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}
} // namespace

double FanItem::textWidth(const QString &name, IconSize iconSize)
{
    return QFontMetricsF(PanelPalette::font(PanelMetrics::nameFont(iconSize))).horizontalAdvance(name);
}

FanItem::Geometry FanItem::geometry(const QRectF &rect) const
{
    using namespace PanelMetrics;
    const double side = fanIconSize(iconSize);
    const double labelWidth = fanLabelWidth(textWidth(entry.name, iconSize));
    const double labelHeight =
        QFontMetricsF(PanelPalette::font(nameFont(iconSize))).height() + 2 * fanLabelVerticalPadding;
    const double middle = rect.center().y();
    Geometry geometry;
    if (mirrored) {
        geometry.icon = QRectF(rect.left(), middle - side / 2, side, side);
        geometry.label = QRectF(geometry.icon.right() + fanItemSpacing, middle - labelHeight / 2, labelWidth, labelHeight);
    } else {
        geometry.icon = QRectF(rect.right() - side, middle - side / 2, side, side);
        geometry.label = QRectF(geometry.icon.left() - fanItemSpacing - labelWidth, middle - labelHeight / 2,
                                labelWidth, labelHeight);
    }
    return geometry;
}

void FanItem::paint(QPainter &painter, const QRectF &rect, const PanelPalette &palette) const
{
    using namespace PanelMetrics;
    const Geometry where = geometry(rect);
    const double turn = degrees(mirrored ? -tilt : tilt);

    // The label turns around its edge nearest the icon.
    painter.save();
    const QPointF hinge(mirrored ? where.label.left() : where.label.right(), where.label.center().y());
    painter.translate(hinge);
    painter.rotate(turn);
    painter.translate(-hinge);
    ItemPainting::drawCapsule(painter, where.label, selected ? palette.selectedContentBackground : palette.windowBackground,
                              palette);
    const QFont font = PanelPalette::font(nameFont(iconSize));
    const QRectF text = where.label.adjusted(fanLabelHorizontalPadding, 0, -fanLabelHorizontalPadding, 0);
    painter.setFont(font);
    painter.setPen(selected ? palette.alternateSelectedText : palette.primary);
    painter.drawText(text, Qt::AlignCenter, QFontMetricsF(font).elidedText(entry.name, Qt::ElideMiddle, text.width()));
    painter.restore();

    // The icon turns around its centre and grows a little under the pointer or the selection.
    painter.save();
    const QPointF centre = where.icon.center();
    painter.translate(centre);
    painter.rotate(turn);
    painter.scale(iconScale, iconScale);
    painter.translate(-centre);
    const double cornerRadius = where.icon.width() * 0.2;
    ItemPainting::drawShadow(painter, where.icon.adjusted(4, 4, -4, -4), cornerRadius, fanIconShadow);
    ItemPainting::drawIcon(painter, entry.icon, where.icon);
    RunningDot{running}.paint(painter, QPointF(centre.x(), where.icon.bottom() + dotDrop), palette);
    painter.restore();
}
