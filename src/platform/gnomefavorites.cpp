// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gnomefavorites.h"

#include "platform/applicationentry.h"
#include "platform/gsettingslist.h"
#include "platform/toolerror.h"

namespace {

// Pinning edits one list setting: each call reads the stored list afresh, and a change writes the
// whole list back, so other favourites keep their order. Ids lose the suffix when listed and
// regain it when looked up or stored. A failed write surfaces as the ToolError from store().
const QString suffix = QStringLiteral(".desktop");

GSettingsList favorites()
{
    return GSettingsList(QStringLiteral("org.gnome.shell"), QStringLiteral("favorite-apps"));
}

void store(const QStringList &value)
{
    if (!favorites().write(value))
        throw ToolError(QStringLiteral("GNOME Shell"), QStringLiteral("its favourites cannot be changed"));
}

} // namespace

QStringList GnomeFavorites::pinned() const
{
    QStringList ids;
    for (const QString &favorite : favorites().read().value_or(QStringList())) {
        if (!favorite.endsWith(suffix))
            continue;
        const QString id = favorite.chopped(suffix.size());
        // An id that cannot name a file in the user's applications folder is none of ours.
        if (!ApplicationEntry(id).path().isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

void GnomeFavorites::pin(const QString &desktopId) const
{
    QStringList value = favorites().read().value_or(QStringList());
    // An id already in the list is not written again, so pinning twice keeps one entry. When the
    // setting is not installed the list reads as empty here, and store() then throws.
    if (!value.contains(desktopId + suffix))
        store(value << desktopId + suffix);
}

void GnomeFavorites::unpin(const QString &desktopId) const
{
    const auto value = favorites().read();
    if (!value || !value->contains(desktopId + suffix))
        return;
    QStringList kept = *value;
    kept.removeAll(desktopId + suffix);
    store(kept);
}
