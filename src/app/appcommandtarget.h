// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/** What the application's own commands ask of the application. Main thread only. */
class AppCommandTarget {
public:
    virtual ~AppCommandTarget() = default;

    virtual void showAbout() = 0;
    /** Whether a check for updates can start now; asked each time the commands are made and
     *  again when the command is chosen. */
    virtual bool canCheckForUpdates() const = 0;
    virtual void checkForUpdates() = 0;
    /** Hides the application's windows. */
    virtual void hide() = 0;
    virtual void quit() = 0;
};
