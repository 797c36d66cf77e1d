// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

/** Stands in for the update wiring until updates are built: no offer, no check, no follower
 *  that restarts the stack. The application calls it where the real wiring will answer. */
class UpdateWiringStandIn final {
public:
    /** The version of the update on offer; never one yet. */
    std::optional<QString> updateStateMayHaveChanged() const { return std::nullopt; }
    /** No update framework answers yet, so the command stays disabled. */
    bool canCheckForUpdates() const { return false; }
    void checkForUpdatesByUser() const {}
    /** The update controller would start once the user has seen the update notice. */
    void startIfAllowed() const {}
    /** The follower would hold a restart while the Dock menu is open. */
    void setDockMenuAwaitsSafeEvent(bool) const {}
    /** The follower would look for a quiet moment to restart into a newer build. */
    void evaluate() const {}
    /** The follower would start nothing new once the application quits. */
    void setTerminating() const {}
    /** The follower would look for a quiet moment again: a rewrite of this bundle failed. */
    void clearTerminating() const {}
};
