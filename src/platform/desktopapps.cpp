// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopapps.h"

#include "platform/folders.h"
#include "platform/paths.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace {

const QString suffix = QStringLiteral(".desktop");
const QString uriScheme = QStringLiteral("application://");

bool isId(const QString &text)
{
    return text.size() > suffix.size() && text.endsWith(suffix) && !text.contains(u'/') && !text.contains(QChar(0));
}

/** The entry `id` in `folder`, each '-' tried also as a subfolder's slash. */
QString findIn(const QString &folder, const QString &id)
{
    const QString direct = Paths::join(folder, id);
    if (QFileInfo(direct).isFile())
        return direct;
    for (qsizetype dash = id.indexOf(u'-'); dash > 0; dash = id.indexOf(u'-', dash + 1)) {
        const QString subfolder = Paths::join(folder, id.first(dash));
        if (!QFileInfo(subfolder).isDir())
            continue;
        if (QString found = findIn(subfolder, id.sliced(dash + 1)); !found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

namespace DesktopApps {

QStringList folders()
{
    QStringList bases{Folders::applicationSupport()};
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // An empty or unset value means the default, as the base-directory rules say.
    bases += (dataDirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : dataDirs).split(u':');
    QStringList result;
    for (const QString &base : bases) {
        // Relative entries are invalid and would depend on the working folder.
        if (!base.startsWith(u'/'))
            continue;
        const QString folder = Paths::join(Paths::standardized(base), QStringLiteral("applications"));
        if (!result.contains(folder))
            result.append(folder);
    }
    return result;
}

QString idOf(const QString &path)
{
    const QString standardized = Paths::standardized(path);
    for (const QString &folder : folders()) {
        if (standardized.startsWith(folder + u'/'))
            return standardized.sliced(folder.size() + 1).replace(u'/', u'-');
    }
    return Paths::lastComponent(standardized);
}

std::optional<QString> idFrom(const QString &item)
{
    if (item.startsWith(uriScheme)) {
        const QString id = item.sliced(uriScheme.size());
        return isId(id) ? std::optional(id) : std::nullopt;
    }
    if (item.startsWith(u'/')) {
        if (!item.endsWith(suffix))
            return std::nullopt;
        const QString id = idOf(item);
        return isId(id) ? std::optional(id) : std::nullopt;
    }
    return isId(item) ? std::optional(item) : std::nullopt;
}

QString find(const QString &id)
{
    return find(id, folders());
}

QString find(const QString &id, const QStringList &folders)
{
    if (!isId(id))
        return {};
    for (const QString &folder : folders) {
        if (QString found = findIn(folder, id); !found.isEmpty())
            return found;
    }
    return {};
}

QMap<QString, QString> installed()
{
    QSet<QString> ids;
    for (const QString &folder : folders()) {
        // Symbolic links to folders are not followed: one pointing up would never end.
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            ids.insert(files.next().sliced(folder.size() + 1).replace(u'/', u'-'));
    }
    // Where two files stand for one id, the one find() picks is the one that counts.
    QMap<QString, QString> result;
    for (const QString &id : std::as_const(ids)) {
        if (QString path = find(id); !path.isEmpty())
            result.insert(id, path);
    }
    return result;
}

} // namespace DesktopApps
