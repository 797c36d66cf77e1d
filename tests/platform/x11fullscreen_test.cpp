// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fullscreenwatchx11.h"
#include "support/capturinglog.h"
#include "support/testhome.h"
#include "support/xproperties.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

/** Longer than any display takes to pass on a property change. */
constexpr int patienceMs = 10000;
/** A process that is not this one, as _NET_WM_PID names it. */
constexpr uint32_t otherProcess = 1;

/** Runs with Qt on the test's X display (QT_QPA_PLATFORM=xcb), 1920 × 1080 without a window
 *  manager: the test plays its part and names the active window on the root itself. Other
 *  suites' windows keep left of device pixel 1780 on the same display; nothing else there
 *  reads or sets the active window. */
class X11FullScreen : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run with QT_QPA_PLATFORM=xcb";
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        if (XProperties::windowManagerRuns(connection, *screen))
            GTEST_SKIP() << "a window manager names the active window itself";
        ASSERT_EQ(Screens::system().all().size(), 1);
        display = Screens::system().all().first().displayID;
        watch = FullScreenWatchX11::connectToDisplay();
        ASSERT_TRUE(watch);
        notified.emplace(watch.get(), &FullScreenWatch::activeWindowChanged);
    }

    void TearDown() override
    {
        if (connection) {
            xcb_delete_property(connection, screen->root, XProperties::atom(connection, "_NET_ACTIVE_WINDOW"));
            for (const xcb_window_t window : made)
                xcb_destroy_window(connection, window);
            xcb_disconnect(connection);
        }
        TestHome::TearDown();
    }

    /** A mapped window at `topDown` in root coordinates, of the process `pid`. */
    xcb_window_t makeWindow(const QRect &topDown, uint32_t pid = otherProcess)
    {
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(topDown.x()),
                          static_cast<int16_t>(topDown.y()), static_cast<uint16_t>(topDown.width()),
                          static_cast<uint16_t>(topDown.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        XProperties::set(connection, window, "_NET_WM_PID", XCB_ATOM_CARDINAL, pid);
        xcb_map_window(connection, window);
        made.push_back(window);
        return window;
    }

    /** Sets the window's _NET_WM_STATE, as its window manager would. */
    void setStates(xcb_window_t window, std::initializer_list<const char *> names)
    {
        std::vector<xcb_atom_t> atoms;
        for (const char *name : names)
            atoms.push_back(XProperties::atom(connection, name));
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XProperties::atom(connection, "_NET_WM_STATE"),
                            XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()), atoms.data());
    }

    void activate(xcb_window_t window)
    {
        XProperties::set(connection, screen->root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, window);
    }

    /** A fresh window of another process that asks to be full screen, made active. */
    xcb_window_t activateFullScreenWindow(const QRect &topDown)
    {
        const xcb_window_t window = makeWindow(topDown);
        setStates(window, {"_NET_WM_STATE_FULLSCREEN"});
        activate(window);
        return window;
    }

    /** Returns once the display has handled every request sent so far. */
    void sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    /** Whether the watch tells of `change` and then answers `expected`. */
    bool changesTo(const std::function<void()> &change, const QSet<quint32> &expected)
    {
        notified->clear();
        change();
        xcb_flush(connection);
        return QTest::qWaitFor([&] { return !notified->isEmpty() && watch->fullScreenDisplays() == expected; },
                               patienceMs);
    }

    xcb_connection_t *connection = nullptr;
    xcb_screen_t *screen = nullptr;
    std::vector<xcb_window_t> made;
    quint32 display = 0;
    std::unique_ptr<FullScreenWatchX11> watch;
    std::optional<QSignalSpy> notified;
};

const QSet<quint32> none;

