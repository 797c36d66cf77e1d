// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/itemreplacementfolder.h"

#include "platform/paths.h"
#include "platform/systemerror.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const auto stagingPrefix = QLatin1String(".umbel-staging-");

// Opens a staging folder without following a symlink and takes its lock without waiting;
// answers the descriptor, or -1 when the folder is gone or its lock is held.
int openLocked(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ItemReplacementFolder::ItemReplacementFolder(const QString &parent)
{
    sweep(parent);
    const QString pattern = Paths::join(parent, stagingPrefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    // Between creating the folder and locking it, another process's sweep may take the lock
    // first and remove the folder; then the lock is refused or lands on a removed folder, and
    // a fresh name is tried. Only that race repeats; every other failure throws.
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray name = QFile::encodeName(pattern);
        if (::mkdtemp(name.data()) == nullptr)
            throw SystemError(QStringLiteral("Creating a staging folder in ") + parent, errno);
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            continue;
        const int code = fd < 0 ? errno : ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (code == EWOULDBLOCK && fd >= 0) {
            ::close(fd);
            continue;
        }
        if (code != 0) {
            if (fd >= 0)
                ::close(fd);
            ::rmdir(name.constData());
            throw SystemError(QStringLiteral("Locking a staging folder in ") + parent, code);
        }
        struct stat info;
        if (::fstat(fd, &info) != 0 || info.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        m_path = QFile::decodeName(name);
        m_lock.reset(fd);
        return;
    }
    throw SystemError(QStringLiteral("Creating a staging folder in ") + parent, EAGAIN);
}

ItemReplacementFolder::~ItemReplacementFolder()
{
    // The lock is held until the tree is gone, so no sweep races the removal.
    Paths::removeRecursively(m_path);
    m_lock.reset();
}

bool ItemReplacementFolder::isStagingName(const QString &fileName)
{
    return fileName.startsWith(stagingPrefix);
}

void ItemReplacementFolder::sweep(const QString &parent)
{
    DIR *dir = ::opendir(QFile::encodeName(parent).constData());
    if (dir == nullptr)
        return;
    QStringList abandoned;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (isStagingName(name))
            abandoned.append(Paths::join(parent, name));
    }
    ::closedir(dir);
    for (const QString &path : std::as_const(abandoned)) {
        const int fd = openLocked(path);
        if (fd < 0)
            continue;
        Paths::removeRecursively(path);
        ::close(fd);
    }
}
