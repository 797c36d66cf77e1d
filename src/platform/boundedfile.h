// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>

/** Whole files that another program may have put in place, read safely: only regular files,
 *  never waiting on a FIFO or a device, and never more than a stated number of bytes. */
namespace BoundedFile {

struct Reading {
    /** The whole file when `error` is 0, else empty. */
    QByteArray data;
    /** 0, or why nothing was read: the errno of open(2), fstat(2) or read(2) (ENOENT for a
     *  missing file), EISDIR for a folder, EINVAL for any other file that is not regular
     *  (FIFO, socket, device), EFBIG for a file larger than the limit. */
    int error = 0;
    /** The opened file's status; nothing when it could not be opened and examined. */
    std::optional<struct stat> status;
};

/** Reads the file at `path`, following symlinks, up to `limit` bytes. */
Reading read(const QString &path, qint64 limit);
/** The same for a file the caller opened (with O_NONBLOCK, so that opening it cannot wait);
 *  reads from its current offset. */
Reading readOpen(int fd, qint64 limit);

} // namespace BoundedFile
