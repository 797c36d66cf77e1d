// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/desktoppresence.h"

#include "bundles/bundleinfo.h"
#include "model/stackidentity.h"
#include "platform/desktopid.h"
#include "platform/fileicons.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace {

// Docks draw launchers up to this size.
constexpr int iconSide = 256;

} // namespace

namespace DesktopPresence {

QList<ApplicationEntry::Action> actions()
{
    return {{QStringLiteral("new-stack"), QStringLiteral("New Stack…")},
            {QStringLiteral("manage-stacks"), QStringLiteral("Manage Stacks…")}};
}

bool write(const QString &bundle, const QVariantMap &info, Icon icon)
{
    const QString desktopId = DesktopId::fromBundleIdentifier(info.value(QStringLiteral("CFBundleIdentifier")).toString());
    const ApplicationEntry entry(desktopId);
    const QString iconFile = entry.iconPath();
    bool written = true;
    if (!iconFile.isEmpty() && (icon == Icon::fromBundle || !QFileInfo::exists(iconFile))) {
        // The bundle's icon file holds this size already: copied as it is, it costs a create or
        // an edit no decoding and encoding.
        const std::optional<QByteArray> stored = FileIcons::storedPng(bundle, iconSide);
        written = stored ? entry.writeIcon(*stored) : entry.writeIcon(FileIcons::icon(bundle, iconSide / FileIcons::pointSize));
    }
    return ApplicationEntry::write({desktopId, StackIdentity::nameIn(info),
                                    Paths::join(bundle, QStringLiteral("Contents/MacOS/Umbel")), iconFile, actions()})
        && written;
}

bool write(const QString &bundle, Icon icon)
{
    const auto info = BundleInfo::read(bundle);
    return info && write(bundle, *info, icon);
}

void remove(const QString &bundleIdentifier)
{
    ApplicationEntry(DesktopId::fromBundleIdentifier(bundleIdentifier)).remove();
}

} // namespace DesktopPresence
