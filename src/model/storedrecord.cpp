// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/storedrecord.h"

namespace StoredRecord {

std::optional<QString> text(const QVariantMap &stored, const QString &key)
{
    const QVariant value = stored.value(key);
    // A missing key gives an invalid QVariant, which fails this test too; an empty string passes
    // and is returned.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QDateTime> date(const QVariantMap &stored, const QString &key)
{
    const QVariant value = stored.value(key);
    // A QVariant can hold a QDateTime that is itself invalid, so checking the type alone is not
    // enough.
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

} // namespace StoredRecord
