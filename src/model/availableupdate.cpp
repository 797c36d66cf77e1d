// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/availableupdate.h"

#include "model/storedrecord.h"

std::optional<AvailableUpdate> AvailableUpdate::fromDictionary(const QVariantMap &stored, const QDateTime &now)
{
    const auto build = StoredRecord::text(stored, QStringLiteral("build"));
    const auto version = StoredRecord::text(stored, QStringLiteral("version"));
    const auto foundAt = StoredRecord::date(stored, QStringLiteral("foundAt"));
    const auto producerPath = StoredRecord::text(stored, QStringLiteral("producerPath"));
    const auto feedURL = StoredRecord::text(stored, QStringLiteral("feedURL"));
    if (!build || !version || !foundAt || !producerPath || !feedURL)
        return std::nullopt;
    // A record from the future comes from a clock that was wrong; an old one was never
    // installed and is stale.
    const qint64 age = foundAt->secsTo(now);
    if (age < 0 || age >= lifetimeSeconds)
        return std::nullopt;
    return AvailableUpdate{*build, *version, *foundAt, *producerPath, *feedURL};
}
