// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trash.h"

#include "platform/folders.h"
#include "platform/paths.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<struct stat> statusOf(const QString &path, bool followLinks)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    const int result = followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    if (result != 0)
        return std::nullopt;
    return info;
}

/** The mount point holding `item`: the topmost ancestor still on `device`. */
QString topDirectory(const QString &item, dev_t device)
{
    QString top = item;
    while (top != QLatin1String("/")) {
        const QString up = Paths::parent(top);
        const auto info = statusOf(up, true);
        if (!info || info->st_dev != device)
            break;
        top = up;
    }
    return top;
}

} // namespace

namespace Trash {

std::optional<QString> filesFolder(const QString &path)
{
    const auto item = statusOf(path, false);
    const auto home = statusOf(Folders::home(), true);
    if (!item || !home)
        return std::nullopt;
    if (item->st_dev == home->st_dev)
        return Paths::join(Folders::applicationSupport(), QStringLiteral("Trash/files"));
    // The item itself stays unresolved: a trashed symlink goes to the Trash of its own volume.
    const QString clean = Paths::standardized(path);
    const QString located = Paths::join(Paths::canonical(Paths::parent(clean)), Paths::lastComponent(clean));
    const QString top = topDirectory(located, item->st_dev);
    return Paths::join(top, QStringLiteral(".Trash-%1/files").arg(::getuid()));
}

} // namespace Trash
