// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

/** A process of the user that belongs to a desktop entry. */
struct DesktopEntryProcess {
    /** Why the process counts as the entry's, in the order the signs are trusted. */
    enum class Sign {
        /** Its systemd scope (or service) is named after the entry's id. */
        scope,
        /** GIO started it from the entry's file (GIO_LAUNCHED_DESKTOP_FILE). */
        launchedFile,
        /** It runs the program the entry names. */
        executable,
    };

    qint64 pid = 0;
    qint64 parentPid = 0;
    Sign sign = Sign::scope;

    bool operator==(const DesktopEntryProcess &) const = default;
};
