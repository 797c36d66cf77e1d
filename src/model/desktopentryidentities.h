// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackentry.h"
#include "platform/desktopentryidentity.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

/** The identities of a stack's desktop entries as the running-app scan needs them, each entry
 *  read once for as long as its file keeps the modification date it was resolved with. Reading
 *  one means reading the file and searching PATH for its program, and the list is asked for
 *  after every change to it. */
class DesktopEntryIdentities final {
public:
    /** The identities of the desktop entries among `entries` that are not missing, in order. */
    QList<DesktopEntryIdentity> of(const QList<StackEntry> &entries);

private:
    struct Known {
        QString desktopId;
        std::optional<QDateTime> modified;
        DesktopEntryIdentity identity;
    };
    /** By the entry's path; only the entries of the last list are kept. */
    QHash<QString, Known> m_known;
};
