// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktopappinfo.h"

#include <QString>

/** One application desktop menus show: a desktop entry that could join a stack. */
struct InstalledApp {
    /** Its desktop id, the form StackStore::add takes. */
    QString id;
    /** The entry file that id finds. */
    QString path;
    DesktopAppInfo info;

    bool operator==(const InstalledApp &) const = default;
};
