// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fileicons.h"

#include "platform/applicationbundle.h"
#include "platform/boundedfile.h"
#include "platform/desktopappinfo.h"
#include "platform/icnsfile.h"
#include "platform/paths.h"
#include "platform/pngheader.h"
#include "platform/pngimage.h"
#include "platform/themeicon.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPainter>

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

std::atomic<quint64> loads{0};

// Twice the largest image an .icns holds; anything larger is no icon worth its memory.
constexpr int maximumSide = 2048;

/** Contents/Resources/<CFBundleIconFile>, ".icns" added when the name has no extension;
 *  empty when the bundle names none or names something outside its resources. */
QString iconFileOf(const QString &bundle)
{
    const QVariant value = ApplicationBundle::info(bundle).value(QStringLiteral("CFBundleIconFile"));
    if (value.typeId() != QMetaType::QString)
        return {};
    QString name = value.toString();
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    if (!name.contains(QLatin1Char('.')))
        name += QStringLiteral(".icns");
    return bundle + QStringLiteral("/Contents/Resources/") + name;
}

/** Among candidates of these widths, the smallest at least `pixels` wide, else the widest. */
qsizetype bestIndex(const QList<int> &widths, int pixels)
{
    qsizetype best = -1;
    for (qsizetype index = 0; index < widths.size(); ++index) {
        const int width = widths[index];
        if (best < 0) {
            best = index;
            continue;
        }
        const int current = widths[best];
        if (width >= pixels ? current < pixels || width < current : current < pixels && width > current)
            best = index;
    }
    return best;
}

/** The best image of an .icns file for `pixels`. Modern files hold PNGs of up to 1024 pixels:
 *  only the chosen one is decoded. Older files hold small images in legacy encodings, which
 *  Qt's icns plugin decodes. */
QImage bestImage(const QString &file, int pixels)
{
    QBuffer input;
    input.setData(BoundedFile::read(file, IcnsFile::maxSize).data);
    if (input.data().isEmpty())
        return {};
    QList<QByteArray> pngs;
    QList<int> widths;
    for (const IcnsFile::Element &element : IcnsFile::decode(input.data())) {
        if (const std::optional<QSize> size = PngHeader::size(element.png)) {
            pngs.append(element.png);
            widths.append(size->width());
        }
    }
    if (const qsizetype best = bestIndex(widths, pixels); best >= 0) {
        const QImage image = PngImage::decode(pngs[best], maximumSide);
        if (!image.isNull())
            return image;
    }
    // Decoded from the bytes already read: the file may have changed since, into anything.
    QImageReader reader(&input, "icns");
    QList<QImage> images;
    widths.clear();
    for (int index = 0; index < reader.imageCount(); ++index) {
        if (index > 0 && !reader.jumpToImage(index))
            break;
        if (const QImage image = reader.read(); !image.isNull()) {
            images.append(image);
            widths.append(image.width());
        }
    }
    const qsizetype best = bestIndex(widths, pixels);
    return best >= 0 ? images[best] : QImage();
}

/** Drawn once per ratio: every app without an icon of its own then shares one image. */
QImage generic(int pixels, double devicePixelRatio)
{
    static std::mutex guard;
    static QHash<double, QImage> made;
    std::lock_guard lock(guard);
    QImage &image = made[devicePixelRatio];
    if (image.isNull()) {
        image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(devicePixelRatio);
        QPainter painter(&image);
        FileIcons::drawGeneric(painter, QRectF(0, 0, FileIcons::pointSize, FileIcons::pointSize));
    }
    return image;
}

} // namespace

namespace FileIcons {

QImage icon(const QString &path, double devicePixelRatio)
{
    if (path.endsWith(QLatin1String(".desktop"))) {
        const auto app = DesktopAppInfo::read(path).app;
        return desktopEntryIcon(app ? app->icon : QString(), devicePixelRatio);
    }
    ++loads;
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int pixels = int(std::lround(pointSize * ratio));
    const QString bundle = Paths::canonical(path);
    if (ApplicationBundle::isResolvedApplication(bundle)) {
        if (const QString file = iconFileOf(bundle); !file.isEmpty()) {
            const QImage found = bestImage(file, pixels);
            if (!found.isNull()) {
                QImage image = found.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                return image;
            }
        }
    }
    return generic(pixels, ratio);
}

QImage desktopEntryIcon(const QString &icon, double devicePixelRatio)
{
    ++loads;
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int pixels = int(std::lround(pointSize * ratio));
    QImage image = icon.isEmpty() ? QImage() : ThemeIcon::image(icon, pixels);
    if (image.isNull())
        return generic(pixels, ratio);
    image.setDevicePixelRatio(ratio);
    return image;
}

std::optional<QByteArray> storedPng(const QString &path, int pixels)
{
    const QString bundle = Paths::canonical(path);
    if (!ApplicationBundle::isResolvedApplication(bundle))
        return std::nullopt;
    const QString file = iconFileOf(bundle);
    if (file.isEmpty())
        return std::nullopt;
    for (const IcnsFile::Element &element : IcnsFile::decode(BoundedFile::read(file, IcnsFile::maxSize).data)) {
        const std::optional<QSize> size = PngHeader::size(element.png);
        if (size && *size == QSize(pixels, pixels))
            return element.png;
    }
    return std::nullopt;
}

void drawGeneric(QPainter &painter, const QRectF &rect)
{
    // A grey tile with a white window outline: clearly "an app", never mistaken for a real one.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double unit = rect.width() / 64.0;
    const QRectF tile = rect.adjusted(4 * unit, 4 * unit, -4 * unit, -4 * unit);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, QColor(0xB8, 0xBC, 0xC4));
    fill.setColorAt(1, QColor(0x86, 0x8B, 0x95));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, 12 * unit, 12 * unit);
    const QRectF window = tile.adjusted(12 * unit, 14 * unit, -12 * unit, -14 * unit);
    painter.setPen(QPen(Qt::white, 3 * unit));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(window, 3 * unit, 3 * unit);
    painter.drawLine(QPointF(window.left(), window.top() + 7 * unit), QPointF(window.right(), window.top() + 7 * unit));
    painter.restore();
}

quint64 loadCount()
{
    return loads.load();
}

} // namespace FileIcons
