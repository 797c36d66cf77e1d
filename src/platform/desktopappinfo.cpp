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

/** The keys of an entry's [Desktop Entry] group. Read with GLib's key-file parser and its
 *  locale rules, but only the few keys a stack shows or checks, and each only when the entry
 *  has it: GLib builds and translates an error for every key it is asked for and lacks, even
 *  when no one takes the error, and that was most of a stack's load. */
class EntryKeys {
public:
    explicit EntryKeys(GKeyFile *keys)
        : m_keys(keys)
    {
    }

    QString string(const char *key) const
    {
        return has(key) ? take(LibGio::g_key_file_get_string(m_keys, group, key, nullptr)) : QString();
    }
    /** In the user's language where the entry has it. */
    QString localeString(const char *key) const { return string(localised(key).constData()); }
    QStringList localeStrings(const char *key) const
    {
        const QByteArray found = localised(key);
        if (!has(found.constData()))
            return {};
        return takeList(LibGio::g_key_file_get_string_list(m_keys, group, found.constData(), nullptr, nullptr));
    }
    /** Nothing when the entry lacks the key, which differs from an empty list. */
    std::optional<QStringList> strings(const char *key) const
    {
        if (!has(key))
            return std::nullopt;
        return takeList(LibGio::g_key_file_get_string_list(m_keys, group, key, nullptr, nullptr));
    }
    bool flag(const char *key) const
    {
        return has(key) && LibGio::g_key_file_get_boolean(m_keys, group, key, nullptr) != FALSE;
    }

private:
    static constexpr const char *group = G_KEY_FILE_DESKTOP_GROUP;

    bool has(const char *key) const { return LibGio::g_key_file_has_key(m_keys, group, key, nullptr) != FALSE; }
    /** The key's translation into the first of the user's languages that has one, as GLib's
     *  locale lookup takes it; the key itself when none has. */
    QByteArray localised(const char *key) const
    {
        for (const gchar *const *language = LibGio::g_get_language_names(); *language != nullptr; ++language) {
            QByteArray translated = QByteArray(key) + '[' + *language + ']';
            if (has(translated.constData()))
                return translated;
        }
        return key;
    }
    static QString take(gchar *value)
    {
        const QString text = QString::fromUtf8(value);
        LibGio::g_free(value);
        return text;
    }
    static QStringList takeList(gchar **values)
    {
        QStringList list;
        for (gchar **value = values; value != nullptr && *value != nullptr; ++value)
            list.append(QString::fromUtf8(*value));
        LibGio::g_strfreev(values);
        return list;
    }

    GKeyFile *m_keys;
};

bool installed(const QByteArray &program)
{
    gchar *const path = LibGio::g_find_program_in_path(program.constData());
    const bool found = path != nullptr;
    LibGio::g_free(path);
    return found;
}

/** The program an Exec line runs; empty when the line does not parse. */
QByteArray programOf(const QString &exec)
{
    gint count = 0;
    gchar **words = nullptr;
    if (!LibGio::g_shell_parse_argv(exec.toUtf8().constData(), &count, &words, nullptr))
        return {};
    QByteArray program = words[0];
    LibGio::g_strfreev(words);
    return program;
}

/** As desktop menus decide: the first of the current desktops that either list names wins;
 *  without one, an OnlyShowIn list hides the entry. */
bool shownOnThisDesktop(const EntryKeys &keys)
{
    const std::optional<QStringList> onlyShowIn = keys.strings(G_KEY_FILE_DESKTOP_KEY_ONLY_SHOW_IN);
    const std::optional<QStringList> notShowIn = keys.strings(G_KEY_FILE_DESKTOP_KEY_NOT_SHOW_IN);
    if (!onlyShowIn && !notShowIn)
        return true;
    const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    for (const QStringView desktop : QStringView(desktops).split(u':', Qt::SkipEmptyParts)) {
        if (onlyShowIn && onlyShowIn->contains(desktop))
            return true;
        if (notShowIn && notShowIn->contains(desktop))
            return false;
    }
    return !onlyShowIn;
}

DesktopAppInfo::Reading refused(const QString &problem)
{
    return {std::nullopt, problem};
}

} // namespace

DesktopAppInfo::Reading DesktopAppInfo::read(const QString &path)
{
    const BoundedFile::Reading reading = BoundedFile::read(path, maxSize);
    if (reading.error == EFBIG)
        return refused(QStringLiteral("larger than %1 bytes, too large for a desktop entry").arg(maxSize));
    if (reading.error != 0)
        return refused(QString::fromLocal8Bit(std::strerror(reading.error)));
    return parse(reading.data);
}

DesktopAppInfo::Reading DesktopAppInfo::parse(const QByteArray &data)
{
    const std::unique_ptr<GKeyFile, KeyFileFree> file(LibGio::g_key_file_new());
    GError *error = nullptr;
    if (!LibGio::g_key_file_load_from_data(file.get(), data.constData(), gsize(data.size()), G_KEY_FILE_NONE, &error)) {
        const QString message = QString::fromUtf8(error->message);
        LibGio::g_error_free(error);
        return refused(QStringLiteral("not a desktop entry: ") + message);
    }
    gchar *const startGroup = LibGio::g_key_file_get_start_group(file.get());
    const bool entryFirst = startGroup != nullptr && std::strcmp(startGroup, G_KEY_FILE_DESKTOP_GROUP) == 0;
    LibGio::g_free(startGroup);
    if (!entryFirst)
        return refused(QStringLiteral("its first group is not [Desktop Entry]"));
    const EntryKeys keys(file.get());
    if (keys.string(G_KEY_FILE_DESKTOP_KEY_TYPE) != QLatin1String(G_KEY_FILE_DESKTOP_TYPE_APPLICATION))
        return refused(QStringLiteral("it is not of Type=Application"));
    if (const QString tryExec = keys.string(G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
        !tryExec.isEmpty() && !installed(tryExec.toUtf8()))
        return refused(QStringLiteral("its TryExec program %1 is not installed").arg(tryExec));
    // An entry without Exec is valid for D-Bus activation alone; nothing could start it the
    // way a dock does.
    const QString exec = keys.string(G_KEY_FILE_DESKTOP_KEY_EXEC);
    if (exec.trimmed().isEmpty())
        return refused(QStringLiteral("it has no Exec"));
    const QByteArray program = programOf(exec);
    if (program.isEmpty())
        return refused(QStringLiteral("its Exec does not parse"));
    if (!installed(program))
        return refused(QStringLiteral("its program %1 is not installed").arg(QString::fromUtf8(program)));
    if (keys.flag(G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY) || keys.flag(G_KEY_FILE_DESKTOP_KEY_HIDDEN)
        || !shownOnThisDesktop(keys))
        return refused(QStringLiteral("it is hidden from menus here (NoDisplay, Hidden, OnlyShowIn or NotShowIn)"));
    QString name = keys.localeString(G_KEY_FILE_DESKTOP_KEY_NAME);
    // What GIO names an entry without Name.
    if (name.isEmpty())
        name = QStringLiteral("Unnamed");
    return {DesktopAppInfo{name, keys.string(G_KEY_FILE_DESKTOP_KEY_ICON), keys.localeString("GenericName"),
                           keys.localeStrings("Keywords")},
            {}};
}
