// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/** A list-of-strings key ("as") of a GSettings schema, through the desktop's own settings
 *  backend (dconf on GNOME). Asking GSettings for a schema or a key that is not installed
 *  ends the process, so both are looked up first: a schema that is missing, lacks the key or
 *  types it otherwise answers nothing, never an abort. Main thread. */
class GSettingsList final {
public:
    GSettingsList(QString schema, QString key);

    /** The key's value; nothing when the schema or the key is not installed. */
    std::optional<QStringList> read() const;
    /** Stores the value and waits until the backend has it. False when the schema or the key
     *  is not installed or the key cannot be written (locked down). */
    bool write(const QStringList &value) const;

private:
    QString m_schema;
    QString m_key;
};
