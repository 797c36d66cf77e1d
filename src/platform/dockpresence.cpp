// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dockpresence.h"

#include "platform/desktopdocks.h"
#include "platform/windowserver.h"

#include <algorithm>

namespace DockPresence {

// Looks for a known running dock first and goes through the windows only when there is none; a
// single window of the dock kind is then enough.
bool found(const WindowServer &windows)
{
    if (!DesktopDocks::running().isEmpty())
        return true;
    const QList<WindowServer::Window> shown = windows.windows();
    return std::any_of(shown.cbegin(), shown.cend(),
                       [](const WindowServer::Window &window) { return window.kind == WindowServer::Kind::dock; });
}

} // namespace DockPresence
