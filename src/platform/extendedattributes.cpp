// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/extendedattributes.h"

#include <QFile>

#include <cerrno>
#include <sys/xattr.h>

namespace ExtendedAttributes {

int get(const QString &path, const char *name, QByteArray *value)
{
    const QByteArray file = QFile::encodeName(path);
    // The value may grow between asking its size and reading it; ERANGE means ask again.
    for (;;) {
        const ssize_t size = ::lgetxattr(file.constData(), name, nullptr, 0);
        // Where no attribute can exist, this one does not exist either.
        if (size < 0)
            return errno == EOPNOTSUPP ? ENODATA : errno;
        QByteArray buffer(size, Qt::Uninitialized);
        const ssize_t read = ::lgetxattr(file.constData(), name, buffer.data(), buffer.size());
        if (read >= 0) {
            buffer.truncate(read);
            if (value != nullptr)
                *value = buffer;
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
}

int set(const QString &path, const char *name, const QByteArray &value)
{
    if (::lsetxattr(QFile::encodeName(path).constData(), name, value.constData(), value.size(), 0) != 0)
        return errno;
    return 0;
}

int remove(const QString &path, const char *name)
{
    if (::lremovexattr(QFile::encodeName(path).constData(), name) != 0)
        return errno;
    return 0;
}

} // namespace ExtendedAttributes
