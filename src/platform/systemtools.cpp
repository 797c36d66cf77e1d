// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/systemtools.h"

#include "platform/mainbundle.h"

namespace SystemTools {

// Finds each helper program by passing its fixed name to MainBundle::helper(), whose answer is
// returned unchanged.
QString codesign()
{
    return MainBundle::helper(QStringLiteral("codesign"));
}

QString iconutil()
{
    return MainBundle::helper(QStringLiteral("iconutil"));
}

QString open()
{
    return MainBundle::helper(QStringLiteral("open"));
}

} // namespace SystemTools
