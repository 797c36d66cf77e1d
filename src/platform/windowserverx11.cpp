// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windowserverx11.h"

#include "platform/processtable.h"
#include "platform/screenplane.h"
#include "platform/xcbreply.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Xcb::take;

} // namespace

// The connection and the atoms that every query shares. connect() fills it step by step, and the
// destructor copes with a half-filled one, so an early return there releases just what was
// acquired.
struct WindowServerX11::State {
    xcb_connection_t *connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;
    int screen = 0;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t opacity = XCB_ATOM_NONE;
    xcb_atom_t changeState = XCB_ATOM_NONE;

    State() = default;
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    ~State()
    {
        // The EWMH data is wiped only after a successful setup, and before the connection it
        // refers to is closed.
        if (ewmhReady)
            xcb_ewmh_connection_wipe(&ewmh);
        // xcb wants a connection released even when connecting failed, so the error state is not
        // checked here.
        if (connection)
            xcb_disconnect(connection);
    }

    struct Placed {
        xcb_window_t id;
        QRectF frame;
    };

    /** The top-level windows from the bottom of the stack to its top. */
    std::vector<xcb_window_t> stacking()
    {
        std::vector<xcb_window_t> windows;
        xcb_ewmh_get_windows_reply_t clients;
        xcb_generic_error_t *error = nullptr;
        // This list is kept by the window manager on the root window, already in bottom-to-top
        // order.
        if (xcb_ewmh_get_client_list_stacking_reply(&ewmh, xcb_ewmh_get_client_list_stacking(&ewmh, screen), &clients,
                                                    &error)) {
            // The ids are copied out because `clients` points into the reply, which the wipe
            // frees.
            windows.assign(clients.windows, clients.windows + clients.windows_len);
            xcb_ewmh_get_windows_reply_wipe(&clients);
        }
        std::free(error);
        if (!windows.empty())
            return windows;
        // Without a window manager there is no stacking list; the root's children are the
        // top-level windows, listed bottom to top.
        error = nullptr;
        const auto tree = take(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), &error), error);
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
        return windows;
    }

    /** The viewable windows with their frames in the program's plane, frontmost first. All
     *  requests go out before the first reply is awaited. */
    std::vector<Placed> placed()
    {
        const std::vector<xcb_window_t> order = stacking();
        const xcb_get_geometry_cookie_t rootCookie = xcb_get_geometry(connection, root);
        struct Cookies {
            xcb_get_window_attributes_cookie_t attributes;
            xcb_get_geometry_cookie_t geometry;
            xcb_translate_coordinates_cookie_t origin;
        };
        std::vector<Cookies> cookies;
        cookies.reserve(order.size());
        for (const xcb_window_t window : order) {
            // A window's own geometry is relative to its parent, which is often a frame added by
            // the window manager. Translating its corner (0, 0) to the root gives the position on
            // screen, so only width and height are used from the geometry.
            cookies.push_back({xcb_get_window_attributes(connection, window), xcb_get_geometry(connection, window),
                               xcb_translate_coordinates(connection, window, root, 0, 0)});
        }

        xcb_generic_error_t *error = nullptr;
        const auto rootGeometry = take(xcb_get_geometry_reply(connection, rootCookie, &error), error);
        // Every reply is taken even without the root's: xcb keeps untaken ones for good.
        const ScreenPlane plane =
            rootGeometry ? ScreenPlane::ofX11Root(QSizeF(rootGeometry->width, rootGeometry->height)) : ScreenPlane({});
        std::vector<Placed> result;
        for (std::size_t i = 0; i < order.size(); ++i) {
            error = nullptr;
            const auto attributes = take(xcb_get_window_attributes_reply(connection, cookies[i].attributes, &error), error);
            error = nullptr;
            const auto geometry = take(xcb_get_geometry_reply(connection, cookies[i].geometry, &error), error);
            error = nullptr;
            const auto origin = take(xcb_translate_coordinates_reply(connection, cookies[i].origin, &error), error);
            // A window may be destroyed between the listing and these requests; its replies are
            // then missing and it is skipped. The map state also drops windows that are unmapped
            // or lie inside an unmapped parent.
            if (!rootGeometry || !attributes || !geometry || !origin || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            const QRectF topDown(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
            result.push_back({order[i], plane.fromDevice(topDown)});
        }
        // The stack was walked from the bottom, so 1, 2, 3 becomes 3, 2, 1, the frontmost-first
        // order that windowAt() relies on.
        std::reverse(result.begin(), result.end());
        return result;
    }

    /** The top-level windows whose _NET_WM_PID is `pid`, from the bottom of the stack to its
     *  top, hidden ones included. */
    std::vector<xcb_window_t> owned(qint64 pid)
    {
        // _NET_WM_PID holds 32 bits, so an id outside that range cannot match. Refusing 0 also
        // keeps windows that state no process from matching, since `owner` starts at 0 below.
        if (pid <= 0 || pid > std::numeric_limits<std::uint32_t>::max())
            return {};
        const std::vector<xcb_window_t> order = stacking();
        std::vector<xcb_get_property_cookie_t> cookies;
        cookies.reserve(order.size());
        for (const xcb_window_t window : order)
            cookies.push_back(xcb_ewmh_get_wm_pid(&ewmh, window));
        std::vector<xcb_window_t> result;
        for (std::size_t i = 0; i < order.size(); ++i) {
            xcb_generic_error_t *error = nullptr;
            std::uint32_t owner = 0;
            if (xcb_ewmh_get_wm_pid_reply(&ewmh, cookies[i], &owner, &error) && owner == pid)
                result.push_back(order[i]);
            std::free(error);
        }
        return result;
    }

    // Unknown types are passed over, not treated as a result: a list of an unknown type, then
    // dock, then normal gives dock.
    WindowServer::Kind kind(const xcb_ewmh_get_atoms_reply_t &types) const
    {
        // The first type this program knows wins, as the hints ask of window managers.
        for (std::uint32_t i = 0; i < types.atoms_len; ++i) {
            const xcb_atom_t type = types.atoms[i];
            if (type == ewmh._NET_WM_WINDOW_TYPE_DOCK)
                return WindowServer::Kind::dock;
            if (type == ewmh._NET_WM_WINDOW_TYPE_DESKTOP)
                return WindowServer::Kind::desktop;
            if (type == ewmh._NET_WM_WINDOW_TYPE_NORMAL || type == ewmh._NET_WM_WINDOW_TYPE_DIALOG)
                return WindowServer::Kind::normal;
            for (const xcb_atom_t other :
                 {ewmh._NET_WM_WINDOW_TYPE_TOOLBAR, ewmh._NET_WM_WINDOW_TYPE_MENU, ewmh._NET_WM_WINDOW_TYPE_UTILITY,
                  ewmh._NET_WM_WINDOW_TYPE_SPLASH, ewmh._NET_WM_WINDOW_TYPE_DROPDOWN_MENU,
                  ewmh._NET_WM_WINDOW_TYPE_POPUP_MENU, ewmh._NET_WM_WINDOW_TYPE_TOOLTIP,
                  ewmh._NET_WM_WINDOW_TYPE_NOTIFICATION, ewmh._NET_WM_WINDOW_TYPE_COMBO, ewmh._NET_WM_WINDOW_TYPE_DND}) {
                if (type == other)
                    return WindowServer::Kind::other;
            }
        }
        // A window without a known type is an ordinary one.
        return WindowServer::Kind::normal;
    }
};

// Answers null when no display can be reached or its setup is incomplete, which makes choose()
// fall back to the server that answers nothing.
std::unique_ptr<WindowServerX11> WindowServerX11::connect()
{
    auto state = std::make_unique<State>();
    // With no name given, xcb reads DISPLAY and stores the screen number found there: ":0.1" gives
    // 1. It returns an object even on failure, so the error has to be asked for separately.
    state->connection = xcb_connect(nullptr, &state->screen);
    if (xcb_connection_has_error(state->connection))
        return nullptr;
    // All atom requests are sent before the first reply is awaited, which saves a round trip for
    // each.
    xcb_intern_atom_cookie_t *atoms = xcb_ewmh_init_atoms(state->connection, &state->ewmh);
    constexpr char opacityName[] = "_NET_WM_WINDOW_OPACITY";
    // sizeof counts the terminating zero, which is not part of an atom's name: 23 bytes here, 22
    // sent. The 0 before it has the server create the atom when it does not exist yet.
    const xcb_intern_atom_cookie_t opacityCookie =
        xcb_intern_atom(state->connection, 0, sizeof opacityName - 1, opacityName);
    constexpr char changeStateName[] = "WM_CHANGE_STATE";
    const xcb_intern_atom_cookie_t changeStateCookie =
        xcb_intern_atom(state->connection, 0, sizeof changeStateName - 1, changeStateName);
    xcb_generic_error_t *error = nullptr;
    state->ewmhReady = xcb_ewmh_init_atoms_replies(&state->ewmh, atoms, &error);
    std::free(error);
    error = nullptr;
    const auto opacity = take(xcb_intern_atom_reply(state->connection, opacityCookie, &error), error);
    error = nullptr;
    const auto changeState = take(xcb_intern_atom_reply(state->connection, changeStateCookie, &error), error);
    // The screen number comes from the display name, so it is checked against the screens the
    // server has before it indexes them below.
    if (!state->ewmhReady || !opacity || !changeState || state->screen < 0 ||
        state->screen >= state->ewmh.nb_screens)
        return nullptr;
    state->opacity = opacity->atom;
    state->changeState = changeState->atom;
    state->root = state->ewmh.screens[state->screen]->root;
    return std::unique_ptr<WindowServerX11>(new WindowServerX11(std::move(state)));
}

WindowServerX11::WindowServerX11(std::unique_ptr<State> state)
    : d(std::move(state))
{
}

// Defined here because destroying the unique_ptr needs the complete State.
WindowServerX11::~WindowServerX11() = default;

QList<WindowServer::Window> WindowServerX11::windows() const
{
    // Only viewable windows reach the second batch of requests, so no properties are fetched for
    // hidden ones.
    const std::vector<State::Placed> placed = d->placed();
    auto *ewmh = &d->ewmh;
    struct Cookies {
        xcb_get_property_cookie_t pid;
        xcb_get_property_cookie_t type;
        xcb_get_property_cookie_t opacity;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(placed.size());
    for (const State::Placed &window : placed) {
        // The last two numbers ask for one 32-bit unit from the start of the property.
        cookies.push_back({xcb_ewmh_get_wm_pid(ewmh, window.id), xcb_ewmh_get_wm_window_type(ewmh, window.id),
                           xcb_get_property(d->connection, 0, window.id, d->opacity, XCB_ATOM_CARDINAL, 0, 1)});
    }

    QList<Window> result;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        Window window;
        window.id = placed[i].id;
        window.frame = placed[i].frame;

        xcb_generic_error_t *error = nullptr;
        std::uint32_t pid = 0;
        // A missing property or a zero id leaves the defaults, 0 and an empty name, which stand
        // for an unknown owner.
        if (xcb_ewmh_get_wm_pid_reply(ewmh, cookies[i].pid, &pid, &error) && pid > 0) {
            window.pid = pid;
            window.ownerName = ProcessTable::name(pid);
        }
        std::free(error);

        error = nullptr;
        xcb_ewmh_get_atoms_reply_t types;
        if (xcb_ewmh_get_wm_window_type_reply(ewmh, cookies[i].type, &types, &error)) {
            // The types are read before the wipe, which frees the reply they lie in. A window that
            // states no type keeps the default, normal.
            window.kind = d->kind(types);
            xcb_ewmh_get_atoms_reply_wipe(&types);
        }
        std::free(error);

        error = nullptr;
        const auto opacity = take(xcb_get_property_reply(d->connection, cookies[i].opacity, &error), error);
        // Any client can write this property in any shape, so format and size are checked before
        // four bytes are copied. A window without it stays opaque.
        if (opacity && opacity->format == 32 && xcb_get_property_value_length(opacity.get()) >= 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, xcb_get_property_value(opacity.get()), sizeof value);
            // The full 32-bit range maps to 0 to 1: 0xffffffff gives 1, and 0x7fffffff just under
            // 0.5.
            window.alpha = double(value) / 0xffffffffu;
        }
        result.append(window);
    }
    return result;
}

