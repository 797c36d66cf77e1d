// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

/** The update the base app's checker found and has not installed yet, as every process reads
 *  it from the shared suite under "availableUpdate". */
struct AvailableUpdate {
    /** The update's build number as text. */
    QString build;
    /** The version shown to the user. */
    QString version;
    QDateTime foundAt;
    /** The base app that found it, canonical. */
    QString producerPath;
    QString feedURL;

    static inline const QString key = QStringLiteral("availableUpdate");
    /** How long a found update is offered. */
    static constexpr qint64 lifetimeSeconds = 30LL * 24 * 60 * 60;

    bool operator==(const AvailableUpdate &) const = default;

    /** The record with all five keys of the right types, found no earlier than 30 days before
     *  `now` and not after it; nothing otherwise. */
    static std::optional<AvailableUpdate> fromDictionary(const QVariantMap &stored, const QDateTime &now);
};
