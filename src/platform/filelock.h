// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/uniquefd.h"

#include <QString>

/** An exclusive advisory lock (flock) on a file, taken without waiting and held until
 *  release() or the object's end; the system drops it when the process ends. Other programs
 *  take part with flock(1) on the same file. */
class FileLock final {
public:
    /** Opens or creates the file (mode 0600) and tries to lock it. */
    static FileLock tryAcquire(const QString &path);

    FileLock(FileLock &&) noexcept = default;
    FileLock &operator=(FileLock &&) noexcept = default;
    ~FileLock() = default;

    bool isHeld() const { return m_fd.valid(); }
    /** 0 when held, EWOULDBLOCK when another open file holds the lock, else why the file
     *  could not be opened or locked. */
    int error() const { return m_error; }
    void release() { m_fd.reset(); }

private:
    FileLock(UniqueFd fd, int error);

    UniqueFd m_fd;
    int m_error;
};
