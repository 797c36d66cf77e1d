// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <sys/types.h>

/** What /proc/<pid>/status tells of a process before it is counted as someone's or signalled. */
struct ProcessStatus {
    qint64 parentPid = 0;
    /** The real user, the one the process runs for; -1 when unknown. */
    qint64 realUser = -1;
    /** A zombie or dead process, one that is gone, or one whose state cannot be read. */
    bool exited = true;

    /** Alive and running for `user`. */
    bool runsFor(uid_t user) const { return !exited && realUser == static_cast<qint64>(user); }

    /** The status of <procRoot>/<pid> as it is now. */
    static ProcessStatus read(const QString &procRoot, qint64 pid);
    /** The same from the text of a status file. */
    static ProcessStatus parse(const char *text, qsizetype length);

    bool operator==(const ProcessStatus &) const = default;
};
