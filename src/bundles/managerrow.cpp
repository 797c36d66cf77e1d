// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/managerrow.h"

namespace {
// Turns a stack's info and three sets of bundle paths (pinned, rename pending, running) into the
// values of one manager row. Membership is tested by exact path, so the sets must spell paths as
// StackInfo does.
const QString separator = QStringLiteral(" \u00B7 ");
} // namespace

ManagerRow ManagerRow::of(const StackInfo &info, const QSet<QString> &pinned, const QSet<QString> &renamePending,
                          const QSet<QString> &running)
{
    const bool isRunning = running.contains(info.path);
    // Running wins over a pending rename: a stack in both sets gets OpenSlot::nothing.
    OpenSlot slot = OpenSlot::launch;
    if (isRunning)
        slot = OpenSlot::nothing;
    else if (renamePending.contains(info.path))
        slot = OpenSlot::openFromDock;
    return {info.path,
            info.identity.name,
            info.icon,
            subtitleOf(info.appPaths.size(), info.layout, pinned.contains(info.path)),
            info.isMain,
            isRunning,
            slot,
            info.canEdit,
            !info.isMain};
}

QString ManagerRow::subtitleOf(qsizetype apps, StackLayout layout, bool pinned)
{
    // Only exactly one is singular, so an empty stack reads "0 apps".
    const QString count = apps == 1 ? QStringLiteral("1 app") : QString::number(apps) + QStringLiteral(" apps");
    return count + separator + StackLayouts::title(layout) + separator
        + (pinned ? QStringLiteral("in the Dock") : QStringLiteral("not in the Dock"));
}
