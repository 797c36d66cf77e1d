// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bookmark.h"

#include "platform/bookmarkformat.h"
#include "platform/filestamp.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/trash.h"

#include <QFile>
#include <QList>
#include <QSet>

#include <deque>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Deep enough for a folder of folders of apps, shallow enough to stay quick in a full Trash.
constexpr int searchDepth = 3;

using BookmarkFormat::Record;

/** The device and inode must match, and the birth time where both sides know it. Without
 *  one, the name decides: an item that got a freed inode number is rarely named like the
 *  deleted one, and following a rename is worth less than never mistaking one app for
 *  another. */
bool sameItem(const FileStamp &found, const QString &foundName, const Record &record)
{
    const FileStamp recorded{record.device, record.inode, record.birthTime, 0, 0, false};
    if (!FileStamp::sameFile(found, recorded))
        return false;
    return (found.birthTime && record.birthTime) || foundName == record.name;
}

struct Folder {
    QString path;
    int depth;
};

/** Breadth first, so the shallowest match wins. Links are never followed (no loops), nor are
 *  other volumes entered (a move keeps the inode only within one) or bundles (nobody keeps
 *  apps inside an app). `visited` spares folders that an earlier root already covered. */
std::optional<QString> searchBelow(const QString &root, const Record &record, QSet<QPair<quint64, quint64>> &visited)
{
    std::deque<Folder> pending{{root, 0}};
    while (!pending.empty()) {
        const Folder folder = pending.front();
        pending.pop_front();
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.depth > 0 ? O_NOFOLLOW : 0);
        const int fd = ::open(QFile::encodeName(folder.path).constData(), flags);
        if (fd < 0)
            continue;
        const auto own = FileStamp::ofOpen(fd);
        const bool wanted = own && own->device == record.device && !visited.contains({own->device, own->inode});
        DIR *dir = wanted ? ::fdopendir(fd) : nullptr;
        if (dir == nullptr) {
            ::close(fd);
            continue;
        }
        visited.insert({own->device, own->inode});
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const auto info = FileStamp::ofEntry(::dirfd(dir), entry->d_name);
            if (!info)
                continue;
            const QString childName = QFile::decodeName(name);
            const QString child = Paths::join(folder.path, childName);
            if (sameItem(*info, childName, record)) {
                ::closedir(dir);
                return child;
            }
            if (info->isDirectory && folder.depth + 1 < searchDepth && !name.endsWith(".app"))
                pending.push_back({child, folder.depth + 1});
        }
        ::closedir(dir);
    }
    return std::nullopt;
}

QStringList searchRoots(const QString &path)
{
    const QString parent = Paths::parent(path);
    QStringList roots{parent, Folders::userApplications(), Folders::systemApplications(),
                      Paths::join(Folders::userApplications(), QStringLiteral("Umbels")),
                      Paths::join(Folders::applicationSupport(), QStringLiteral("Trash/files"))};
    // The Trash of the volume the item lived on, when that is not the home's.
    if (const auto trash = Trash::filesFolder(parent))
        roots.append(*trash);
    roots.removeDuplicates();
    return roots;
}

} // namespace

namespace Bookmark {

QByteArray create(const QString &path)
{
    const QString clean = Paths::standardized(path);
    const auto info = clean.startsWith(QLatin1Char('/')) ? FileStamp::of(clean) : std::nullopt;
    if (!info)
        return {};
    return BookmarkFormat::encode({BookmarkFormat::currentVersion, clean, info->device, info->inode, info->birthTime,
                                   Paths::lastComponent(clean)});
}

std::optional<Resolution> resolve(const QByteArray &bookmark)
{
    const auto record = BookmarkFormat::decode(bookmark);
    if (!record)
        return std::nullopt;
    const auto present = FileStamp::of(record->path);
    // The recorded name is that of the recorded path.
    if (present && sameItem(*present, record->name, *record))
        return Resolution{record->path, record->version != BookmarkFormat::currentVersion};
    QSet<QPair<quint64, quint64>> visited;
    for (const QString &root : searchRoots(record->path)) {
        if (const auto found = searchBelow(root, *record, visited))
            return Resolution{*found, true};
    }
    // Replaced in place, as updaters do: the item at the old path is its successor.
    if (present)
        return Resolution{record->path, true};
    return std::nullopt;
}

} // namespace Bookmark
