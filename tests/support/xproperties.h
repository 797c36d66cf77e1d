// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

/** The atoms and window properties tests read and set on their own X connection. */
namespace XProperties {
/** The atom of that name, made when missing; XCB_ATOM_NONE when the display fails. */
xcb_atom_t atom(xcb_connection_t *connection, const char *name);
bool has(xcb_connection_t *connection, xcb_window_t window, const char *name);
/** Sets a property of one 32-bit value, as _NET_WM_PID or _NET_WM_WINDOW_TYPE hold. */
void set(xcb_connection_t *connection, xcb_window_t window, const char *name, xcb_atom_t type, std::uint32_t value);
/** True when a window manager has announced itself: it would move the test's windows. */
bool windowManagerRuns(xcb_connection_t *connection, const xcb_screen_t &screen);
} // namespace XProperties
