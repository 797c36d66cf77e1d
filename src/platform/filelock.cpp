// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filelock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

FileLock::FileLock(UniqueFd fd, int error)
    : m_fd(std::move(fd))
    , m_error(error)
{
}

// Closing the descriptor drops the lock, so release() needs no LOCK_UN.
FileLock FileLock::tryAcquire(const QString &path)
{
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.valid())
        return FileLock(UniqueFd(), errno);
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return FileLock(UniqueFd(), errno);
    return FileLock(std::move(fd), 0);
}
