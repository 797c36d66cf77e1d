// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

/** Which window the window system gives the keyboard to, asked of the window system itself
 *  rather than of Qt, which learns of changes late. */
namespace KeyboardFocus {
/** The native window has the keyboard now; false where that cannot be asked. */
bool isHeldBy(quint64 windowId);
} // namespace KeyboardFocus