TEST_F(X11FullScreen, FollowsTheActiveWindowAndItsState)
{
    const QSet<quint32> full{display};
    const xcb_window_t first = makeWindow(QRect(1800, 100, 40, 40));
    setStates(first, {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN"});

    EXPECT_TRUE(changesTo([&] { activate(first); }, full));
    EXPECT_TRUE(changesTo([&] { setStates(first, {"_NET_WM_STATE_ABOVE"}); }, none));
    EXPECT_TRUE(changesTo([&] { setStates(first, {"_NET_WM_STATE_FULLSCREEN"}); }, full));

    const xcb_window_t second = makeWindow(QRect(1800, 200, 40, 40));
    EXPECT_TRUE(changesTo([&] { activate(second); }, none));
    // The state that counts now is the new active window's.
    EXPECT_TRUE(changesTo([&] { setStates(second, {"_NET_WM_STATE_FULLSCREEN"}); }, full));
    EXPECT_TRUE(changesTo([&] { activate(XCB_WINDOW_NONE); }, none));
}

TEST_F(X11FullScreen, ActiveWindowsThatDoNotMakeTheDisplayLookFullScreen)
{
    QWindow qtWindow;
    qtWindow.setFlags(Qt::FramelessWindowHint);
    qtWindow.setGeometry(QRect(1800, 600, 40, 40));
    qtWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&qtWindow, patienceMs));

    struct Case {
        const char *name;
        std::function<xcb_window_t()> make;
    };
    const Case cases[] = {
        {"a window of this process",
         [&] {
             const xcb_window_t window = makeWindow(QRect(1800, 300, 40, 40), static_cast<uint32_t>(::getpid()));
             setStates(window, {"_NET_WM_STATE_FULLSCREEN"});
             return window;
         }},
        {"one of Qt's windows, whatever process it names",
         [&] {
             const auto window = static_cast<xcb_window_t>(qtWindow.winId());
             XProperties::set(connection, window, "_NET_WM_PID", XCB_ATOM_CARDINAL, otherProcess);
             setStates(window, {"_NET_WM_STATE_FULLSCREEN"});
             return window;
         }},
        {"a window whose centre is on no screen",
         [&] {
             const xcb_window_t window = makeWindow(QRect(1850, 400, 200, 40));
             setStates(window, {"_NET_WM_STATE_FULLSCREEN"});
             return window;
         }},
        {"a maximised window",
         [&] {
             const xcb_window_t window = makeWindow(QRect(1800, 500, 40, 40));
             setStates(window, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
             return window;
         }},
        {"a window that has gone",
         [&] {
             const xcb_window_t window = makeWindow(QRect(1800, 700, 40, 40));
             setStates(window, {"_NET_WM_STATE_FULLSCREEN"});
             xcb_destroy_window(connection, window);
             return window;
         }},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(changesTo([&] { activateFullScreenWindow(QRect(1800, 100, 40, 40)); }, {display}));
        EXPECT_TRUE(changesTo([&] { activate(each.make()); }, none));
    }
}

TEST_F(X11FullScreen, TellsOfAChangeThatArrivedWhileItWasAsked)
{
    const xcb_window_t window = makeWindow(QRect(1800, 100, 40, 40));
    ASSERT_TRUE(changesTo([&] { activate(window); }, none));
    notified->clear();
    setStates(window, {"_NET_WM_STATE_FULLSCREEN"});
    sync();

    // The display has sent the change by now, so the answer's replies come after it and
    // reading them takes the change off the socket before the event loop sees it there.
    EXPECT_EQ(watch->fullScreenDisplays(), QSet<quint32>{display});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notified->isEmpty(); }, patienceMs));
}

TEST_F(X11FullScreen, ABrokenConnectionAnswersNothing)
{
    int screenNumber = 0;
    xcb_connection_t *own = xcb_connect(nullptr, &screenNumber);
    const int socket = xcb_get_file_descriptor(own);
    const auto broken = FullScreenWatchX11::adopt(own, screenNumber, Screens::system());
    ASSERT_TRUE(broken);
    ASSERT_TRUE(changesTo([&] { activateFullScreenWindow(QRect(1800, 100, 40, 40)); }, {display}));
    ASSERT_EQ(broken->fullScreenDisplays(), QSet<quint32>{display});
    CapturingLog log;

    // The display hangs up on the watch.
    ::shutdown(socket, SHUT_RDWR);
    const QStringList expected{
        QStringLiteral("Umbel: full screen: the X display connection broke, the active window is no longer followed")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.lines() == expected; }, patienceMs));
    EXPECT_EQ(broken->fullScreenDisplays(), std::nullopt);
    // Said once, however often the watch is asked afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(log.lines(), expected);
    // The socket of a broken connection stays readable: a notifier left on would wake the
    // event loop for ever.
    const auto *notifier = broken->findChild<QSocketNotifier *>();
    ASSERT_NE(notifier, nullptr);
    EXPECT_FALSE(notifier->isEnabled());
}

} // namespace
