// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/** Memory the program freed but the allocator still keeps. */
namespace FreeMemory {
/** Hands the allocator's free memory back to the system, so an idle process stays small
 *  after a burst of work (drawing icons, showing the panel). */
void giveBack();
} // namespace FreeMemory
