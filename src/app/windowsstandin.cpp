// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windowsstandin.h"

#include "platform/log.h"

#include <QString>

namespace {
void missing(const char *window)
{
    Log::note(QString::fromUtf8(window) + QStringLiteral(" is not built yet; nothing shown"));
}
} // namespace

void WindowsStandIn::presentManager() const { missing("the stack manager"); }
