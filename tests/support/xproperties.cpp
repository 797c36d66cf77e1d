// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/xproperties.h"

#include <cstdlib>
#include <cstring>

namespace XProperties {

// Reads and writes X window properties by name over XCB. has and set first turn the name into an
// atom through atom, which makes its own round trip to the server, and windowManagerRuns is has
// asked of the root window.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // XCB hands the reply over to the caller to free; after a failed request it is null, which
    // free accepts.
    std::free(reply);
    return result;
}

bool has(xcb_connection_t *connection, xcb_window_t window, const char *name)
{
    // A length of one 32-bit unit is enough, since only the reply's type is read: a missing
    // property answers with type XCB_ATOM_NONE.
    const auto cookie = xcb_get_property(connection, 0, window, atom(connection, name), XCB_ATOM_ANY, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    const bool found = reply && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return found;
}

void set(xcb_connection_t *connection, xcb_window_t window, const char *name, xcb_atom_t type, std::uint32_t value)
{
    // The change is only queued here, so the caller must flush the connection or await a reply
    // before relying on it.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, name), type, 32, 1, &value);
}

bool windowManagerRuns(xcb_connection_t *connection, const xcb_screen_t &screen)
{
    return has(connection, screen.root, "_NET_SUPPORTING_WM_CHECK");
}

} // namespace XProperties
