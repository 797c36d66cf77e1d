// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bookmark.h"

#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/trash.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QSet>

#include <deque>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char magic[] = "UMBK";
constexpr quint16 currentVersion = 1;
// Deep enough for a folder of folders of apps, shallow enough to stay quick in a full Trash.
constexpr int searchDepth = 3;

struct Record {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    QString name;
};

std::optional<Record> decode(const QByteArray &bytes)
{
    if (!bytes.startsWith(magic))
        return std::nullopt;
    QDataStream stream(bytes.sliced(qsizetype(sizeof magic) - 1));
    stream.setVersion(QDataStream::Qt_6_0);
    quint16 version = 0;
    Record record;
    stream >> version >> record.path >> record.device >> record.inode >> record.name;
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || version != currentVersion
        || !record.path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return record;
}

bool sameItem(const struct stat &info, const Record &record)
{
    return quint64(info.st_dev) == record.device && quint64(info.st_ino) == record.inode;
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
        struct stat own {};
        const bool wanted = ::fstat(fd, &own) == 0 && quint64(own.st_dev) == record.device
            && !visited.contains({quint64(own.st_dev), quint64(own.st_ino)});
        DIR *dir = wanted ? ::fdopendir(fd) : nullptr;
        if (dir == nullptr) {
            ::close(fd);
            continue;
        }
        visited.insert({quint64(own.st_dev), quint64(own.st_ino)});
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            struct stat info {};
            if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const QString child = Paths::join(folder.path, QFile::decodeName(name));
            if (sameItem(info, record)) {
                ::closedir(dir);
                return child;
            }
            if (S_ISDIR(info.st_mode) && folder.depth + 1 < searchDepth && !name.endsWith(".app"))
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
    struct stat info {};
    const QString clean = Paths::standardized(path);
    if (!clean.startsWith(QLatin1Char('/')) || ::stat(QFile::encodeName(clean).constData(), &info) != 0)
        return {};
    QByteArray bytes(magic);
    QDataStream stream(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << currentVersion << clean << quint64(info.st_dev) << quint64(info.st_ino) << Paths::lastComponent(clean);
    return bytes;
}

std::optional<Resolution> resolve(const QByteArray &bookmark)
{
    const auto record = decode(bookmark);
    if (!record)
        return std::nullopt;
    struct stat info {};
    const bool present = ::stat(QFile::encodeName(record->path).constData(), &info) == 0;
    if (present && sameItem(info, *record))
        return Resolution{record->path, false};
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
