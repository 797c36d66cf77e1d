// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filecontents.h"

#include "platform/paths.h"
#include "platform/systemerror.h"
#include "platform/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileContents {
namespace {

// Writes whole files in two ways. write() empties the target and fills it in place, while
// replace() and replaceDurably() fill a sibling and rename it over the target, so a reader finds
// the old or the new contents. The durability chosen here decides whether that second way also
// syncs before it returns.
enum class Durability { whenConvenient, beforeAnswering };

// 0, or the errno of the write that failed.
int writeAll(int fd, const QByteArray &bytes)
{
    // write() may take fewer bytes than offered: if 6 of 10 are taken, the next call starts at
    // offset 6 with 4 left. An interrupted call is repeated from the same offset.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written >= 0)
            done += written;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

void replaceThroughSibling(const QString &path, const QByteArray &bytes, Durability durability)
{
    const QString action = QStringLiteral("Writing ") + Paths::lastComponent(path);
    // The sibling shares the target's folder because rename() cannot cross file systems.
    // mkostemp() overwrites the X's in this buffer, which then holds the real name.
    QByteArray temporary = QFile::encodeName(
        Paths::join(Paths::parent(path), QStringLiteral(".") + Paths::lastComponent(path) + QStringLiteral("-XXXXXX")));
    UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid())
        throw SystemError(action, errno);
    // Each later step runs only while error is 0, so the first failure is the one reported.
    int error = writeAll(fd.get(), bytes);
    if (error == 0 && durability == Durability::beforeAnswering && ::fsync(fd.get()) != 0)
        error = errno;
    // mkostemp made the file 0600; the result is an ordinary file others may read.
    if (error == 0 && ::fchmod(fd.get(), 0644) != 0)
        error = errno;
    // release() gives up ownership first, so the descriptor is not closed a second time by
    // UniqueFd.
    if (error == 0 && ::close(fd.release()) != 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        // Uses the saved error, as unlink() may have changed errno.
        throw SystemError(action, error);
    }
    if (durability == Durability::beforeAnswering) {
        // The rename itself lives in the folder.
        const UniqueFd folder(::open(QFile::encodeName(Paths::parent(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // The new file is already in place, so a failure here is not reported.
        if (folder.valid())
            ::fsync(folder.get());
    }
}

} // namespace

void write(const QString &path, const QByteArray &bytes)
{
    const QString action = QStringLiteral("Writing ") + Paths::lastComponent(path);
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid())
        throw SystemError(action, errno);
    if (const int error = writeAll(fd.get(), bytes); error != 0)
        throw SystemError(action, error);
    // close() is where some file systems report a write that did not fit.
    if (::close(fd.release()) != 0)
        throw SystemError(action, errno);
}

void replace(const QString &path, const QByteArray &bytes)
{
    replaceThroughSibling(path, bytes, Durability::whenConvenient);
}

void replaceDurably(const QString &path, const QByteArray &bytes)
{
    replaceThroughSibling(path, bytes, Durability::beforeAnswering);
}

// Null times mean the current time. A symbolic link is stamped itself, and failure is ignored.
void touch(const QString &path)
{
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, AT_SYMLINK_NOFOLLOW);
}

} // namespace FileContents
