// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windowcompositing.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

/** A client of the test's X display that can take the selection a compositing manager
 *  holds, as one does when it starts. */
class WindowCompositingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X display";
        connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection))
            GTEST_SKIP() << "the X display cannot be reached";
        if (WindowCompositing::managerRuns(connection))
            GTEST_SKIP() << "a compositing manager already runs on this display";
    }

    void TearDown() override
    {
        if (connection)
            xcb_disconnect(connection);
    }

    /** Takes the screen's compositing selection with a window of its own, as a compositing
     *  manager does; the selection goes when the window does. */
    xcb_window_t announceCompositor()
    {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
        EXPECT_NE(atom, nullptr);
        const xcb_atom_t selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
        sync();
        return window;
    }

    /** Returns once the display has handled every request sent so far. */
    void sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    xcb_connection_t *connection = nullptr;
    int screenNumber = 0;
};

TEST_F(WindowCompositingTest, AManagerIsFoundByItsSelectionAndGoneWithIt)
{
    EXPECT_FALSE(WindowCompositing::managerRuns(connection));
    const xcb_window_t manager = announceCompositor();

    // Another client, as the panel is, sees it.
    xcb_connection_t *panel = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(panel));
    EXPECT_TRUE(WindowCompositing::managerRuns(panel));

    xcb_destroy_window(connection, manager);
    sync();
    EXPECT_FALSE(WindowCompositing::managerRuns(panel));
    xcb_disconnect(panel);
}

TEST(WindowCompositing, NoDisplayMeansNoManagerAndOtherPlatformsCompose)
{
    EXPECT_FALSE(WindowCompositing::managerRuns(nullptr));
    xcb_connection_t *broken = xcb_connect("unreachable:99", nullptr);
    EXPECT_FALSE(WindowCompositing::managerRuns(broken));
    xcb_disconnect(broken);
    // The tests run on the offscreen platform, which draws every window into its own image.
    EXPECT_TRUE(WindowCompositing::active());
}

} // namespace
