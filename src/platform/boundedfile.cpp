// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/boundedfile.h"

#include "platform/uniquefd.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace BoundedFile {

Reading read(const QString &path, qint64 limit)
{
    // O_NONBLOCK: opening a FIFO without a writer, or a device, must not wait.
    const UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        Reading failed;
        failed.error = errno;
        return failed;
    }
    return readOpen(fd.get(), limit);
}

Reading readOpen(int fd, qint64 limit)
{
    Reading reading;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        reading.error = errno;
        return reading;
    }
    reading.status = status;
    if (!S_ISREG(status.st_mode)) {
        reading.error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return reading;
    }
    if (status.st_size > limit) {
        reading.error = EFBIG;
        return reading;
    }
    QByteArray data;
    data.reserve(qsizetype(status.st_size));
    char chunk[65536];
    // The file may grow while it is read: one byte past the limit is enough to tell.
    for (qint64 left = limit + 1; left > 0;) {
        const ssize_t got = ::read(fd, chunk, std::size_t(qMin<qint64>(left, qint64(sizeof chunk))));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reading.error = errno;
            return reading;
        }
        if (got == 0) {
            reading.data = std::move(data);
            return reading;
        }
        data.append(chunk, got);
        left -= got;
    }
    reading.error = EFBIG;
    return reading;
}

} // namespace BoundedFile
