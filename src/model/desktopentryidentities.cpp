// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/desktopentryidentities.h"

// Turns stack entries into identities, reading an entry only when its path, desktop id or
// modification date wasn't in the previous call's table.
QList<DesktopEntryIdentity> DesktopEntryIdentities::of(const QList<StackEntry> &entries)
{
    QList<DesktopEntryIdentity> identities;
    QHash<QString, Known> known;
    for (const StackEntry &entry : entries) {
        if (!entry.isDesktopEntry() || entry.isMissing)
            continue;
        auto found = m_known.constFind(entry.path);
        // Two absent dates compare equal, so an entry without one isn't read again while its id
        // stays the same.
        if (found == m_known.constEnd() || found->desktopId != entry.desktopId || found->modified != entry.modified)
            found = m_known.insert(entry.path, {entry.desktopId, entry.modified,
                                                DesktopEntryIdentity::read(entry.path, entry.desktopId)});
        identities.append(found->identity);
        known.insert(entry.path, *found);
    }
    // Entries that left the list or went missing are forgotten here and read afresh if they
    // return.
    m_known = std::move(known);
    return identities;
}
