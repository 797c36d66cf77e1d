// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pointerprobe.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

// Checks PointerProbe::devicePosition on a real X display: the test moves the pointer over a
// connection of its own and expects the probe to report the same place. Without DISPLAY the probe
// has to answer nothing.
TEST(PointerProbe, ReadsWhereThePointerIsOnTheDisplay)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even when it fails, and that has to be released too.
        xcb_disconnect(connection);
        GTEST_SKIP() << "no X display";
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    for (const QPointF &place : {QPointF(37, 91), QPointF(640, 3)}) {
        // With no source window and the root as destination, the coordinates count from the root
        // window's corner.
        xcb_warp_pointer(connection, XCB_NONE, screen->root, 0, 0, 0, 0, qint16(place.x()), qint16(place.y()));
        // A round trip makes sure the server moved the pointer before the probe asks.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

        EXPECT_EQ(PointerProbe::devicePosition(std::chrono::seconds(10)), place);
    }
    xcb_disconnect(connection);
}

TEST(PointerProbe, AnswersNothingWithoutADisplay)
{
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    EXPECT_EQ(PointerProbe::devicePosition(std::chrono::seconds(10)), std::nullopt);
    qputenv("DISPLAY", display);
}
