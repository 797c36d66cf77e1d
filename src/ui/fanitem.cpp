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

// Places, turns and draws a name capsule and an icon. geometry() gives the upright rectangles, and
// labelTurn() and iconTurn() turn each around its own pivot. paint() and outline() use the same
// three, so the outline follows what is drawn. Tilt is kept in radians while QTransform::rotate
// takes degrees, hence this conversion.
double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}
} // namespace

// Needs no item, so widths can be measured before layout; the font must stay the one paint() uses.
double FanItem::textWidth(const QString &name, IconSize iconSize)
{
    return QFontMetricsF(PanelPalette::font(PanelMetrics::nameFont(iconSize))).horizontalAdvance(name);
}

// The icon is set against the aligned edge first and the label is measured off it. With the right
// edge at 300, side 50, spacing 10 and label width 80, the icon spans 250 to 300 and the label 160
// to 240.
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

QTransform FanItem::labelTurn(const Geometry &where) const
{
    // The label's edge facing the icon stays put while the far end swings.
    const QPointF hinge(mirrored ? where.label.left() : where.label.right(), where.label.center().y());
    // QTransform applies the last call first: hinge to the origin, turn, then back.
    return QTransform()
        .translate(hinge.x(), hinge.y())
        .rotate(degrees(mirrored ? -tilt : tilt))
        .translate(-hinge.x(), -hinge.y());
}

QTransform FanItem::iconTurn(const Geometry &where) const
{
    const QPointF centre = where.icon.center();
    return QTransform()
        .translate(centre.x(), centre.y())
        .rotate(degrees(mirrored ? -tilt : tilt))
        .scale(iconScale, iconScale)
        .translate(-centre.x(), -centre.y());
}

QPainterPath FanItem::outline(const QRectF &rect) const
{
    const Geometry where = geometry(rect);
    QPainterPath label;
    label.addRoundedRect(where.label, where.label.height() / 2, where.label.height() / 2);
    QPainterPath icon;
    icon.addRect(where.icon);
    // Shadow and running dot are not part of the outline.
    return labelTurn(where).map(label).united(iconTurn(where).map(icon));
}

void FanItem::paint(QPainter &painter, const QRectF &rect, const PanelPalette &palette) const
{
    using namespace PanelMetrics;
    const Geometry where = geometry(rect);

    painter.save();
    // True combines the turn with the painter's present transform instead of replacing it.
    painter.setTransform(labelTurn(where), true);
    ItemPainting::drawCapsule(painter, where.label, selected ? palette.selectedContentBackground : palette.windowBackground,
                              palette);
    const QFont font = PanelPalette::font(nameFont(iconSize));
    const QRectF text = where.label.adjusted(fanLabelHorizontalPadding, 0, -fanLabelHorizontalPadding, 0);
    painter.setFont(font);
    painter.setPen(selected ? palette.alternateSelectedText : palette.primary);
    painter.drawText(text, Qt::AlignCenter, QFontMetricsF(font).elidedText(entry.name, Qt::ElideMiddle, text.width()));
    painter.restore();

    // Starts from the caller's transform again, so the icon does not inherit the label's turn.
    painter.save();
    painter.setTransform(iconTurn(where), true);
    ItemPainting::drawIconShadow(painter, entry.icon, where.icon, fanIconShadow);
    ItemPainting::drawIcon(painter, entry.icon, where.icon);
    // Drawn before the restore, so the dot turns and scales with the icon.
    RunningDot{running}.paint(painter, QPointF(where.icon.center().x(), where.icon.bottom() + dotDrop), palette);
    painter.restore();
}
