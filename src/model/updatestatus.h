// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

/** The outcome of the base app's last update check or installation, as it records it in its
 *  own defaults domain under "lastUpdateCheck". */
struct UpdateStatus {
    enum class Result { ok, checkFailed, installFailed };

    QDateTime date;
    Result result = Result::ok;
    std::optional<QString> message;
    /** The base app that recorded it, canonical; absent in records that predate the field. */
    std::optional<QString> producerPath;

    static inline const QString key = QStringLiteral("lastUpdateCheck");

    bool operator==(const UpdateStatus &) const = default;

    /** The record with a date and one of the results "ok", "checkFailed", "installFailed";
     *  message and producer are taken when they are texts. Nothing otherwise. */
    static std::optional<UpdateStatus> fromDictionary(const QVariantMap &stored);
};
