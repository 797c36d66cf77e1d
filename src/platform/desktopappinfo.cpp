// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopappinfo.h"

#include "platform/boundedfile.h"
#include "platform/libgio.h"

#include <cstring>
#include <memory>

namespace {

struct KeyFileFree {
    void operator()(GKeyFile *file) const { LibGio::g_key_file_free(file); }
};
struct ObjectUnref {
    void operator()(gpointer object) const { LibGio::g_object_unref(object); }
};

QString stringOf(GDesktopAppInfo *info, const char *key)
{
    gchar *value = LibGio::g_desktop_app_info_get_string(info, key);
    const QString text = QString::fromUtf8(value);
    LibGio::g_free(value);
    return text;
}

/** GDesktopAppInfo implements GAppInfo: the same object. GIO's checked cast macro would call
 *  into the library directly, which is opened only when needed. */
GAppInfo *asAppInfo(GDesktopAppInfo *info)
{
    return reinterpret_cast<GAppInfo *>(info);
}

DesktopAppInfo::Reading refused(const QString &problem)
{
    return {std::nullopt, problem};
}

} // namespace

DesktopAppInfo::Reading DesktopAppInfo::read(const QString &path)
{
    const BoundedFile::Reading file = BoundedFile::read(path, maxSize);
    if (file.error == EFBIG)
        return refused(QStringLiteral("larger than %1 bytes, too large for a desktop entry").arg(maxSize));
    if (file.error != 0)
        return refused(QString::fromLocal8Bit(std::strerror(file.error)));

    const std::unique_ptr<GKeyFile, KeyFileFree> keys(LibGio::g_key_file_new());
    GError *error = nullptr;
    if (!LibGio::g_key_file_load_from_data(keys.get(), file.data.constData(), gsize(file.data.size()), G_KEY_FILE_NONE,
                                           &error)) {
        const QString message = QString::fromUtf8(error->message);
        LibGio::g_error_free(error);
        return refused(QStringLiteral("not a desktop entry: ") + message);
    }
    const std::unique_ptr<GDesktopAppInfo, ObjectUnref> info(LibGio::g_desktop_app_info_new_from_keyfile(keys.get()));
    if (!info)
        return refused(QStringLiteral("not an installed application (no [Desktop Entry] of Type=Application, or its "
                                      "Exec or TryExec program is missing or unparsable)"));
    // GIO takes an entry without Exec; nothing could start it the way a dock does.
    if (stringOf(info.get(), "Exec").trimmed().isEmpty())
        return refused(QStringLiteral("it has no Exec"));
    if (LibGio::g_desktop_app_info_get_is_hidden(info.get()) || !LibGio::g_app_info_should_show(asAppInfo(info.get())))
        return refused(QStringLiteral("it is hidden from menus here (NoDisplay, Hidden, OnlyShowIn or NotShowIn)"));
    QStringList keywords;
    if (const char *const *words = LibGio::g_desktop_app_info_get_keywords(info.get())) {
        for (; *words != nullptr; ++words)
            keywords.append(QString::fromUtf8(*words));
    }
    return {DesktopAppInfo{QString::fromUtf8(LibGio::g_app_info_get_name(asAppInfo(info.get()))),
                           stringOf(info.get(), "Icon"),
                           QString::fromUtf8(LibGio::g_desktop_app_info_get_generic_name(info.get())), keywords},
            {}};
}
