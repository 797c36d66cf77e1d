// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/themeicon.h"

#include "platform/boundedfile.h"
#include "platform/desktopapps.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/pngimage.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QThread>

namespace {

constexpr qint64 fileLimit = 8 << 20;
// Far above what any launcher draws; a larger image is no icon worth its memory.
constexpr int maximumSide = 2048;

bool onGuiThread()
{
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return app != nullptr && QThread::currentThread() == app->thread();
}

QImage fromFile(const QString &path, int pixels)
{
    QBuffer input;
    input.setData(BoundedFile::read(path, fileLimit).data);
    if (input.data().isEmpty())
        return {};
    if (input.data().startsWith("\x89PNG"))
        return PngImage::decode(input.data(), maximumSide);
    QImageReader reader(&input);
    const QSize size = reader.size();
    if (reader.supportsOption(QImageIOHandler::ScaledSize) && size.isValid())
        reader.setScaledSize(size.scaled(pixels, pixels, Qt::KeepAspectRatio));
    else if (!size.isValid() || size.width() > maximumSide || size.height() > maximumSide)
        return {};
    return reader.read();
}

/** Qt reads the icon folders once; they follow XDG_DATA_HOME and XDG_DATA_DIRS as they are
 *  now. Without a desktop's theme Qt knows no theme at all, and hicolor is what every
 *  application installs into. */
void followEnvironment()
{
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("hicolor"));
    QStringList icons{Paths::join(Folders::home(), QStringLiteral(".icons"))};
    QStringList pixmaps;
    for (const QString &applications : DesktopApps::folders()) {
        icons.append(Paths::join(Paths::parent(applications), QStringLiteral("icons")));
        pixmaps.append(Paths::join(Paths::parent(applications), QStringLiteral("pixmaps")));
    }
    const auto withOthers = [](QStringList wanted, const QStringList &current) {
        for (const QString &path : current) {
            if (!wanted.contains(path))
                wanted.append(path);
        }
        return wanted;
    };
    // Setting them makes Qt read every theme again: only when they changed.
    if (const QStringList current = QIcon::themeSearchPaths(); current.first(std::min(current.size(), icons.size())) != icons)
        QIcon::setThemeSearchPaths(withOthers(icons, current));
    if (const QStringList current = QIcon::fallbackSearchPaths();
        current.first(std::min(current.size(), pixmaps.size())) != pixmaps)
        QIcon::setFallbackSearchPaths(withOthers(pixmaps, current));
}

QImage fromTheme(QString name, int pixels)
{
    if (!onGuiThread())
        return {};
    for (const char *extension : {".png", ".svg", ".xpm"}) {
        if (name.endsWith(QLatin1String(extension)))
            name.chop(4);
    }
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    followEnvironment();
    const QIcon icon = QIcon::fromTheme(name);
    return icon.isNull() ? QImage() : icon.pixmap(QSize(pixels, pixels), 1.0).toImage();
}

} // namespace

namespace ThemeIcon {

QImage image(const QString &icon, int pixels)
{
    const QImage found = icon.startsWith(u'/') ? fromFile(icon, pixels) : fromTheme(icon, pixels);
    if (found.isNull())
        return {};
    // A wide or tall icon is centred on the square, as launchers show it.
    const QImage scaled = found.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage square(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((pixels - scaled.width()) / 2, (pixels - scaled.height()) / 2, scaled);
    return square;
}

void reload()
{
    if (!onGuiThread())
        return;
    // Setting the same folders again is Qt's one way to drop what it found.
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths());
}

} // namespace ThemeIcon
