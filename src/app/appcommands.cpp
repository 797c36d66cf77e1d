// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appcommands.h"

#include "app/appcommandtarget.h"

namespace AppCommands {

// Turns the application's commands into menu items and carries out a chosen one by its id. The id
// is the only link between the two halves: a command added to the list needs its own branch in
// perform, or choosing it does nothing.
QList<MenuItem> items(const AppCommandTarget &target)
{
    using MenuItems::command;
    MenuItem hide = command(QStringLiteral("Hide Umbel"), Actions::hide);
    hide.shortcut = QKeySequence(Qt::CTRL | Qt::Key_H);
    MenuItem quit = command(QStringLiteral("Quit Umbel"), Actions::quit);
    quit.shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q);
    return {
        command(QStringLiteral("About Umbel…"), Actions::about),
        command(QStringLiteral("Check for Updates…"), Actions::checkForUpdates, target.canCheckForUpdates()),
        MenuItems::separator(),
        hide,
        MenuItems::separator(),
        quit,
    };
}

bool perform(const QString &action, AppCommandTarget &target)
{
    if (action == Actions::about)
        target.showAbout();
    else if (action == Actions::checkForUpdates) {
        // Exported actions reach here without a menu that showed the command disabled.
        if (target.canCheckForUpdates())
            target.checkForUpdates();
    } else if (action == Actions::hide)
        target.hide();
    else if (action == Actions::quit)
        target.quit();
    else
        return false;
    // Also reached when a check for updates was refused: the id was known, so the caller need not
    // look elsewhere.
    return true;
}

} // namespace AppCommands
