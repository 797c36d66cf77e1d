// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

struct xcb_connection_t;

/** Whether the window server blends translucent windows with what lies behind them. Without
 *  that, their clear parts show black, so shadows and soft edges are better left out. */
namespace WindowCompositing {
/** On X11 (Qt's xcb platform), whether a compositing manager runs; true on every other
 *  platform, which composes windows itself (Wayland, the offscreen platform). */
bool active();
/** Whether a compositing manager owns its selection (_NET_WM_CM_Sn) on any screen of the
 *  display behind `connection`; false when the display does not answer. */
bool managerRuns(xcb_connection_t *connection);
/** Makes active() answer `active` until called with nothing, whatever the platform. */
void overrideForTesting(std::optional<bool> active);
} // namespace WindowCompositing
