// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/iconrenderer.h"

#include "bundles/shadow.h"
#include "model/cloneerror.h"
#include "platform/filecontents.h"
#include "platform/icnsfile.h"
#include "platform/paths.h"
#include "platform/systemerror.h"
#include "platform/systemtools.h"
#include "platform/toolrunner.h"

#include <QBuffer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>


#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <map>

namespace IconRenderer {
namespace {

// Paints stack icons and the product mark with QPainter, and turns stack icons into PNG bytes or
// an icns file. Layout is computed in bottom-left coordinates and flipped by onPainter just before
// painting, so the two systems must not be mixed. On-screen images go through canvas, which works
// in points; files go through png, which works in pixels and switches to a simplified layout at
// small sizes. writeICNS renders the sizes in parallel, stores them in a temporary iconset and has
// iconutil convert it.
constexpr double bodyInset = 0.1953125 / 2; // of the target width, on each side
// On a 1024-unit icon the inset is 100 on each side, the body 824 wide, a cell about 251 and the
// gap about 58.
constexpr double cornerRatio = 0.225;       // of the body width
constexpr double cellRatio = 0.305;
constexpr double gapRatio = 0.07;
// A standard app icon's visible body is 824 of its 1024 units; growing the cell by this
// much on every side makes that body, not the transparent margin, fill the cell.
constexpr double overdraw = 0.12135922330097082;
// Exclusive bound: 128 pixels is still drawn small, 129 is not.
constexpr int smallBelow = 129;
constexpr double iconutilTimeout = 10;

QColor blend(const QColor &color, float fraction, float target)
{
    // Moves each channel the given fraction of the way to the target: 0.5 with fraction 0.18 and
    // target 1 becomes 0.59, with 0.22 and target 0 it becomes 0.39. Alpha is kept.
    const auto mix = [&](float c) { return c + (target - c) * fraction; };
    return QColor::fromRgbF(mix(color.redF()), mix(color.greenF()), mix(color.blueF()), color.alphaF());
}

/** A rectangle measured bottom-left from `frame`'s bottom-left corner, in the painter's top-left coordinates. */
QRectF onPainter(const QRectF &rect, const QRectF &frame)
{
    // In a frame of height 100 starting at 0, a rectangle with y 10 and height 20 gets the top
    // edge 100 - 10 - 20 = 70.
    return {frame.left() + rect.x(), frame.bottom() - rect.y() - rect.height(), rect.width(), rect.height()};
}

QRectF bodyOf(const QRectF &rect)
{
    const double inset = rect.width() * bodyInset;
    return rect.adjusted(inset, inset, -inset, -inset);
}

/** A rounded square over its shadow, filled flat and then with a top-to-bottom gradient. */
void paintTile(QPainter &painter, const QRectF &rect, double radius, const Shadow &shadow, const QColor &fill,
               const QColor &top, const QColor &bottom)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    // The shadow goes first so that it lies beneath the tile. The callback paints the plain
    // silhouette in the tile's own coordinates.
    shadow.paint(painter, rect, [&](QPainter &p) { p.fillPath(path, Qt::black); });
    painter.fillPath(path, fill);
    QLinearGradient gradient(rect.center().x(), rect.top(), rect.center().x(), rect.bottom());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillPath(path, gradient);
}

/** Large icons are first scaled down by area averaging: the painter's bilinear filter alone
 *  would alias them at small sizes. */
QImage fitted(const QImage &icon, const QSizeF &devicePixels)
{
    const QSize target(int(std::ceil(devicePixels.width())), int(std::ceil(devicePixels.height())));
    // Scaling starts once either side is at least twice the target: for 100 device pixels a
    // 256-pixel icon is reduced, a 199-pixel one is left to the painter. An empty target also
    // returns the icon unchanged, as there is nothing to scale to.
    if (target.isEmpty() || (icon.width() < 2 * target.width() && icon.height() < 2 * target.height()))
        return icon;
    return icon.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QColor stackColor(const StackIdentity &identity)
{
    // An unreadable colour falls back to the default. The argument of value_or is evaluated even
    // when the stack's colour is good, so defaultColor must always parse.
    return colorFromHex(identity.colorHex).value_or(*colorFromHex(StackIdentity::defaultColor)).toRgb();
}

QImage canvas(double size, double devicePixelRatio, const std::function<void(QPainter &, const QRectF &)> &paint)
{
    // Written as negated comparisons so that NaN is refused too, giving a null image.
    if (!(size > 0) || !(devicePixelRatio > 0))
        return {};
    // Rounded up so that the whole drawing fits: 33 points at a ratio of 1.5 need 49.5 pixels and
    // get 50.
    const int pixels = int(std::ceil(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Must be set before the painter is created, since the callback draws in points, not pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, size, size));
    return image;
}

void drawBrand(QPainter &painter, const QRectF &rect)
{
    if (!painter.isActive())
        return;
    const double w = rect.width();
    const QRectF body = bodyOf(QRectF(0, 0, w, rect.height()));
    const double bw = body.width();
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paintTile(painter, onPainter(body, rect), cornerRatio * bw,
              Shadow{QPointF(0, 0.01 * w), 0.03 * w, QColor::fromRgbF(0, 0, 0, 0.25f)},
              QColor::fromRgbF(0.35f, 0.40f, 0.90f), QColor::fromRgbF(0.42f, 0.47f, 0.98f),
              QColor::fromRgbF(0.24f, 0.27f, 0.80f));

    const double tile = 0.262 * bw;
    const double gap = 0.076 * bw;
    // Centres the two-by-two block: 2 × 0.262 + 0.076 = 0.6 of the body, which leaves 0.2 on each
    // side.
    const double margin = (bw - (gap + 2 * tile)) / 2;
    const Shadow tileShadow{QPointF(0, 0.01 * w), 0.024 * w, QColor::fromRgbF(0.078f, 0.09f, 0.42f, 0.3f)};
    const QColor white = QColor::fromRgbF(1, 1, 1);
    const QColor whiteBottom = QColor::fromRgbF(0.945f, 0.949f, 0.988f);
    const QColor coralTop = QColor::fromRgbF(1, 0.541f, 0.424f);
    const QColor coralBottom = QColor::fromRgbF(1, 0.416f, 0.322f);
    for (int row = 0; row < 2; ++row) { // bottom row first
        for (int column = 0; column < 2; ++column) {
            const QRectF cell(body.x() + margin + (tile + gap) * column, body.y() + margin + (tile + gap) * row, tile, tile);
            // Rows count upwards here, so row 0, column 1 is the bottom-right tile.
            const bool coral = row == 0 && column == 1;
            paintTile(painter, onPainter(cell, rect), 0.235 * tile, tileShadow, coral ? coralBottom : whiteBottom,
                      coral ? coralTop : white, coral ? coralBottom : whiteBottom);
        }
    }
    painter.restore();
}

/** The iconset folder in the temporary folder, removed with its contents however the work ends. */
class IconsetFolder final {
public:
    /** A hidden iconset beside the icon file: inside the staged copy of a bundle write, so
     *  a killed writer leaves it where the next write sweeps. */
    explicit IconsetFolder(const QString &iconFile)
        : m_path(Paths::join(Paths::parent(iconFile),
                             QStringLiteral(".UmbelIcon-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                 + QStringLiteral(".iconset")))
    {
        // Only the iconset itself: a missing folder for the icon file is the caller's mistake.
        std::error_code error;
        // create_directory returns false without an error when the path already exists, hence
        // EEXIST below. Throwing from the constructor means the destructor does not run, so a
        // folder that was already there is not deleted.
        if (!std::filesystem::create_directory(QFile::encodeName(m_path).toStdString(), error))
            throw SystemError(QStringLiteral("Creating the iconset for ") + Paths::lastComponent(iconFile),
                              error ? error.value() : EEXIST);
    }
    ~IconsetFolder() { Paths::removeRecursively(m_path); }
    // Not copyable: the first copy destroyed would delete the folder under the other.
    IconsetFolder(const IconsetFolder &) = delete;
    IconsetFolder &operator=(const IconsetFolder &) = delete;

    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace

// Places the body and the icon cells without painting. A small layout turns icon shadows off and
// snaps the cells to whole units, which are pixels when called from png.
Geometry geometry(const QRectF &rect, qsizetype appCount, bool small)
{
    Geometry g;
    g.body = bodyOf(rect);
    const double bw = g.body.width();
    g.cornerRadius = cornerRatio * bw;
    g.cellSide = cellRatio * bw;
    g.gap = gapRatio * bw;
    g.shadows = !small;
    const double s = g.cellSide;
    const double margin = (bw - (g.gap + 2 * s)) / 2;
    const double grow = overdraw * s;
    for (qsizetype i = 0; i < std::min<qsizetype>(appCount, StackIdentity::appsShownInIcon); ++i) {
        // y grows upwards, so 1 - i / 2 puts icons 0 and 1 in the top row and 2 and 3 in the
        // bottom row; i % 2 picks the column.
        QRectF cell(g.body.x() + margin + (s + g.gap) * double(i % 2), g.body.y() + margin + (s + g.gap) * double(1 - i / 2),
                    s, s);
        // Each cell grows by about 0.037 of the body per side, slightly more than half the gap, so
        // neighbouring rectangles overlap a little; a standard icon has only transparent margin
        // there.
        cell.adjust(-grow, -grow, grow, grow);
        if (small) {
            // The side is rounded once and used for both dimensions, so the cell stays square. At
            // 32 pixels the left column goes from x 6.29 to 6 and the right from 15.95 to 16, each
            // 10 wide, so they meet without overlapping.
            const double side = std::round(cell.width()); // std::round rounds halves away from zero
            cell = QRectF(std::round(cell.x()), std::round(cell.y()), side, side);
        }
        g.iconRects.append(cell);
    }
    return g;
}

void draw(QPainter &painter, const StackIdentity &identity, const QList<QImage> &apps, const QRectF &rect, bool small)
{
    if (!painter.isActive())
        return;
    const double w = rect.width();
    // Laid out from the origin; onPainter adds the position of rect later, so rect may lie
    // anywhere.
    const Geometry g = geometry(QRectF(0, 0, w, rect.height()), apps.size(), small);
    const double bw = g.body.width();
    const QColor color = stackColor(identity);

    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paintTile(painter, onPainter(g.body, rect), g.cornerRadius,
              Shadow{QPointF(0, 0.01 * w), 0.03 * w, QColor::fromRgbF(0, 0, 0, 0.25f)}, color, blend(color, 0.18f, 1),
              blend(color, 0.22f, 0));

    const Shadow iconShadow{QPointF(0, 0.008 * bw), 0.02 * bw, QColor::fromRgbF(0, 0, 0, 0.3f)};
    const QTransform device = painter.deviceTransform();
    for (qsizetype i = 0; i < g.iconRects.size(); ++i) {
        const QRectF target = onPainter(g.iconRects[i], rect);
        // Sized in device pixels rather than points, so a high-resolution target keeps its detail.
        // iconRects is never longer than apps, which keeps apps[i] in range.
        const QImage icon = fitted(apps[i], device.mapRect(target).size());
        const auto paintIcon = [&](QPainter &p) { p.drawImage(target, icon); };
        if (g.shadows)
            iconShadow.paint(painter, target, paintIcon);
        paintIcon(painter);
    }
    painter.restore();
}

QImage image(const StackIdentity &identity, const QList<QImage> &apps, double size, double devicePixelRatio)
{
    // Passes small as false at every size, so on-screen icons keep their shadows and unrounded
    // cells.
    return canvas(size, devicePixelRatio,
                  [&](QPainter &painter, const QRectF &rect) { draw(painter, identity, apps, rect, false); });
}

QByteArray png(const StackIdentity &identity, const QList<QImage> &apps, int pixels)
{
    // Zero or negative sizes take the same path as a failed allocation: a null image, then the
    // exception.
    QImage bitmap = pixels > 0 ? QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied) : QImage();
    if (bitmap.isNull())
        throw CloneError::icon(QStringLiteral("bitmap"));
    bitmap.fill(Qt::transparent);
    QPainter painter;
    if (!painter.begin(&bitmap))
        throw CloneError::icon(QStringLiteral("context"));
    draw(painter, identity, apps, QRectF(0, 0, pixels, pixels), pixels < smallBelow);
    // Painting has to end before the bitmap is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !bitmap.save(&buffer, "PNG"))
        throw CloneError::icon(QStringLiteral("png"));
    return bytes;
}

void writeICNS(const StackIdentity &identity, const QList<QImage> &apps, const QString &destination)
{
    // Declared first so that it is destroyed last, after the render tasks have finished.
    const IconsetFolder folder(destination);
    // Several file names share a pixel size; each size is rendered once, all of them at the
    // same time.
    std::map<int, std::future<QByteArray>> rendered;
    for (const IcnsFile::IconsetImage &image : IcnsFile::iconsetImages()) {
        if (!rendered.contains(image.pixels))
            rendered.emplace(image.pixels, std::async(std::launch::async, [&identity, &apps, pixels = image.pixels] {
                                 // The tasks hold references to identity and apps. That is sound
                                 // because futures from std::async wait in their destructors, so
                                 // even when one get() throws, the function does not leave before
                                 // the rest are done.
                                 return png(identity, apps, pixels);
                             }));
    }
    std::map<int, QByteArray> bytes;
    for (auto &[pixels, future] : rendered)
        bytes.emplace(pixels, future.get());
    // Goes through the same list as the rendering loop, so at() finds every size; names that share
    // a size get the same bytes.
    for (const IcnsFile::IconsetImage &image : IcnsFile::iconsetImages())
        FileContents::write(Paths::join(folder.path(), image.fileName), bytes.at(image.pixels));
    ToolRunner::run(SystemTools::iconutil(),
        {QStringLiteral("-c"), QStringLiteral("icns"), folder.path(), QStringLiteral("-o"), destination},
        iconutilTimeout);
}

QImage brandImage(double size, double devicePixelRatio)
{
    return canvas(size, devicePixelRatio, drawBrand);
}

} // namespace IconRenderer
