// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dockpresence.h"

#include "support/fakebusservice.h"
#include "support/fakewindowserver.h"
#include "support/privatesessionbus.h"

#include <gtest/gtest.h>

namespace {

WindowServer::Window windowOf(WindowServer::Kind kind)
{
    WindowServer::Window window;
    window.id = 7;
    window.kind = kind;
    window.frame = QRectF(0, 0, 1280, 66);
    return window;
}

} // namespace

// The shared bus of the test run holds no dock's name (tests that own one use a bus of their
// own), so only the windows decide here; the application's test covers a dock on the bus.
TEST(DockPresence, AWindowOfTheDockTypeIsADock)
{
    const struct {
        const char *title;
        QList<WindowServer::Window> windows;
        bool found;
    } cases[] = {
        {"nothing on screen", {}, false},
        {"ordinary windows and the desktop",
         {windowOf(WindowServer::Kind::normal), windowOf(WindowServer::Kind::desktop), windowOf(WindowServer::Kind::other)},
         false},
        {"a dock among them", {windowOf(WindowServer::Kind::normal), windowOf(WindowServer::Kind::dock)}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DockPresence::found(FakeWindowServer(c.windows)), c.found) << c.title;
}

// Without a window of the dock type, only a dock on this session's bus counts: then the dock's
// launcher carries the Dock menu; with neither, the tray icon stands in for the tile.
TEST(DockPresence, ADockOnTheSessionBusIsADockWithoutAnyWindow)
{
    ASSERT_FALSE(PrivateSessionBus::address().isEmpty());
    const FakeWindowServer nothingShown;
    EXPECT_FALSE(DockPresence::found(nothingShown)) << "no dock anywhere: the tray's turn";
    for (const QString &dock : {QStringLiteral("net.launchpad.plank"), QStringLiteral("org.gnome.Shell"),
                                QStringLiteral("org.kde.plasmashell")}) {
        const FakeBusService running(dock, QStringLiteral("/"), [](const QDBusMessage &) { return QVariantList(); });
        ASSERT_TRUE(running.ready());
        EXPECT_TRUE(DockPresence::found(nothingShown)) << dock.toStdString();
    }
}
