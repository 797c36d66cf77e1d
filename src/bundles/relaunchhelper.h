// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

/** Restarts a stack after the process that asks has ended: a detached shell waits for that
 *  process, then opens the bundle through the bundle's own open helper, but only if it is
 *  the one to remove the bundle's restart token. Whoever takes the bundle over meanwhile
 *  removes the token first and so revokes the restart. */
namespace RelaunchHelper {

struct Request {
    QString bundle;
    /** For the restarted process, in order. */
    QStringList arguments;
    /** The restarted stack stays in the background. */
    bool background = false;
};

/** Creates the restart token and starts the helper, which waits until process `waitFor` has
 *  ended; true when it started. On failure it logs why and leaves no token behind. */
bool start(const Request &request, qint64 waitFor);

} // namespace RelaunchHelper
