// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/docklaunchers.h"

#include "platform/gnomefavorites.h"
#include "platform/planklaunchers.h"
#include "platform/plasmalaunchers.h"

// Maps a dock to a newly made backend that the caller owns.
std::unique_ptr<DockLaunchers> DockLaunchers::of(DesktopDocks::Dock dock)
{
    // Without a default case, a compiler can warn when a new dock is not handled.
    switch (dock) {
    case DesktopDocks::Dock::plank:
        return std::make_unique<PlankLaunchers>();
    case DesktopDocks::Dock::gnomeShell:
        return std::make_unique<GnomeFavorites>();
    case DesktopDocks::Dock::plasma:
        return std::make_unique<PlasmaLaunchers>();
    }
    // Only a value outside the enumerators gets here.
    return std::make_unique<PlankLaunchers>();
}
