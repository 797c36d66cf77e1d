// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyboardfocus.h"

#include "platform/xcbreply.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

// Asks the X server with a blocking round trip and compares its focus window with `windowId`.
// Without a Qt application on X11, for id 0 or after a failed request the answer is false.
bool KeyboardFocus::isHeldBy(quint64 windowId)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || windowId == 0)
        return false;
    xcb_connection_t *connection = x11->connection();
    xcb_generic_error_t *error = nullptr;
    const auto focus = Xcb::take(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), &error), error);
    return focus && focus->focus == xcb_window_t(windowId);
}
