// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trashmover.h"

#include "platform/folders.h"
#include "platform/libgio.h"
#include "platform/paths.h"
#include "platform/trash.h"

#include <QDir>
#include <QFile>


#include <memory>
#include <optional>

#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
#define UMBEL_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UMBEL_LEAK_CHECKS 1
#endif
#endif
#ifdef UMBEL_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct FileIdentity {
    dev_t device;
    ino_t inode;
};

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

/** The entry of `folder` that is the same file-system object; GIO names a trashed item after
 *  the original, with a number added when that name is taken. */
QString findIn(const QString &folder, const QString &name, FileIdentity identity)
{
    const auto matches = [&](const QString &candidate) {
        const auto found = identityOf(candidate);
        return found && found->device == identity.device && found->inode == identity.inode;
    };
    const QString plain = Paths::join(folder, name);
    if (matches(plain))
        return plain;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString candidate = Paths::join(folder, entry);
        if (matches(candidate))
            return candidate;
    }
    return {};
}

struct ObjectUnref {
    void operator()(gpointer object) const { LibGio::g_object_unref(object); }
};

} // namespace

namespace TrashMover {

Failure::Failure(QString message)
    : m_message(std::move(message))
{
}

QString moveToTrash(const QString &path)
{
    const QString item = Paths::standardized(path);
    // Both are read before the move: afterwards nothing is left at the path to examine.
    const std::optional<QString> folder = Trash::filesFolder(item);
    const std::optional<FileIdentity> identity = identityOf(item);

    const std::unique_ptr<GFile, ObjectUnref> file(LibGio::g_file_new_for_path(QFile::encodeName(item).constData()));
    GError *error = nullptr;
    if (!LibGio::g_file_trash(file.get(), nullptr, &error)) {
        const QString message = QString::fromUtf8(error->message);
        LibGio::g_error_free(error);
        throw Failure(message);
    }
    if (!folder || !identity)
        return {};
    return findIn(*folder, Paths::lastComponent(item), *identity);
}

void resetForTesting()
{
    const QByteArray home = QFile::encodeName(Folders::home());
    const QByteArray data = QFile::encodeName(Folders::applicationSupport());
    // GLib keeps the replaced texts alive on purpose (callers may hold them), so they are no
    // leak of ours.
    const gchar *oldHome = LibGio::g_get_home_dir();
    const gchar *oldData = LibGio::g_get_user_data_dir();
    LibGio::g_set_user_dirs("HOME", home.constData(), "XDG_DATA_HOME", data.constData(), nullptr);
#ifdef UMBEL_LEAK_CHECKS
    if (LibGio::g_get_home_dir() != oldHome)
        __lsan_ignore_object(oldHome);
    if (LibGio::g_get_user_data_dir() != oldData)
        __lsan_ignore_object(oldData);
#else
    Q_UNUSED(oldHome)
    Q_UNUSED(oldData)
#endif
}

} // namespace TrashMover
