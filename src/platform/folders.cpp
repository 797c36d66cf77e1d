// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folders.h"

#include <QDir>
#include <QFile>

#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

/** The variable's value as a clean absolute path; empty when unset or relative, as the XDG
 *  base-directory rules ask. */
QString absoluteFromEnvironment(const char *name)
{
    // An unset variable decodes to an empty string, which does not count as absolute. Cleaning
    // drops a trailing slash, so HOME=/home/a/ gives /home/a and callers can append "/.config".
    const QString value = QFile::decodeName(qgetenv(name));
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QString passwordDatabaseHome()
{
    // sysconf answers -1 when it knows no limit; 16384 bytes serve then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    // A user without an entry yields 0 with a null result, so both are checked. pw_dir points into
    // the buffer, so it is decoded before that goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return QStringLiteral("/");
    return QDir::cleanPath(QFile::decodeName(found->pw_dir));
}

// A relative value gives way to the fallback just like an unset one.
QString orFallback(const char *name, const QString &fallback)
{
    const QString value = absoluteFromEnvironment(name);
    return value.isEmpty() ? fallback : value;
}

} // namespace

namespace Folders {

QString home()
{
    const QString value = absoluteFromEnvironment("HOME");
    return value.isEmpty() ? passwordDatabaseHome() : value;
}

QString userApplications()
{
    return home() + QStringLiteral("/Applications");
}

QString systemApplications()
{
    return QStringLiteral("/Applications");
}

QString applicationSupport()
{
    return orFallback("XDG_DATA_HOME", home() + QStringLiteral("/.local/share"));
}

QString configHome()
{
    return orFallback("XDG_CONFIG_HOME", home() + QStringLiteral("/.config"));
}

QString runtime()
{
    // With neither variable usable, this ends at /tmp through temporary().
    return orFallback("XDG_RUNTIME_DIR", temporary());
}

QString temporary()
{
    return orFallback("TMPDIR", QStringLiteral("/tmp"));
}

} // namespace Folders
