// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dockmenustate.h"

#include "model/stackstore.h"

#include <algorithm>

// Copies the store's settings and derived values into a plain value, so that a menu can be built
// and two states compared without the store.
DockMenuState DockMenuState::fromStore(StackStore &store)
{
    // Must come before loginStatus() is read below, or the menu could show an outdated login
    // state.
    store.refreshLaunchAtLogin();
    const QList<StackEntry> &entries = store.entries();
    DockMenuState state;
    state.entryCount = entries.size();
    // Missing entries still count in entryCount, so this is never larger.
    state.presentEntryCount = std::count_if(entries.cbegin(), entries.cend(),
                                            [](const StackEntry &entry) { return !entry.isMissing; });
    state.anyRunning = store.anyRunning();
    state.layout = store.layout();
    state.effectiveLayout = store.effectiveLayout();
    state.gridColumns = store.gridColumns();
    state.iconSize = store.iconSize();
    state.showLabels = store.showLabels();
    state.openAllAtLogin = store.openAllAtLogin();
    state.loginStatus = store.loginStatus();
    state.dockEdge = DockEdges::current();
    state.fanLimit = store.fanLimit();
    return state;
}
