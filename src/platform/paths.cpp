// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString resolved(const QString &path)
{
    char *real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (real == nullptr)
        return {};
    const QString result = QFile::decodeName(real);
    ::free(real);
    return result;
}

// Unlinks `name` inside the folder `dirFd`, emptying it first when it is a folder. Folders are
// opened with O_NOFOLLOW relative to their parent, so a symlink (even one swapped in while we
// work) is unlinked itself and its target is never entered.
void removeAt(int dirFd, const char *name)
{
    if (::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT)
        return;
    if (errno != EISDIR && errno != EPERM)
        return;
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // A read-only folder (copied from a read-only source) keeps its entries; it goes anyway.
    ::fchmod(fd, S_IRWXU);
    DIR *dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray child(entry->d_name);
        if (child != "." && child != "..")
            removeAt(::dirfd(dir), child.constData());
    }
    ::closedir(dir);
    ::unlinkat(dirFd, name, AT_REMOVEDIR);
}

} // namespace

namespace Paths {

QString standardized(const QString &path)
{
    if (path.isEmpty())
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QStringList kept;
    for (const QString &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..")) {
            if (!kept.isEmpty() && kept.constLast() != QLatin1String(".."))
                kept.removeLast();
            else if (!absolute)
                kept.append(component);
            continue;
        }
        kept.append(component);
    }
    const QString joined = kept.join(QLatin1Char('/'));
    if (absolute)
        return QLatin1Char('/') + joined;
    return joined.isEmpty() ? QStringLiteral(".") : joined;
}

QString canonical(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString absolute = path.startsWith(QLatin1Char('/')) ? path : join(QDir::currentPath(), path);
    // A path that exists all the way resolves in one call, which is what nearly every caller has.
    if (const QString whole = resolved(absolute); !whole.isEmpty())
        return whole;
    // Otherwise one component at a time: the kernel resolves each existing step, so a ".." after a
    // symlink climbs out of the link's target, while a missing component is kept as text and a
    // later ".." simply drops it again (it cannot be a link).
    QString current = QStringLiteral("/");
    for (const QString &component : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..")) {
            current = parent(current);
            continue;
        }
        const QString candidate = join(current, component);
        const QString real = resolved(candidate);
        current = real.isEmpty() ? candidate : real;
    }
    return current;
}

QString lastComponent(const QString &path)
{
    const QString clean = standardized(path);
    if (clean == QLatin1String("/"))
        return clean;
    return clean.sliced(clean.lastIndexOf(QLatin1Char('/')) + 1);
}

QString parent(const QString &path)
{
    const QString clean = standardized(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : clean.first(slash);
}

QString join(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    const bool aSlash = a.endsWith(QLatin1Char('/'));
    const bool bSlash = b.startsWith(QLatin1Char('/'));
    if (aSlash && bSlash)
        return a + b.sliced(1);
    if (aSlash || bSlash)
        return a + b;
    return a + QLatin1Char('/') + b;
}

QString baseName(const QString &path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.first(dot) : name;
}

// A trailing slash makes the kernel follow a final symlink; these ask about the item itself.
bool exists(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(standardized(path)).constData(), &info) == 0;
}

bool isSymlink(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(standardized(path)).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool isRegularFile(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(standardized(path)).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool removeRecursively(const QString &path)
{
    // Trailing slashes would make the kernel follow a final symlink; the item itself is meant.
    QString item = path;
    while (item.size() > 1 && item.endsWith(QLatin1Char('/')))
        item.chop(1);
    const qsizetype slash = item.lastIndexOf(QLatin1Char('/'));
    const QString name = item.sliced(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : item.first(slash);
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return errno == ENOENT || errno == ENOTDIR;
    removeAt(dirFd, QFile::encodeName(name).constData());
    struct stat info;
    const bool gone = ::fstatat(dirFd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
        && errno == ENOENT;
    ::close(dirFd);
    return gone;
}

} // namespace Paths
