// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** One running process as the program sees it. */
struct RunningApplication {
    qint64 pid = 0;
    /** The ".app" folder whose Contents/MacOS holds the executable, as the process reports it
     *  (not canonical); empty for a bare executable. */
    QString bundlePath;
    /** CFBundleIdentifier of that bundle; empty when unknown. */
    QString bundleIdentifier;
    QString executablePath;
    /** A zombie, or a process that is exiting. */
    bool isTerminated = false;

    bool operator==(const RunningApplication &) const = default;
};
