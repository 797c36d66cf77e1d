// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/relaunchhelper.h"

#include "model/stacklock.h"
#include "platform/applicationlauncher.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace {

// $1 the process to outlive, $2 the bundle, $3 the restart token, $4 the open helper, then the
// restarted process's arguments. A zombie has ended too: its parent may be slow to reap it.
// Plain `rm` fails when someone else removed the token first, so only one side ever decides.
QString script(bool background)
{
    return QStringLiteral(
               "pid=$1 bundle=$2 token=$3 open=$4; shift 4\n"
               "while kill -0 \"$pid\" 2>/dev/null && [ \"$(sed 's/.*) //' /proc/\"$pid\"/stat 2>/dev/null | cut -c1)\" != Z ]; do\n"
               "    sleep 0.1\n"
               "done\n"
               "if [ -e \"$token\" ] && rm \"$token\" 2>/dev/null; then\n"
               "    \"$open\" %1\"$bundle\" --args \"$@\" || logger -t Umbel \"relaunch of $bundle failed\"\n"
               "else\n"
               "    logger -t Umbel \"relaunch of $bundle revoked\"\n"
               "fi\n")
        .arg(background ? QStringLiteral("-g ") : QString());
}

} // namespace

namespace RelaunchHelper {

bool start(const Request &request, qint64 waitFor)
{
    if (!StackLock::createToken(request.bundle)) {
        Log::note(QStringLiteral("could not write the restart token"));
        return false;
    }
    // The helper comes from the bundle being restarted: the running bundle may be gone by then.
    const QString open = Paths::join(request.bundle, QStringLiteral("Contents/Helpers/open"));
    QStringList arguments{QStringLiteral("-c"), script(request.background), QStringLiteral("_"),
                          QString::number(waitFor), request.bundle, StackLock::tokenPath(request.bundle), open};
    arguments.append(request.arguments);
    try {
        ApplicationLauncher::startDetached(QStringLiteral("/bin/sh"), arguments);
    } catch (const Error &error) {
        Log::note(QStringLiteral("the relaunch helper did not start: ") + error.description());
        StackLock::removeToken(request.bundle);
        return false;
    }
    return true;
}

} // namespace RelaunchHelper
