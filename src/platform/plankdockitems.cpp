// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plankdockitems.h"

#include "platform/boundedfile.h"
#include "platform/desktopentryformat.h"
#include "platform/filecontents.h"
#include "platform/fileuri.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>

#include <unistd.h>

namespace {

// An item is two lines; anything larger there is not one.
constexpr qint64 itemLimit = 64 * 1024;
// Compared with a whole trimmed line, so only this exact header opens the group. write() puts out
// the same bytes, which is what lets launcherOf() find its items again.
const QByteArray itemGroup = QByteArrayLiteral("[PlankDockItemPreferences]");

// Full paths sorted by file name, which gives launchers() its order. A dock without a folder
// yields an empty list, so callers need no check of their own.
QStringList itemFiles(const QString &dockName)
{
    QStringList files;
    const QDir dir(PlankDockItems::folder(dockName));
    for (const QString &name : dir.entryList({QStringLiteral("*.dockitem")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

/** The Launcher value of the item's group; empty when the file holds none. */
QString launcherOf(const QString &file)
{
    const BoundedFile::Reading reading = BoundedFile::read(file, itemLimit);
    // An unreadable or oversized item looks the same as one without a launcher: launchers() skips
    // it and remove() leaves it on disk.
    if (reading.error)
        return {};
    bool inGroup = false;
    for (const QByteArray &rawLine : reading.data.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('['))
            inGroup = line == itemGroup;
        else if (inGroup && line.startsWith("Launcher")) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0 && line.left(equals).trimmed() == "Launcher")
                return DesktopEntryFormat::unescapedValue(QString::fromUtf8(line.mid(equals + 1).trimmed()));
        }
    }
    return {};
}

bool namesEntry(const QString &launcher, const QString &entryPath)
{
    const QString path = PlankDockItems::entryPath(launcher);
    // Without the check for an empty path, an item that names no local file would go into the
    // comparison, and remove() deletes whatever matches.
    return !path.isEmpty() && Paths::standardized(path) == Paths::standardized(entryPath);
}

} // namespace

namespace PlankDockItems {

QString folder(const QString &dockName)
{
    return Paths::join(Folders::configHome(), QStringLiteral("plank/") + dockName + QStringLiteral("/launchers"));
}

QStringList launchers(const QString &dockName)
{
    QStringList uris;
    for (const QString &file : itemFiles(dockName)) {
        const QString launcher = launcherOf(file);
        if (!launcher.isEmpty())
            uris.append(launcher);
    }
    return uris;
}

void write(const QString &dockName, const QString &desktopId, const QString &entryPath)
{
    const QString uri = QUrl::fromLocalFile(entryPath).toString(QUrl::FullyEncoded);
    const QString file = Paths::join(folder(dockName), desktopId + QStringLiteral(".dockitem"));
    QDir().mkpath(folder(dockName));
    // The escaping is undone by unescapedValue() in launcherOf(). The file name comes from the
    // desktop id, so writing the same id again replaces its item instead of adding a second one.
    FileContents::replace(file, itemGroup + "\nLauncher=" + DesktopEntryFormat::escapedValue(uri).toUtf8() + '\n');
}

void remove(const QString &dockName, const QString &entryPath)
{
    for (const QString &file : itemFiles(dockName)) {
        // The file is unlinked only when its launcher matches. One that has vanished in the
        // meantime is the result wanted, hence no error for ENOENT. Any other failure ends the
        // loop and leaves the later items in place.
        if (namesEntry(launcherOf(file), entryPath) && ::unlink(QFile::encodeName(file).constData()) != 0
            && errno != ENOENT)
            throw SystemError(QStringLiteral("Removing ") + Paths::lastComponent(file), errno);
    }
}

QString entryPath(const QString &launcher)
{
    return FileUri::localPath(launcher);
}

} // namespace PlankDockItems
