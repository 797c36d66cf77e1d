// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomicrename.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace {

// Renames or swaps two paths through one renameat2(2) call whose flag picks the mode. The errno of
// a failed call is returned at once, and relative paths start at the working directory.
int renameWith(const QString &from, const QString &to, unsigned int flags)
{
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(), flags) != 0)
        return errno;
    return 0;
}

} // namespace

namespace AtomicRename {

int renameNoReplace(const QString &from, const QString &to)
{
    return renameWith(from, to, RENAME_NOREPLACE);
}

int exchange(const QString &a, const QString &b)
{
    return renameWith(a, b, RENAME_EXCHANGE);
}

} // namespace AtomicRename
