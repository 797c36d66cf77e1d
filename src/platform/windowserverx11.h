// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/windowserver.h"

#include <memory>

/** The window server of an X11 display, through xcb and the EWMH hints: the window
 *  manager's stacking list, or the root's children when no window manager runs; owners
 *  from _NET_WM_PID, kinds from _NET_WM_WINDOW_TYPE, alpha from _NET_WM_WINDOW_OPACITY.
 *  Only viewable windows count. Frames go from device pixels into the program's plane
 *  through ScreenPlane, with Qt's screens when Qt runs on this display. */
class WindowServerX11 final : public WindowServer {
public:
    /** Connects to the display $DISPLAY names; nullptr when it cannot be reached. */
    static std::unique_ptr<WindowServerX11> connect();
    ~WindowServerX11() override;
    WindowServerX11(const WindowServerX11 &) = delete;
    WindowServerX11 &operator=(const WindowServerX11 &) = delete;

    QList<Window> windows() const override;
    /** Sends the ICCCM WM_CHANGE_STATE request for IconicState for each window. */
    bool hideApplication(qint64 pid) const override;
    /** Sends _NET_ACTIVE_WINDOW as a pager would (source indication 2): hiding and showing
     *  an app is the user's wish, not the app's, so focus-stealing prevention must not
     *  hold it back. */
    bool activateApplication(qint64 pid) const override;

private:
    struct State;
    explicit WindowServerX11(std::unique_ptr<State> state);
    std::unique_ptr<State> d;
};
