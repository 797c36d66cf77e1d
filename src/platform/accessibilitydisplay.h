// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/** The system's display settings for accessibility, read afresh on every call from the global
 *  preference domain; false when unset. */
namespace AccessibilityDisplay {
/** Skip every animation. */
bool reduceMotion();
/** Draw borders stronger. */
bool increaseContrast();
} // namespace AccessibilityDisplay
