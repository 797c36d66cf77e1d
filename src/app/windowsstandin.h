// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/** Stands in for the window that is not built yet (the manager): the call notes in the log
 *  that the window is missing, so a user's request leaves a trace instead of vanishing. */
class WindowsStandIn final {
public:
    void presentManager() const;
};
