// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/launchflag.h"

// The first argument with the prefix decides, even when its value is unknown: "--restore=x
// --restore=manager" gives nothing.
std::optional<LaunchFlag::Window> LaunchFlag::restoredWindow(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (!argument.startsWith(restorePrefix))
            continue;
        if (argument.mid(restorePrefix.size()) == QLatin1String("manager"))
            return Window::manager;
        return std::nullopt;
    }
    return std::nullopt;
}
