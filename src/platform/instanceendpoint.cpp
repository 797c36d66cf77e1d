// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instanceendpoint.h"

#include "platform/folders.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/systemerror.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for the address's final NUL.
constexpr qsizetype addressLimit = sizeof(sockaddr_un::sun_path) - 1;
// Long enough that two bundles of one user never meet, short enough for any sane folder.
constexpr qsizetype hashDigits = 16;
const QString socketSuffix = QStringLiteral(".socket");

enum class Making { create, lookOnly };

bool fitsAnAddress(const QString &socketPath)
{
    return QFile::encodeName(socketPath).size() <= addressLimit;
}

QString name(const QString &bundlePath)
{
    const QByteArray digest = QCryptographicHash::hash(Paths::canonical(bundlePath).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(hashDigits));
}

/** The runtime folder can hold ours when it belongs to us and nobody else may replace what
 *  lies in it; its own mode beyond that is the session's business. */
bool usableRuntime(const QString &runtime)
{
    struct stat status {};
    return ::stat(QFile::encodeName(runtime).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString folderFor(const QString &socketName)
{
    const QString runtime = QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (QDir::isAbsolutePath(runtime) && usableRuntime(runtime)) {
        const QString folder = runtime + QStringLiteral("/umbel");
        if (fitsAnAddress(folder + QLatin1Char('/') + socketName))
            return folder;
    }
    return Folders::temporary() + QStringLiteral("/umbel-%1").arg(::geteuid());
}

/** A real folder (no symlink) of this user with no access for anyone else; made when asked
 *  and missing. */
bool privateFolder(const QString &folder, Making making)
{
    const QByteArray encoded = QFile::encodeName(folder);
    if (making == Making::create && ::mkdir(encoded.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        const int error = errno;
        Log::note(QStringLiteral("instance channel: ")
                  + SystemError(QStringLiteral("making ") + Log::path(folder), error).description());
        return false;
    }
    struct stat status {};
    if (::lstat(encoded.constData(), &status) != 0) {
        if (errno != ENOENT || making == Making::create)
            Log::note(QStringLiteral("instance channel: cannot examine %1").arg(Log::path(folder)));
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        Log::note(QStringLiteral("instance channel: %1 is not a private folder of this user; not used")
                      .arg(Log::path(folder)));
        return false;
    }
    return true;
}

std::optional<InstanceEndpoint> endpoint(const QString &bundlePath, Making making)
{
    const QString base = name(bundlePath);
    const QString folder = folderFor(base + socketSuffix);
    const QString socketPath = folder + QLatin1Char('/') + base + socketSuffix;
    if (!fitsAnAddress(socketPath)) {
        Log::note(QStringLiteral("instance channel: %1 is too long for a socket address").arg(Log::path(socketPath)));
        return std::nullopt;
    }
    if (!privateFolder(folder, making))
        return std::nullopt;
    return InstanceEndpoint{folder, socketPath, folder + QLatin1Char('/') + base + QStringLiteral(".lock")};
}

} // namespace

std::optional<InstanceEndpoint> InstanceEndpoint::prepare(const QString &bundlePath)
{
    return endpoint(bundlePath, Making::create);
}

std::optional<InstanceEndpoint> InstanceEndpoint::find(const QString &bundlePath)
{
    return endpoint(bundlePath, Making::lookOnly);
}

sockaddr_un InstanceEndpoint::socketAddress() const
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The length was checked when the endpoint was made.
    const QByteArray path = QFile::encodeName(socketPath);
    std::copy(path.begin(), path.end(), address.sun_path);
    return address;
}
