// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dockclick.h"

#include "dock/dockanchor.h"
#include "dock/dockgeometry.h"
#include "model/dockedge.h"
#include "platform/applicationentry.h"
#include "platform/dockpreferences.h"
#include "platform/log.h"
#include "platform/pointer.h"
#include "platform/processtable.h"

#include <QGuiApplication>
#include <QUrl>

namespace DockClick {

// Tells whether a launch request came from the dock and where the panel should stand for it. The
// sender's process id becomes a name, matched exactly against this list and the names in the Dock
// preferences; the pointer lying in the dock's strip is the second sign. The anchor uses the
// launcher's place when the dock gives one and otherwise the same pointer position.
QStringList knownDocks()
{
    return {QStringLiteral("plank"), QStringLiteral("gnome-shell"), QStringLiteral("plasmashell"),
            QStringLiteral("latte-dock"), QStringLiteral("cairo-dock")};
}

std::optional<QString> senderName(const LaunchRequest &request)
{
    if (!request.senderPid || *request.senderPid <= 0)
        return std::nullopt;
    const QString name = ProcessTable::name(*request.senderPid);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

namespace {
bool isDock(const std::optional<QString> &name)
{
    // An unknown sender is never a dock; the preferences are asked only when the built-in list has
    // no match.
    return name && (knownDocks().contains(*name) || DockPreferences::dockProcessNames().contains(*name));
}
} // namespace

bool senderIsDock(const LaunchRequest &request)
{
    return isDock(senderName(request));
}

QPointF pointer(const LaunchRequest &request)
{
    // A point carried by the request is in device coordinates and must be converted; the live
    // location is used as it comes.
    return request.devicePointer ? Pointer::fromDevice(*request.devicePointer) : Pointer::location();
}

QPointF anchor(const LaunchRequest &request)
{
    const QString entry = ApplicationEntry(QGuiApplication::desktopFileName()).path();
    if (!entry.isEmpty()) {
        if (const auto docked = DockAnchor::ofLauncher(QUrl::fromLocalFile(entry).toString())) {
            // The edge is reported before the point is returned, so later readers of the current
            // edge go by what the dock said.
            DockEdges::setReported(docked->edge);
            return docked->point;
        }
    }
    return pointer(request);
}

bool isCurrentEvent(const LaunchRequest &request)
{
    const auto name = senderName(request);
    // The name is looked up once and used for both the decision and the log line.
    const bool fromDock = isDock(name);
    const bool inStrip = DockGeometry::isInDockStrip(pointer(request), DockEdges::current());
    Log::note(QStringLiteral("dock check: sender ") + name.value_or(QStringLiteral("unknown"))
              + QStringLiteral(", mouse in Dock strip ") + (inStrip ? QStringLiteral("true") : QStringLiteral("false")));
    return fromDock || inStrip;
}

} // namespace DockClick
