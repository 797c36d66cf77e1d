// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolparent.h"

#include <QtGlobal>

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

namespace ToolParent {

QByteArray environmentEntry()
{
    return QByteArray(variable) + '=' + QByteArray::number(::getpid());
}

void endWithParent()
{
    bool valid = false;
    const int parent = qEnvironmentVariableIntValue(variable, &valid);
    // Whatever this tool starts in turn has a parent of its own.
    qunsetenv(variable);
    if (!valid || parent <= 0)
        return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before the line above: then no signal is coming.
    if (::getppid() != parent)
        std::_Exit(EXIT_FAILURE);
}

} // namespace ToolParent
