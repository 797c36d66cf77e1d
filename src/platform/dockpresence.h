// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class WindowServer;

/** Whether the desktop shows a dock that takes the application's launcher: then the launcher
 *  carries the Dock tile's badge and menu, and no tray icon stands in for it. */
namespace DockPresence {

/** True when one of DesktopDocks runs in this session or a window of the dock type is on
 *  screen (a dock the program does not know by name). */
bool found(const WindowServer &windows);

} // namespace DockPresence
