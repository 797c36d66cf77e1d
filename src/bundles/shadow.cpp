// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/shadow.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int passes = 3;

/** Radii of three box blurs whose sum approximates a Gaussian of this deviation. */
std::array<int, passes> boxRadii(double sigma)
{
    const double variance = sigma * sigma;
    int lower = int(std::floor(std::sqrt(12 * variance / passes + 1)));
    if (lower % 2 == 0)
        --lower;
    const double lowerCount = (12 * variance - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    const long wide = std::lround(lowerCount);
    std::array<int, passes> radii{};
    for (int i = 0; i < passes; ++i)
        radii[size_t(i)] = ((i < wide ? lower : lower + 2) - 1) / 2;
    return radii;
}

/** A box blur of every row of a zero-padded buffer, in place. */
void blurRows(std::vector<float> &values, int width, int height, int radius)
{
    const float scale = 1.0f / float(2 * radius + 1);
    std::vector<float> line(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        float *row = values.data() + size_t(y) * size_t(width);
        std::copy(row, row + width, line.begin());
        float sum = 0;
        for (int x = 0; x < std::min(radius, width); ++x)
            sum += line[size_t(x)];
        for (int x = 0; x < width; ++x) {
            if (x + radius < width)
                sum += line[size_t(x + radius)];
            row[x] = sum * scale;
            if (x - radius >= 0)
                sum -= line[size_t(x - radius)];
        }
    }
}

/** A box blur of every column, swept row by row with one running sum per column so that
 *  memory is read in order; the result lands in `scratch`, which is then swapped in. */
void blurColumns(std::vector<float> &values, std::vector<float> &scratch, int width, int height, int radius)
{
    const float scale = 1.0f / float(2 * radius + 1);
    const auto row = [&](std::vector<float> &plane, int y) { return plane.data() + size_t(y) * size_t(width); };
    std::vector<float> sums(static_cast<size_t>(width), 0.0f);
    for (int y = 0; y < std::min(radius, height); ++y)
        std::transform(sums.begin(), sums.end(), row(values, y), sums.begin(), std::plus<>());
    for (int y = 0; y < height; ++y) {
        if (y + radius < height)
            std::transform(sums.begin(), sums.end(), row(values, y + radius), sums.begin(), std::plus<>());
        std::transform(sums.begin(), sums.end(), row(scratch, y), [scale](float sum) { return sum * scale; });
        if (y - radius >= 0)
            std::transform(sums.begin(), sums.end(), row(values, y - radius), sums.begin(), std::minus<>());
    }
    values.swap(scratch);
}

} // namespace

void Shadow::paint(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &shape) const
{
    if (!painter.isActive() || bounds.isEmpty())
        return;
    const QTransform device = painter.deviceTransform();
    const double scale = std::sqrt(std::abs(device.determinant()));
    // A blur radius spans two standard deviations of the Gaussian, as drawing systems take it.
    const double sigma = blur * scale / 2;
    // A soft shadow loses nothing when it is blurred at a fraction of the resolution and then
    // scaled up, and large icons render several times faster that way.
    const int factor = std::max(1, int(sigma / 3));
    const std::array<int, passes> radii = boxRadii(sigma / factor);
    const int pad = (radii[0] + radii[1] + radii[2] + 1) * factor;
    const QRect area = device.mapRect(bounds).toAlignedRect().adjusted(-pad, -pad, pad, pad);
    const QSize reduced((area.width() + factor - 1) / factor, (area.height() + factor - 1) / factor);

    QImage silhouette(reduced, QImage::Format_ARGB32_Premultiplied);
    if (silhouette.isNull())
        return;
    silhouette.fill(Qt::transparent);
    {
        QPainter shapePainter(&silhouette);
        shapePainter.setRenderHints(painter.renderHints());
        shapePainter.setTransform(device * QTransform::fromTranslate(-area.x(), -area.y())
                                  * QTransform::fromScale(1.0 / factor, 1.0 / factor));
        shape(shapePainter);
    }

    const int width = reduced.width();
    const int height = reduced.height();
    std::vector<float> alpha(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(silhouette.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * size_t(width) + size_t(x)] = float(qAlpha(row[x])) / 255.0f;
    }
    std::vector<float> scratch(alpha.size());
    for (const int radius : radii) {
        if (radius > 0) {
            blurRows(alpha, width, height, radius);
            blurColumns(alpha, scratch, width, height, radius);
        }
    }

    const QRgb tint = color.rgba();
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(silhouette.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float a = alpha[size_t(y) * size_t(width) + size_t(x)] * float(qAlpha(tint));
            row[x] = qPremultiply(qRgba(qRed(tint), qGreen(tint), qBlue(tint), std::clamp(int(std::lround(a)), 0, 255)));
        }
    }

    const QPointF shift = device.map(offset) - device.map(QPointF(0, 0));
    const QRectF target(QPointF(area.topLeft()) + shift, QSizeF(reduced) * factor);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(device.inverted().mapRect(target), silhouette);
    painter.restore();
}