bool WindowServerX11::hideApplication(qint64 pid) const
{
    // ICCCM 4.1.4: the window manager iconifies a client that asks this of the root.
    constexpr std::uint32_t iconicState = 3;
    const std::vector<xcb_window_t> windows = d->owned(pid);
    for (const xcb_window_t window : windows) {
        // Zeroed first, so that the four data words not set below go out as 0.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = d->changeState;
        message.data.data32[0] = iconicState;
        // The message names the client's window but goes to the root with the substructure masks,
        // which is how it reaches the window manager and not the client.
        xcb_send_event(d->connection, 0, d->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
    }
    // No reply is awaited here, so without the flush the messages could stay in xcb's buffer. The
    // result tells only that there were windows to ask for, not that they were iconified.
    xcb_flush(d->connection);
    return !windows.empty();
}

bool WindowServerX11::activateApplication(qint64 pid) const
{
    const std::vector<xcb_window_t> windows = d->owned(pid);
    if (windows.empty())
        return false;
    // owned() lists from the bottom up, so the last entry is the topmost window: of 5 and 9, it is
    // 9. The source type marks the request as coming from a pager-like tool acting for the user,
    // not from the application itself.
    xcb_ewmh_request_change_active_window(&d->ewmh, d->screen, windows.back(), XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          XCB_CURRENT_TIME, XCB_WINDOW_NONE);
    // As in hideApplication(), the request has no reply, so it must be pushed out; true means it
    // was sent, not that the window manager followed it.
    xcb_flush(d->connection);
    return true;
}
