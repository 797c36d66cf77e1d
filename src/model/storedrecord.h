// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

/** Typed reads of a dictionary another process stored: a value of the wrong type counts as
 *  missing, never converted. */
namespace StoredRecord {
std::optional<QString> text(const QVariantMap &stored, const QString &key);
std::optional<QDateTime> date(const QVariantMap &stored, const QString &key);
} // namespace StoredRecord
