// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

/** The question the manager asks before a stack goes to the Trash. A pinned stack offers to
 *  take its Dock tile away too; every choice but "Cancel" deletes. */
struct DeleteConfirmation {
    struct Choice {
        QString label;
        bool removeFromDock = false;

        bool operator==(const Choice &) const = default;
    };

    QString title;
    QString message;
    /** The choices that delete, in the order they are offered. */
    QList<Choice> choices;

    bool operator==(const DeleteConfirmation &) const = default;

    static inline const QString cancel = QStringLiteral("Cancel");

    static DeleteConfirmation of(const QString &name, bool pinned);
};
