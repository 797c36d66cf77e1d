// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/updatestatus.h"

#include "model/storedrecord.h"

namespace {

// Matches the whole name with its case, so "OK" or an unlisted name gives nothing, and
// fromDictionary then drops the whole record.
std::optional<UpdateStatus::Result> resultNamed(const QString &name)
{
    if (name == QLatin1String("ok"))
        return UpdateStatus::Result::ok;
    if (name == QLatin1String("checkFailed"))
        return UpdateStatus::Result::checkFailed;
    if (name == QLatin1String("installFailed"))
        return UpdateStatus::Result::installFailed;
    return std::nullopt;
}

} // namespace

std::optional<UpdateStatus> UpdateStatus::fromDictionary(const QVariantMap &stored)
{
    const auto date = StoredRecord::date(stored, QStringLiteral("date"));
    const auto resultText = StoredRecord::text(stored, QStringLiteral("result"));
    const auto result = resultText ? resultNamed(*resultText) : std::nullopt;
    // Both are required: the update line compares and shows the date and switches on the result. A
    // missing message or producer merely stays empty in the record.
    if (!date || !result)
        return std::nullopt;
    return UpdateStatus{*date, *result, StoredRecord::text(stored, QStringLiteral("message")),
                        StoredRecord::text(stored, QStringLiteral("producerPath"))};
}
