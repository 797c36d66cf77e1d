// SPDX-License-Identifier: GPL-3.0-or-later
#include "dock/dockgeometry.h"
#include "platform/windowserverx11.h"
#include "support/capturinglog.h"
#include "support/testhome.h"
#include "support/xproperties.h"

#include <QDeadlineTimer>
#include <QFile>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unistd.h>

namespace {

/** Real windows on the test's X display. It must run no window manager (xvfb-run starts
 *  none), so the windows keep the places they are given. Cases run side by side on one
 *  display, so each keeps to its own columns. */
class X11Windows : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X display";
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection))
            GTEST_SKIP() << "the X display cannot be reached";
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        if (XProperties::windowManagerRuns(connection, *screen))
            GTEST_SKIP() << "a window manager would move the test windows";
        server = WindowServerX11::connect();
        ASSERT_TRUE(server);
    }

    void TearDown() override
    {
        if (connection) {
            for (const xcb_window_t window : made)
                xcb_destroy_window(connection, window);
            xcb_disconnect(connection);
        }
        TestHome::TearDown();
    }

    xcb_atom_t atom(const char *name) { return XProperties::atom(connection, name); }

    void setCardinal(xcb_window_t window, const char *name, xcb_atom_t type, uint32_t value)
    {
        XProperties::set(connection, window, name, type, value);
    }

    /** A window at `topDown` in root coordinates (y downwards), above every earlier one. */
    xcb_window_t makeWindow(const QRect &topDown, const char *type = nullptr, bool mapped = true)
    {
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(topDown.x()),
                          static_cast<int16_t>(topDown.y()), static_cast<uint16_t>(topDown.width()),
                          static_cast<uint16_t>(topDown.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        setCardinal(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, static_cast<uint32_t>(::getpid()));
        if (type)
            setCardinal(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, atom(type));
        if (mapped)
            xcb_map_window(connection, window);
        made.push_back(window);
        sync();
        return window;
    }

    /** Returns once the display has handled every request sent so far. */
    void sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    /** A Dock window standing `depth` pt on the bottom edge of the display. */
    xcb_window_t makeDock(int x, int width, int depth)
    {
        return makeWindow(QRect(x, rootHeight() - depth, width, depth), "_NET_WM_WINDOW_TYPE_DOCK");
    }

    int rootHeight() const { return screen->height_in_pixels; }

    const WindowServer::Window *find(const QList<WindowServer::Window> &windows, xcb_window_t id)
    {
        for (const WindowServer::Window &window : windows) {
            if (window.id == id)
                return &window;
        }
        return nullptr;
    }

    struct Message {
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_atom_t type = XCB_ATOM_NONE;
        std::array<uint32_t, 3> data{};

        bool operator==(const Message &) const = default;
    };

    /** From now on, client messages sent to the root reach this connection. Only
     *  SubstructureNotify: selecting SubstructureRedirect would make the test a window
     *  manager and hold back the maps of the cases running beside it. */
    void listenOnRoot()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        sync();
    }

    /** The 32-bit client messages about this case's windows, in the order sent, until
     *  `last` arrives or a generous deadline passes. */
    std::vector<Message> messagesThrough(const Message &last)
    {
        std::vector<Message> result;
        const QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired() && (result.empty() || result.back() != last)) {
            xcb_generic_event_t *event = xcb_poll_for_event(connection);
            if (!event) {
                sync();
                continue;
            }
            // Sent events carry a flag in the top bit.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
                if (message->format == 32 && std::find(made.begin(), made.end(), message->window) != made.end()) {
                    result.push_back({message->window, message->type,
                                      {message->data.data32[0], message->data.data32[1], message->data.data32[2]}});
                }
            }
            std::free(event);
        }
        return result;
    }

    /** The ICCCM request to iconify `window`. */
    Message iconify(xcb_window_t window) { return {window, atom("WM_CHANGE_STATE"), {3, 0, 0}}; }
    /** The EWMH request to activate `window`, as a pager asks it. */
    Message activate(xcb_window_t window) { return {window, atom("_NET_ACTIVE_WINDOW"), {2, 0, 0}}; }

    xcb_connection_t *connection = nullptr;
    xcb_screen_t *screen = nullptr;
    std::vector<xcb_window_t> made;
    std::unique_ptr<WindowServerX11> server;
};

TEST_F(X11Windows, ListsViewableWindowsWithOwnerKindFrameAndAlpha)
{
    const xcb_window_t dock = makeDock(0, 200, 75);
    setCardinal(dock, "_NET_WM_WINDOW_OPACITY", XCB_ATOM_CARDINAL, 0x80000000u);
    const xcb_window_t normal = makeWindow(QRect(50, 100, 100, 80));
    const xcb_window_t menu = makeWindow(QRect(60, 120, 30, 30), "_NET_WM_WINDOW_TYPE_POPUP_MENU");
    const xcb_window_t hidden = makeWindow(QRect(0, 0, 50, 50), "_NET_WM_WINDOW_TYPE_DOCK", false);
    sync();

    const QList<WindowServer::Window> windows = server->windows();
    const WindowServer::Window *dockWindow = find(windows, dock);
    ASSERT_NE(dockWindow, nullptr);
    EXPECT_EQ(dockWindow->kind, WindowServer::Kind::dock);
    EXPECT_EQ(dockWindow->pid, ::getpid());
    QFile comm(QStringLiteral("/proc/self/comm"));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    EXPECT_EQ(dockWindow->ownerName, QString::fromUtf8(comm.readAll()).trimmed());
    EXPECT_EQ(dockWindow->frame, QRectF(0, 0, 200, 75));
    EXPECT_NEAR(dockWindow->alpha, 0.5, 0.001);

    const WindowServer::Window *normalWindow = find(windows, normal);
    ASSERT_NE(normalWindow, nullptr);
    EXPECT_EQ(normalWindow->kind, WindowServer::Kind::normal);
    EXPECT_EQ(normalWindow->frame, QRectF(50, rootHeight() - 180, 100, 80));
    EXPECT_EQ(normalWindow->alpha, 1);
    ASSERT_NE(find(windows, menu), nullptr);
    EXPECT_EQ(find(windows, menu)->kind, WindowServer::Kind::other);
    EXPECT_EQ(find(windows, hidden), nullptr);

    // Frontmost first.
    EXPECT_LT(find(windows, menu) - windows.data(), find(windows, normal) - windows.data());
    EXPECT_LT(find(windows, normal) - windows.data(), find(windows, dock) - windows.data());
}

