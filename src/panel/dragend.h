// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/** How a drag of a panel item ended: let go inside the keep zone, let go after dwelling
 *  outside it, or called off (Escape, or the button still down). */
enum class DragEnd { dropped, removed, cancelled };
