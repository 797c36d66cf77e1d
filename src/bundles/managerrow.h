// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackinfo.h"
#include "model/stacklayout.h"

#include <QImage>
#include <QSet>
#include <QString>

/** What the manager shows of one stack, and which of its controls it offers. */
struct ManagerRow {
    /** What stands where a stopped stack's "Launch" button goes. */
    enum class OpenSlot {
        /** The stack runs: nothing. */
        nothing,
        /** The Dock still shows an older name; only a click on its tile teaches it the new one. */
        openFromDock,
        launch,
    };

    /** The bundle; it identifies the row. */
    QString path;
    QString name;
    QImage icon;
    /** "3 apps · Fan · in the Dock" */
    QString subtitle;
    /** The base app or this program's own bundle: badged, never deleted. */
    bool isMain = false;
    bool isRunning = false;
    OpenSlot openSlot = OpenSlot::launch;
    bool canEdit = false;
    bool canDelete = false;

    bool operator==(const ManagerRow &) const = default;

    /** The row of a listed stack, given the canonical paths the catalog holds pinned, waiting
     *  for the Dock to take a new name, and running. */
    static ManagerRow of(const StackInfo &info, const QSet<QString> &pinned, const QSet<QString> &renamePending,
                         const QSet<QString> &running);
    /** "1 app", else the count and " apps"; the layout's name; whether the Dock shows it. */
    static QString subtitleOf(qsizetype apps, StackLayout layout, bool pinned);
};
