// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fullscreenwatchx11.h"

#include "platform/log.h"
#include "platform/screenplane.h"
#include "platform/xcbreply.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <unistd.h>

namespace {

using Xcb::take;

/** More states than the hints define. */
constexpr std::uint32_t maxStates = 64;

/** The 32-bit values of a property; none when it is missing or of another format. */
std::span<const std::uint32_t> values(const xcb_get_property_reply_t &reply)
{
    if (reply.format != 32)
        return {};
    return {static_cast<const std::uint32_t *>(xcb_get_property_value(&reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(&reply)) / sizeof(std::uint32_t)};
}

/** Whether `window` is one of Qt's own; they are on this display when Qt runs on X11. */
bool isQtWindow(xcb_window_t window)
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    // Asking a window without a native one for its identifier would make one.
    return std::any_of(windows.begin(), windows.end(),
                       [window](const QWindow *each) { return each->handle() && each->winId() == window; });
}

} // namespace

struct FullScreenWatchX11::State {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t fullScreen = XCB_ATOM_NONE;
    xcb_atom_t wmPid = XCB_ATOM_NONE;
    /** The window whose property changes come besides the root's: the active one. */
    xcb_window_t watched = XCB_WINDOW_NONE;
    bool broken = false;

    State() = default;
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    ~State()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    /** The active window, XCB_WINDOW_NONE when there is none; nothing when the display does
     *  not answer. */
    std::optional<xcb_window_t> active() const
    {
        xcb_generic_error_t *error = nullptr;
        const auto reply = take(xcb_get_property_reply(connection,
                                                       xcb_get_property(connection, 0, root, activeWindow,
                                                                        XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
                                                       &error),
                                error);
        if (!reply)
            return std::nullopt;
        const std::span<const std::uint32_t> windows = values(*reply);
        return windows.empty() ? xcb_window_t(XCB_WINDOW_NONE) : windows.front();
    }

    /** Has the property changes of `window` come instead of those of the one before. */
    void watch(xcb_window_t window)
    {
        if (window == root)
            window = XCB_WINDOW_NONE;
        if (window == watched)
            return;
        // A window that has gone meanwhile answers with an error event, which drain() passes.
        const std::uint32_t nothing = XCB_EVENT_MASK_NO_EVENT;
        if (watched != XCB_WINDOW_NONE)
            xcb_change_window_attributes(connection, watched, XCB_CW_EVENT_MASK, &nothing);
        const std::uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
        if (window != XCB_WINDOW_NONE)
            xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &propertyChanges);
        watched = window;
        xcb_flush(connection);
    }
};

std::unique_ptr<FullScreenWatchX11> FullScreenWatchX11::connectToDisplay(const Screens &screens)
{
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    return adopt(connection, screen, screens);
}

std::unique_ptr<FullScreenWatchX11> FullScreenWatchX11::adopt(xcb_connection_t *connection, int screen,
                                                              const Screens &screens)
{
    auto state = std::make_unique<State>();
    state->connection = connection;
    if (!connection || xcb_connection_has_error(connection) || screen < 0)
        return nullptr;
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int skipped = 0; skipped < screen && roots.rem; ++skipped)
        xcb_screen_next(&roots);
    if (!roots.rem)
        return nullptr;
    state->root = roots.data->root;

    constexpr std::array<const char *, 4> names{"_NET_ACTIVE_WINDOW", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN",
                                                "_NET_WM_PID"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, names.size()> atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        xcb_generic_error_t *error = nullptr;
        const auto reply = take(xcb_intern_atom_reply(connection, cookies[i], &error), error);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    if (std::find(atoms.begin(), atoms.end(), xcb_atom_t(XCB_ATOM_NONE)) != atoms.end())
        return nullptr;
    state->activeWindow = atoms[0];
    state->wmState = atoms[1];
    state->fullScreen = atoms[2];
    state->wmPid = atoms[3];
    return std::unique_ptr<FullScreenWatchX11>(new FullScreenWatchX11(std::move(state), screens));
}

FullScreenWatchX11::FullScreenWatchX11(std::unique_ptr<State> state, const Screens &screens)
    : d(std::move(state))
    , m_screens(screens)
    , m_notifier(xcb_get_file_descriptor(d->connection), QSocketNotifier::Read, this)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &FullScreenWatchX11::drain);
    // Event masks belong to each connection: this one's leaves every other client's alone.
    const std::uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(d->connection, d->root, XCB_CW_EVENT_MASK, &propertyChanges);
    d->watch(d->active().value_or(XCB_WINDOW_NONE));
    followScreens();
    drainSoon();
}

