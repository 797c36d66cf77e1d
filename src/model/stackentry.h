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
    /** The app bundle's path, symbolic links resolved and standardised; for a desktop entry
     *  the entry file its desktop id was last found at. */
    QString path;
    /** The display name without ".app"; the last known name while the app is missing. */
    QString name;
    /** 64 × 64 points: the app's icon, or the missing-app icon. */
    QImage icon;
    /** No file there, in the Trash, or not an application; a desktop entry also when no
     *  applications folder has its id or desktop menus would not show it. */
    bool isMissing = false;
    /** The bundle's modification date when last resolved; nothing while missing or unreadable. */
    std::optional<QDateTime> modified;
    /** A desktop entry's id ("org.example.App.desktop"), by which it is found again wherever
     *  it is installed; empty for an app bundle. */
    QString desktopId = {};

    bool isDesktopEntry() const { return !desktopId.isEmpty(); }

    /** Name and icon follow from the rest, so they take no part. */
    bool operator==(const StackEntry &other) const
    {
        return id == other.id && path == other.path && isMissing == other.isMissing && modified == other.modified
            && desktopId == other.desktopId;
    }
};
