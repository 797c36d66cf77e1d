// SPDX-License-Identifier: GPL-3.0-or-later
#include "dock/dockgeometry.h"
#include "platform/screenplane.h"
#include "platform/screens.h"
#include "platform/windowserver.h"
#include "support/capturinglog.h"
#include "support/testhome.h"
#include "support/xproperties.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

/** Runs with Qt on the test's X display (QT_QPA_PLATFORM=xcb) at QT_SCALE_FACTOR=2, so a
 *  point is two device pixels. The display is the test command's 1920 × 1080 without a
 *  window manager. Cases run side by side on it with the unscaled window tests, which keep
 *  left of device pixel 750, so each keeps to its own columns. */
class ScaledX11 : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run with QT_QPA_PLATFORM=xcb";
        const QScreen *screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->devicePixelRatio(), 2) << "run with QT_SCALE_FACTOR=2";
        ASSERT_EQ(screen->geometry(), QRect(0, 0, 960, 540)) << "run on a display of 1920 × 1080";
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
        if (XProperties::windowManagerRuns(connection, *xcb_setup_roots_iterator(xcb_get_setup(connection)).data))
            GTEST_SKIP() << "a window manager would move the test windows";
    }

    void TearDown() override
    {
        windows.clear();
        if (connection)
            xcb_disconnect(connection);
        TestHome::TearDown();
    }

    /** A Qt window at `geometry` in Qt's plane, shown; Qt places it in device pixels. */
    QWindow &show(const QRect &geometry)
    {
        auto window = std::make_unique<QWindow>();
        window->setFlags(Qt::FramelessWindowHint);
        window->setGeometry(geometry);
        window->show();
        windows.push_back(std::move(window));
        return *windows.back();
    }

    /** Marks the window as a Dock, as docks mark theirs. */
    void markAsDock(const QWindow &window)
    {
        XProperties::set(connection, static_cast<xcb_window_t>(window.winId()), "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM,
                         XProperties::atom(connection, "_NET_WM_WINDOW_TYPE_DOCK"));
        xcb_flush(connection);
    }

    /** The window server's account of the window once it is on screen as `kind`, waiting
     *  generously for the display to catch up. */
    std::optional<WindowServer::Window> listed(const QWindow &window, WindowServer::Kind kind)
    {
        std::optional<WindowServer::Window> found;
        const bool appeared = QTest::qWaitFor(
            [&] {
                for (const WindowServer::Window &each : WindowServer::system().windows()) {
                    if (each.id == window.winId() && each.kind == kind)
                        found = each;
                }
                return found.has_value();
            },
            10000);
        return appeared ? found : std::nullopt;
    }

    xcb_connection_t *connection = nullptr;
    std::vector<std::unique_ptr<QWindow>> windows;
};

TEST_F(ScaledX11, WindowFramesAreInPointsWhereQtPutTheWindows)
{
    const QWindow &dock = show(QRect(500, 465, 200, 75));
    markAsDock(dock);
    const QWindow &window = show(QRect(760, 100, 120, 80));

    const auto dockFrame = listed(dock, WindowServer::Kind::dock);
    ASSERT_TRUE(dockFrame);
    // On the screen's bottom edge, 200 × 75 pt: not 400 × 150 device pixels.
    EXPECT_EQ(dockFrame->frame, QRectF(500, 0, 200, 75));
    EXPECT_EQ(dockFrame->frame.y(), Screens::system().all().first().frame.y());
    EXPECT_EQ(dockFrame->frame, ScreenPlane::current().toProgram(QRectF(dock.geometry())));

    const auto windowFrame = listed(window, WindowServer::Kind::normal);
    ASSERT_TRUE(windowFrame);
    EXPECT_EQ(windowFrame->frame, QRectF(760, 360, 120, 80));
    EXPECT_EQ(windowFrame->frame, ScreenPlane::current().toProgram(QRectF(window.geometry())));
    EXPECT_EQ(WindowServer::windowAt(WindowServer::system().windows(), QPointF(800, 400)), window.winId());
}

TEST_F(ScaledX11, AnAutoHidingDockIsMeasuredInPoints)
{
    const QWindow &dock = show(QRect(380, 465, 100, 75));
    markAsDock(dock);
    ASSERT_TRUE(listed(dock, WindowServer::Kind::dock));
    CapturingLog log;

    const auto area = DockGeometry::area(QPointF(420, 30), DockEdge::bottom);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->frame, QRectF(0, 75, 960, 465));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Umbel: dock area: no reserved strip, Dock measured 75 pt")});
}

} // namespace
