// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/fullscreenwatch.h"
#include "platform/screens.h"

#include <QSocketNotifier>

#include <memory>

struct xcb_connection_t;

/** The full-screen watch of an X11 display, through the EWMH hints. The active window is the
 *  root's _NET_ACTIVE_WINDOW; it looks full screen when its _NET_WM_STATE holds
 *  _NET_WM_STATE_FULLSCREEN, it is not this process's (neither one of Qt's windows nor one
 *  whose _NET_WM_PID is this process) and the centre of its frame lies on a screen, whose
 *  display is then the one that looks full screen. Property changes of the root and of the
 *  active window come as events on a connection of the watch's own, read as they arrive. */
class FullScreenWatchX11 final : public FullScreenWatch {
    Q_OBJECT

public:
    /** Connects to the display $DISPLAY names; nullptr when it cannot be reached. */
    static std::unique_ptr<FullScreenWatchX11> connectToDisplay(const Screens &screens = Screens::system());
    /** Takes over `connection` to the display's screen number `screen`; nullptr, with the
     *  connection closed, when it has failed or the display does not answer. */
    static std::unique_ptr<FullScreenWatchX11> adopt(xcb_connection_t *connection, int screen, const Screens &screens);
    ~FullScreenWatchX11() override;
    Q_DISABLE_COPY_MOVE(FullScreenWatchX11)

    /** Nothing once the connection has broken; that is logged once. */
    std::optional<QSet<quint32>> fullScreenDisplays() override;

private:
    struct State;
    FullScreenWatchX11(std::unique_ptr<State> state, const Screens &screens);

    std::optional<QSet<quint32>> ask() const;
    /** Handles every event that has arrived, follows the active window and tells when the
     *  answer may have changed. */
    void drain();
    /** Drains from the event loop: waiting for a reply may have moved events into xcb's
     *  queue, which the socket no longer announces. */
    void drainSoon();
    void stopAfterBreak();

    std::unique_ptr<State> d;
    const Screens &m_screens;
    /** A child, so that it can be found; it goes before the connection closes. */
    QSocketNotifier m_notifier;
    bool m_drainPosted = false;
};
