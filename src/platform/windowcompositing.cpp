// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windowcompositing.h"

#include "platform/xcbreply.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>


namespace {
std::optional<bool> overridden;
} // namespace

namespace WindowCompositing {

bool active()
{
    if (overridden)
        return *overridden;
    // The offscreen platform answers to the X11 interface too (for its GL), but draws every
    // window into an image of its own.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && managerRuns(x11->connection());
}

bool managerRuns(xcb_connection_t *connection)
{
    if (!connection || xcb_connection_has_error(connection))
        return false;
    const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
    for (int screen = 0; screen < screens; ++screen) {
        // The selection a compositing manager takes for the screen it composes (EWMH).
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        const Xcb::Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()),
            nullptr));
        if (!atom || atom->atom == XCB_ATOM_NONE)
            continue;
        const Xcb::Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
        if (owner && owner->owner != XCB_WINDOW_NONE)
            return true;
    }
    return false;
}

void overrideForTesting(std::optional<bool> active)
{
    overridden = active;
}

} // namespace WindowCompositing
