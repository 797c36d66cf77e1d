// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/** For a forked child about to start another program: that program must not inherit this
 *  one's blocked or ignored signals. Async-signal-safe. */
namespace ChildSignals {
void restoreDefaults();
} // namespace ChildSignals
