// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gsettingslist.h"

#include "platform/libgio.h"

#include <memory>
#include <vector>

namespace {

// Reads and writes a list of strings through the GLib functions of LibGio. Both read() and write()
// start with settingsWithList(), which goes from schema source to schema to key to value type and
// creates the settings object only when each step held; nothing is kept between calls. The release
// structs let unique_ptr give back the GLib references on every return path.
struct SchemaRelease {
    void operator()(GSettingsSchema *schema) const { LibGio::g_settings_schema_unref(schema); }
};
struct KeyRelease {
    void operator()(GSettingsSchemaKey *key) const { LibGio::g_settings_schema_key_unref(key); }
};
struct ObjectRelease {
    void operator()(void *object) const { LibGio::g_object_unref(object); }
};
using SettingsPointer = std::unique_ptr<GSettings, ObjectRelease>;

/** The settings object, or nothing when the installed schemas do not hold the key as a list
 *  of strings. */
SettingsPointer settingsWithList(const QString &schemaId, const QString &keyName)
{
    // The default source is borrowed from GLib, so it is not released, unlike the schema and the
    // key below.
    GSettingsSchemaSource *source = LibGio::g_settings_schema_source_get_default();
    if (!source)
        return nullptr;
    const std::unique_ptr<GSettingsSchema, SchemaRelease> schema(
        LibGio::g_settings_schema_source_lookup(source, schemaId.toUtf8().constData(), TRUE));
    const QByteArray key = keyName.toUtf8();
    // This must come before g_settings_schema_get_key(), which does not tolerate an unknown key.
    if (!schema || !LibGio::g_settings_schema_has_key(schema.get(), key.constData()))
        return nullptr;
    const std::unique_ptr<GSettingsSchemaKey, KeyRelease> schemaKey(
        LibGio::g_settings_schema_get_key(schema.get(), key.constData()));
    if (!LibGio::g_variant_type_equal(LibGio::g_settings_schema_key_get_value_type(schemaKey.get()),
                                      G_VARIANT_TYPE_STRING_ARRAY))
        return nullptr;
    return SettingsPointer(LibGio::g_settings_new_full(schema.get(), nullptr, nullptr));
}

} // namespace

GSettingsList::GSettingsList(QString schema, QString key)
    : m_schema(std::move(schema))
    , m_key(std::move(key))
{
}

std::optional<QStringList> GSettingsList::read() const
{
    const SettingsPointer settings = settingsWithList(m_schema, m_key);
    if (!settings)
        return std::nullopt;
    gchar **values = LibGio::g_settings_get_strv(settings.get(), m_key.toUtf8().constData());
    QStringList list;
    // An empty setting is an array holding just the final null and gives an empty list, which
    // callers can tell from nullopt.
    for (gchar **value = values; value && *value; ++value)
        list.append(QString::fromUtf8(*value));
    LibGio::g_strfreev(values);
    return list;
}

bool GSettingsList::write(const QStringList &value) const
{
    const SettingsPointer settings = settingsWithList(m_schema, m_key);
    if (!settings)
        return false;
    // Owns the UTF-8 text that `strings` points into, so it has to live until the value has been
    // set.
    std::vector<QByteArray> bytes;
    for (const QString &text : value)
        bytes.push_back(text.toUtf8());
    std::vector<const gchar *> strings;
    for (const QByteArray &text : bytes)
        strings.push_back(text.constData());
    // GLib finds the end of the array by this null; an empty list is passed as the null alone.
    strings.push_back(nullptr);
    const bool stored = LibGio::g_settings_set_strv(settings.get(), m_key.toUtf8().constData(), strings.data());
    // dconf writes in the background; the caller reads back or tells another process next.
    LibGio::g_settings_sync();
    return stored;
}
