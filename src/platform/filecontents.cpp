// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filecontents.h"

#include "platform/paths.h"
#include "platform/systemerror.h"
#include "platform/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileContents {

void write(const QString &path, const QByteArray &bytes)
{
    const QString action = QStringLiteral("Writing ") + Paths::lastComponent(path);
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid())
        throw SystemError(action, errno);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw SystemError(action, errno);
        done += written;
    }
    // close() is where some file systems report a write that did not fit.
    if (::close(fd.release()) != 0)
        throw SystemError(action, errno);
}

void touch(const QString &path)
{
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, AT_SYMLINK_NOFOLLOW);
}

} // namespace FileContents
