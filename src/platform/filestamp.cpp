// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filestamp.h"

#include <QStringEncoder>
#include <QVarLengthArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

qint64 nanoseconds(const statx_timestamp &time)
{
    return qint64(time.tv_sec) * 1000000000 + qint64(time.tv_nsec);
}

std::optional<FileStamp> stampAt(int folder, const char *path, int flags)
{
    struct statx info {};
    if (::statx(folder, path, flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return std::nullopt;
    FileStamp stamp;
    // Encoded as stat() reports it, the form older bookmarks recorded.
    stamp.device = quint64(makedev(info.stx_dev_major, info.stx_dev_minor));
    stamp.inode = info.stx_ino;
    if (info.stx_mask & STATX_BTIME)
        stamp.birthTime = nanoseconds(info.stx_btime);
    stamp.modified = nanoseconds(info.stx_mtime);
    stamp.size = qint64(info.stx_size);
    stamp.isDirectory = S_ISDIR(info.stx_mode);
    return stamp;
}

} // namespace

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    // A refresh stamps every entry: the name is encoded on the stack, not the heap. It is
    // what QFile::encodeName gives here, UTF-8.
    QStringEncoder utf8(QStringEncoder::Utf8);
    QVarLengthArray<char, 1024> name(utf8.requiredSpace(path.size()) + 1);
    *utf8.appendToBuffer(name.data(), path) = '\0';
    return stampAt(AT_FDCWD, name.constData(), 0);
}

std::optional<FileStamp> FileStamp::ofOpen(int descriptor)
{
    return stampAt(descriptor, "", AT_EMPTY_PATH);
}

std::optional<FileStamp> FileStamp::ofEntry(int folder, const char *name)
{
    return stampAt(folder, name, AT_SYMLINK_NOFOLLOW);
}

bool FileStamp::sameFile(const FileStamp &a, const FileStamp &b)
{
    return a.device == b.device && a.inode == b.inode
        && (!a.birthTime || !b.birthTime || *a.birthTime == *b.birthTime);
}