FullScreenWatchX11::~FullScreenWatchX11() = default;

std::optional<QSet<quint32>> FullScreenWatchX11::fullScreenDisplays()
{
    if (d->broken)
        return std::nullopt;
    std::optional<QSet<quint32>> answer = ask();
    drainSoon();
    return answer;
}

std::optional<QSet<quint32>> FullScreenWatchX11::ask() const
{
    const std::optional<xcb_window_t> active = d->active();
    if (!active)
        return std::nullopt;
    if (*active == XCB_WINDOW_NONE || isQtWindow(*active))
        return QSet<quint32>{};

    xcb_connection_t *connection = d->connection;
    const auto statesCookie =
        xcb_get_property(connection, 0, *active, d->wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, maxStates);
    const auto pidCookie = xcb_get_property(connection, 0, *active, d->wmPid, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    const auto geometryCookie = xcb_get_geometry(connection, *active);
    const auto originCookie = xcb_translate_coordinates(connection, *active, d->root, 0, 0);
    const auto rootCookie = xcb_get_geometry(connection, d->root);
    // Every reply is taken before anything is decided: xcb keeps untaken ones for good.
    xcb_generic_error_t *error = nullptr;
    const auto states = take(xcb_get_property_reply(connection, statesCookie, &error), error);
    error = nullptr;
    const auto pid = take(xcb_get_property_reply(connection, pidCookie, &error), error);
    error = nullptr;
    const auto geometry = take(xcb_get_geometry_reply(connection, geometryCookie, &error), error);
    error = nullptr;
    const auto origin = take(xcb_translate_coordinates_reply(connection, originCookie, &error), error);
    error = nullptr;
    const auto rootGeometry = take(xcb_get_geometry_reply(connection, rootCookie, &error), error);
    if (xcb_connection_has_error(connection))
        return std::nullopt;
    // The active window may have gone meanwhile; the window manager names the next one.
    if (!states || !pid || !geometry || !origin || !rootGeometry)
        return QSet<quint32>{};

    const std::span<const std::uint32_t> stateAtoms = values(*states);
    if (std::find(stateAtoms.begin(), stateAtoms.end(), d->fullScreen) == stateAtoms.end())
        return QSet<quint32>{};
    const std::span<const std::uint32_t> owner = values(*pid);
    if (!owner.empty() && owner.front() == static_cast<std::uint32_t>(::getpid()))
        return QSet<quint32>{};
    const ScreenPlane plane = ScreenPlane::ofX11Root(QSizeF(rootGeometry->width, rootGeometry->height));
    const QPointF centre =
        plane.fromDevice(QRectF(origin->dst_x, origin->dst_y, geometry->width, geometry->height)).center();
    for (const Screens::Screen &screen : m_screens.all()) {
        if (Screens::contains(screen.frame, centre))
            return QSet<quint32>{screen.displayID};
    }
    return QSet<quint32>{};
}

void FullScreenWatchX11::drain()
{
    m_drainPosted = false;
    if (d->broken)
        return;
    bool changed = false;
    for (;;) {
        bool activeMoved = false;
        while (const Xcb::Reply<xcb_generic_event_t> event{xcb_poll_for_event(d->connection)}) {
            // Errors of requests about windows that have gone meanwhile come here too; they
            // need nothing. Sent events carry a flag in the top bit.
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
            if (change->window == d->root && change->atom == d->activeWindow)
                activeMoved = true;
            else if (change->window == d->watched && change->atom == d->wmState)
                changed = true;
        }
        if (xcb_connection_has_error(d->connection)) {
            stopAfterBreak();
            return;
        }
        if (!activeMoved)
            break;
        changed = true;
        // Reading the new active window may queue more events: round again.
        d->watch(d->active().value_or(XCB_WINDOW_NONE));
    }
    if (changed)
        Q_EMIT activeWindowChanged();
}

void FullScreenWatchX11::drainSoon()
{
    if (m_drainPosted)
        return;
    m_drainPosted = true;
    QMetaObject::invokeMethod(this, &FullScreenWatchX11::drain, Qt::QueuedConnection);
}

void FullScreenWatchX11::stopAfterBreak()
{
    d->broken = true;
    // A broken connection's socket stays readable: left on, the notifier would fire for ever.
    m_notifier.setEnabled(false);
    Log::note(QStringLiteral("full screen: the X display connection broke, the active window is no longer followed"));
}
