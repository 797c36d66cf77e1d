// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/treecopy.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using Path = std::string;

// Only the user namespace travels with a copy; it holds the quarantine flag.
void copyAttributes(const Path &from, const Path &to)
{
    // A size of zero makes llistxattr report only how many bytes the name list needs. No
    // attributes (0) and a failure (-1) both end the function here. Nothing is reported to the
    // caller, so a copy succeeds even when its attributes could not be carried over.
    const ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(static_cast<size_t>(size));
    const ssize_t got = ::llistxattr(from.c_str(), names.data(), names.size());
    // The names follow one another, each ended by a zero byte: "user.a" and "user.bc" fill 15
    // bytes and are visited at offsets 0 and 7. A failed second listing leaves `got` at -1, so the
    // loop never starts.
    for (ssize_t offset = 0; offset < got;) {
        const char *name = names.data() + offset;
        offset += ssize_t(std::char_traits<char>::length(name)) + 1;
        if (std::string_view(name).rfind("user.", 0) != 0)
            continue;
        const ssize_t length = ::lgetxattr(from.c_str(), name, nullptr, 0);
        if (length < 0)
            continue;
        std::vector<char> value(static_cast<size_t>(length));
        // A value whose length changed since it was measured is left out rather than stored in
        // part.
        if (::lgetxattr(from.c_str(), name, value.data(), value.size()) == length)
            ::lsetxattr(to.c_str(), name, value.data(), value.size(), 0);
    }
}

int copyBytes(int in, int out)
{
    for (;;) {
        // Null offsets make the kernel advance both descriptors' own positions, so each turn
        // continues where the last one ended, and so does the read and write loop below.
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (copied == 0)
            return 0;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        // These codes mean the kernel or this pair of file systems cannot copy directly, so plain
        // reads and writes take over. Anything else is a real failure.
        if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
            return errno;
        break;
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // write may accept fewer bytes than offered; `done` keeps the place until the whole block
        // is out.
        for (ssize_t done = 0; done < got;) {
            const ssize_t written = ::write(out, buffer.data() + done, size_t(got - done));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += written;
        }
    }
}

int copyFile(const Path &from, const Path &to, mode_t mode)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return errno;
    // O_EXCL makes an existing target fail with EEXIST instead of being overwritten.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = copyBytes(in, out);
    // The umask may have removed bits at creation, so the mode is set again, with owner read and
    // write added: 0444 becomes 0644. This comes before copyAttributes, as setting user attributes
    // needs write permission.
    if (error == 0 && ::fchmod(out, (mode & 07777) | S_IRUSR | S_IWUSR) != 0)
        error = errno;
    ::close(in);
    // Closing can report a delayed write error; it counts only when nothing failed earlier.
    if (::close(out) != 0 && error == 0)
        error = errno;
    return error;
}

int copyItem(const Path &from, const Path &to)
{
    struct stat status {};
    if (::lstat(from.c_str(), &status) != 0)
        return errno;
    int error = 0;
    if (S_ISLNK(status.st_mode)) {
        // readlink adds no terminating zero, so the text is built from the length it returns.
        std::vector<char> target(static_cast<size_t>(status.st_size) + 1);
        const ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
        if (length < 0)
            return errno;
        if (::symlink(std::string(target.data(), size_t(length)).c_str(), to.c_str()) != 0)
            return errno;
        return 0;
    }
    if (S_ISREG(status.st_mode)) {
        error = copyFile(from, to, status.st_mode);
    } else if (S_ISDIR(status.st_mode)) {
        // The folder starts as 0700 so that entries can be created in it even when the source is
        // read-only; its final mode follows once it is filled, 0555 becoming 0755.
        if (::mkdir(to.c_str(), 0700) != 0)
            return errno;
        DIR *folder = ::opendir(from.c_str());
        if (!folder)
            return errno;
        while (const dirent *entry = ::readdir(folder)) {
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            // The first failure ends the walk at every level; what was copied until then stays in
            // place.
            error = copyItem(from + '/' + entry->d_name, to + '/' + entry->d_name);
            if (error != 0)
                break;
        }
        ::closedir(folder);
        if (error == 0 && ::chmod(to.c_str(), (status.st_mode & 07777) | S_IRWXU) != 0)
            error = errno;
    } else {
        return 0; // Sockets, pipes and devices have no place in a bundle.
    }
    if (error == 0)
        copyAttributes(from, to);
    return error;
}

} // namespace

namespace TreeCopy {

int copy(const QString &from, const QString &to)
{
    return copyItem(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString());
}

} // namespace TreeCopy