TEST_F(X11Windows, WindowAtAnswersTheFrontmostWindowUnderThePoint)
{
    const xcb_window_t dock = makeDock(200, 150, 75);
    const xcb_window_t above = makeWindow(QRect(250, rootHeight() - 40, 50, 40));

    const QList<WindowServer::Window> windows = server->windows();
    const auto at = [&](const QPointF &point) { return WindowServer::windowAt(windows, point); };
    EXPECT_EQ(at(QPointF(210, 10)), dock);
    EXPECT_EQ(at(QPointF(260, 10)), above);
    EXPECT_EQ(at(QPointF(260, 40)), dock);
    // The Dock's top edge lies outside it, its bottom edge inside.
    EXPECT_EQ(at(QPointF(210, 74.5)), dock);
    EXPECT_NE(at(QPointF(210, 75)), dock);
    EXPECT_EQ(at(QPointF(210, 0)), dock);
    // The process's own window server is this one.
    EXPECT_EQ(WindowServer::windowAt(WindowServer::system().windows(), QPointF(260, 10)), above);

    xcb_unmap_window(connection, above);
    sync();
    EXPECT_EQ(WindowServer::windowAt(server->windows(), QPointF(260, 10)), dock);
}

TEST_F(X11Windows, HideAsksToIconifyEveryWindowOfTheProcess)
{
    const xcb_window_t first = makeWindow(QRect(500, 100, 40, 40));
    const xcb_window_t other = makeWindow(QRect(500, 150, 40, 40));
    setCardinal(other, "_NET_WM_PID", XCB_ATOM_CARDINAL, 1);
    const xcb_window_t second = makeWindow(QRect(500, 200, 40, 40));
    listenOnRoot();

    EXPECT_TRUE(server->hideApplication(::getpid()));
    EXPECT_EQ(messagesThrough(iconify(second)), (std::vector<Message>{iconify(first), iconify(second)}));
}

TEST_F(X11Windows, ActivateAsksForTheTopmostWindowOfTheProcess)
{
    const xcb_window_t lower = makeWindow(QRect(600, 100, 40, 40));
    const xcb_window_t upper = makeWindow(QRect(600, 150, 40, 40));
    const xcb_window_t other = makeWindow(QRect(600, 200, 40, 40));
    setCardinal(other, "_NET_WM_PID", XCB_ATOM_CARDINAL, 1);
    listenOnRoot();

    EXPECT_TRUE(server->activateApplication(::getpid()));
    EXPECT_EQ(messagesThrough(activate(upper)), std::vector<Message>{activate(upper)});

    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, lower, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    sync();
    EXPECT_TRUE(server->activateApplication(::getpid()));
    EXPECT_EQ(messagesThrough(activate(lower)), std::vector<Message>{activate(lower)});
}

TEST_F(X11Windows, AProcessWithoutWindowsIsNeitherHiddenNorActivated)
{
    const xcb_window_t window = makeWindow(QRect(700, 100, 40, 40));
    listenOnRoot();

    // A pid past 32 bits must not be cut down to the test's own.
    for (const qint64 pid : {qint64(0), qint64(-1), (qint64(1) << 32) + ::getpid(), qint64(0x7fffffff)}) {
        EXPECT_FALSE(server->hideApplication(pid)) << pid;
        EXPECT_FALSE(server->activateApplication(pid)) << pid;
    }
    // Requests leave in order, so a stray one would arrive before this.
    EXPECT_TRUE(server->hideApplication(::getpid()));
    EXPECT_EQ(messagesThrough(iconify(window)), std::vector<Message>{iconify(window)});
}

class RootScreen final : public Screens {
public:
    explicit RootScreen(QRectF frame)
        : m_frame(frame)
    {
    }
    QList<Screen> all() const override { return {{QStringLiteral("root"), 1, m_frame, m_frame}}; }
    std::optional<Screen> main() const override { return std::nullopt; }

private:
    QRectF m_frame;
};

TEST_F(X11Windows, AnAutoHidingDockIsMeasuredOnTheDisplay)
{
    makeDock(350, 150, 75);
    const RootScreen screens(QRectF(0, 0, screen->width_in_pixels, rootHeight()));
    CapturingLog log;

    const auto area = DockGeometry::area(QPointF(420, 30), DockEdge::bottom, screens, *server);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->frame, QRectF(0, 75, screen->width_in_pixels, rootHeight() - 75));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Umbel: dock area: no reserved strip, Dock measured 75 pt")});
}

} // namespace
