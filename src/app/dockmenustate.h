// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/dockedge.h"
#include "model/iconsize.h"
#include "model/stacklayout.h"
#include "platform/loginitem.h"

#include <QString>

#include <optional>

class StackStore;

/** Everything the Dock menu depends on, taken at the moment the menu is made. */
struct DockMenuState {
    /** The bundle was renamed but could not be rewritten: the process only waits to quit. */
    bool bundleFrozen = false;
    /** The version of the update on offer, if any. */
    std::optional<QString> updateVersion;
    qsizetype entryCount = 0;
    /** The entries not marked missing. */
    qsizetype presentEntryCount = 0;
    bool anyRunning = false;
    StackLayout layout = StackLayout::grid;
    StackLayout effectiveLayout = StackLayout::grid;
    int gridColumns = 3;
    IconSize iconSize = IconSize::medium;
    bool showLabels = true;
    bool openAllAtLogin = false;
    LoginItem::Status loginStatus = LoginItem::Status::notRegistered;
    DockEdge dockEdge = DockEdge::bottom;
    /** The most apps a fan holds now. */
    int fanLimit = 1;
    /** This process may rewrite its own bundle (it is ad-hoc signed). */
    bool canEditSelf = false;

    bool operator==(const DockMenuState &other) const = default;

    /** The store's part, with the Dock's edge. Reads the login status again first; the entries
     *  and the fan's height are taken as they stand, so the caller refreshes the store and
     *  sets its fan height before. The process's own fields keep their defaults. */
    static DockMenuState fromStore(StackStore &store);
};
