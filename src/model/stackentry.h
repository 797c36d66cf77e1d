// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUuid>

#include <optional>

/** One app of a stack as the panel shows it. */
struct StackEntry {
    /** Stable for the life of the entry, across restarts. */
    QUuid id;
    /** The app bundle's path, symbolic links resolved and standardised. */
    QString path;
    /** The display name without ".app"; the last known name while the app is missing. */
    QString name;
    /** 64 × 64 points: the app's icon, or the missing-app icon. */
    QImage icon;
    /** No file there, in the Trash, or not an application. */
    bool isMissing = false;
    /** The bundle's modification date when last resolved; nothing while missing or unreadable. */
    std::optional<QDateTime> modified;

    /** Name and icon follow from the rest, so they take no part. */
    bool operator==(const StackEntry &other) const
    {
        return id == other.id && path == other.path && isMissing == other.isMissing && modified == other.modified;
    }
};
