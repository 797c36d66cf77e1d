// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/missingappicon.h"

#include "platform/fileicons.h"

#include <QFont>
#include <QHash>
#include <QPainter>

#include <cmath>
#include <mutex>

namespace MissingAppIcon {

// Paints the placeholder icon and keeps one finished image per pixel ratio for the whole process;
// a ratio of zero or less counts as 1. The lock is held from the lookup through the drawing, so
// two threads cannot fill the same entry. draw() does the painting, both for this cache and for
// direct callers.
QImage image(double devicePixelRatio)
{
    static std::mutex guard;
    static QHash<double, QImage> made;
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    std::lock_guard lock(guard);
    QImage &image = made[ratio];
    if (image.isNull()) {
        const int pixels = int(std::lround(FileIcons::pointSize * ratio));
        image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Set before the painter starts, so that drawing is in points: at ratio 2 the image has
        // 128 pixels a side but is painted as 64.
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        draw(painter, QRectF(0, 0, FileIcons::pointSize, FileIcons::pointSize));
    }
    return image;
}

void draw(QPainter &painter, const QRectF &rect)
{
    FileIcons::drawGeneric(painter, rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Laid out on a 64-point square: a 24-point badge 1 point above the bottom edge and
    // 25 points left of the right one.
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / FileIcons::pointSize, rect.height() / FileIcons::pointSize);
    // Spans 39 to 63 on both axes.
    const QRectF badge(FileIcons::pointSize - 25, FileIcons::pointSize - 1 - 24, 24, 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8E, 0x8E, 0x93));
    painter.drawEllipse(badge);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's 1.5 points, so the ring's outer edge meets the disc's.
    painter.drawEllipse(badge.adjusted(0.75, 0.75, -0.75, -0.75));
    QFont font;
    font.setBold(true);
    font.setPixelSize(16);
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, QStringLiteral("?"));
    painter.restore();
}

} // namespace MissingAppIcon
