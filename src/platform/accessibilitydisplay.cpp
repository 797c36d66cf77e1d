// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/accessibilitydisplay.h"

#include "platform/defaults.h"

namespace {
// Funnels both questions through one lookup in NSGlobalDomain; the Defaults object lives for that
// call alone, so nothing is kept between calls.
bool globalFlag(const QString &key)
{
    return Defaults(QStringLiteral("NSGlobalDomain")).boolean(key);
}
} // namespace

namespace AccessibilityDisplay {

bool reduceMotion()
{
    return globalFlag(QStringLiteral("reduceMotion"));
}

bool increaseContrast()
{
    return globalFlag(QStringLiteral("increaseContrast"));
}

} // namespace AccessibilityDisplay
