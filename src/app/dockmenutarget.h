// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/iconsize.h"
#include "model/stacklayout.h"
#include "platform/loginitem.h"

/** What the Dock menu's actions ask of the application: its own operations and the stack
 *  store's settings. Main thread only. */
class DockMenuTarget {
public:
    virtual ~DockMenuTarget() = default;

    /** Before every action: the update follower stops waiting for the menu to go away. */
    virtual void menuActionChosen() = 0;
    /** The menu went away, chosen or not: the follower may go ahead with a waiting restart. */
    virtual void menuClosed() = 0;

    virtual void checkForUpdatesByUser() = 0;
    /** Opens every present app, the last one brought forward. */
    virtual void openAll() = 0;
    virtual void hidePanel() = 0;
    /** Asks the stack's running apps to quit. */
    virtual void quitAll() = 0;
    /** The dialog for adding apps; the panel opens where the menu was when apps are added. */
    virtual void showOpenPanel() = 0;
    virtual void newStack() = 0;
    virtual void editStack() = 0;
    virtual void presentManager() = 0;
    /** The share window, where the menu was opened. */
    virtual void share() = 0;
    /** The about window, with the welcome as its welcome callback. */
    virtual void presentAbout() = 0;

    virtual void setLayout(StackLayout layout) = 0;
    virtual void setGridColumns(int columns) = 0;
    virtual void setIconSize(IconSize size) = 0;
    virtual bool showLabels() const = 0;
    virtual void setShowLabels(bool show) = 0;
    virtual bool openAllAtLogin() const = 0;
    virtual void setOpenAllAtLogin(bool open) = 0;
    virtual LoginItem::Status loginStatus() const = 0;
    virtual void setLaunchAtLogin(bool launch) = 0;
    /** Where the user allows login items: LoginItem::openSystemSettings(). */
    virtual void openLoginItemSettings() = 0;
};
