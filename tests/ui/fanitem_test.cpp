// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panelmetrics.h"
#include "ui/fanitem.h"
#include "ui/panelpalette.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(FanItemShadow, FollowsTheOutlineOfTheIcon)
{
    // An icon that is mostly clear: a small square in its middle.
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.fillRect(QRect(26, 26, 12, 12), QColor(40, 90, 200));
    }
    StackEntry entry;
    entry.name = QStringLiteral("Dot");
    entry.icon = icon;
    const FanItem item{entry, 0, false, false, IconSize::medium, false, 1};
    const double width = PanelMetrics::fanItemWidth(FanItem::textWidth(entry.name, IconSize::medium), IconSize::medium);
    const QRectF rect(10, 10, width, PanelMetrics::fanPitch(IconSize::medium));

    QImage canvas((rect.size() + QSizeF(20, 20)).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        item.paint(painter, rect, PanelPalette::current(false));
    }
    const QRectF drawn = item.geometry(rect).icon;
    const double unit = drawn.width() / 64;
    // A point of the icon, in the 64 × 64 pixels of its image.
    const auto at = [&](double x, double y) {
        return canvas.pixel(QPointF(drawn.left() + x * unit, drawn.top() + y * unit).toPoint());
    };

    // Just below the square its shadow darkens the white.
    EXPECT_LT(qGray(at(32, 39.5)), 245);
    // Where the icon is clear, nothing: not the shadow of a whole rounded square.
    EXPECT_EQ(at(10, 54), qRgb(255, 255, 255));
    EXPECT_EQ(at(54, 54), qRgb(255, 255, 255));
    EXPECT_EQ(at(32, 56), qRgb(255, 255, 255));
}

} // namespace
