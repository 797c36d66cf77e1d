// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screenplane.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

using Screen = ScreenPlane::Screen;

const Screen fullHD{{0, 0, 1920, 1080}, 1};

TEST(ScreenPlaneQt, MirrorsAboutThePrimaryScreensBottom)
{
    const struct {
        const char *layout;
        Screen primary;
        QRectF qt;
        QRectF program;
    } cases[] = {
        // A 32 pt panel at the primary screen's bottom.
        {"primary", fullHD, {0, 0, 1920, 1048}, {0, 32, 1920, 1048}},
        {"small primary", {{0, 0, 800, 600}, 1}, {10, 20, 100, 50}, {10, 530, 100, 50}},
        // A screen above the primary lies above it in the program's plane, one to its right
        // with a lower top edge lies partly below y 0.
        {"screen above", fullHD, {0, -900, 1440, 900}, {0, 1080, 1440, 900}},
        {"screen to the right", fullHD, {1920, 200, 1280, 1024}, {1920, -144, 1280, 1024}},
        {"primary below Qt's y 0", {{0, 300, 800, 600}, 1}, {0, 300, 800, 600}, {0, 0, 800, 600}},
        // The ratio plays no part between Qt's plane and the program's.
        {"scaled primary", {{0, 0, 960, 540}, 2}, {100, 40, 200, 100}, {100, 400, 200, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        const ScreenPlane plane({c.primary});
        EXPECT_EQ(plane.toProgram(c.qt), c.program);
        EXPECT_EQ(plane.toQt(c.program), c.qt);
        EXPECT_EQ(plane.toProgram(c.qt.topLeft()), QPointF(c.program.x(), c.program.y() + c.program.height()));
    }
}

TEST(ScreenPlaneDevice, ScalesByTheScreenUnderTheWindowThenMirrors)
{
    // Screens as Qt places them: the top-left corner stays at its device pixel, the size
    // is divided by the ratio.
    const Screen hiDPI{{0, 0, 1920, 1080}, 2}; // 3840 × 2160 device pixels
    const Screen tallRight{{1920, 0, 1280, 1440}, 1};
    const Screen tallHiDPIRight{{1920, 0, 1280, 1440}, 2}; // 2560 × 2880 at x 1920
    const Screen rightOfHiDPI{{3840, 0, 1920, 1200}, 1};
    const Screen hiDPIPrimaryRightOfAnother{{1280, 0, 1920, 1080}, 2};
    const Screen leftOfIt{{0, 0, 1280, 1024}, 1};

    const struct {
        const char *layout;
        QList<Screen> screens;
        QRectF device;
        QRectF program;
    } cases[] = {
        {"one screen", {fullHD}, {0, 1005, 200, 75}, {0, 0, 200, 75}},
        // Device pixels are not points: the root window's 2160 rows are 1080 points.
        {"ratio 2", {hiDPI}, {0, 2010, 400, 150}, {0, 0, 200, 75}},
        {"ratio 2, away from the corner", {hiDPI}, {1000, 200, 240, 160}, {500, 900, 120, 80}},
        // The root window is 1440 rows tall, the primary screen's bottom lies at row 1080.
        {"taller second screen, Dock on the primary", {fullHD, tallRight}, {100, 1005, 400, 75}, {100, 0, 400, 75}},
        {"taller second screen, Dock on it", {fullHD, tallRight}, {2000, 1365, 400, 75}, {2000, -360, 400, 75}},
        {"taller hiDPI second screen", {fullHD, tallHiDPIRight}, {2120, 2730, 400, 150}, {2020, -360, 200, 75}},
        {"hiDPI primary, plain second screen", {hiDPI, rightOfHiDPI}, {4000, 1125, 600, 75}, {4000, -120, 600, 75}},
        {"hiDPI primary, Dock on it", {hiDPI, rightOfHiDPI}, {200, 2010, 400, 150}, {100, 0, 200, 75}},
        {"primary not at the origin", {hiDPIPrimaryRightOfAnother, leftOfIt}, {1480, 2010, 400, 150},
         {1380, 0, 200, 75}},
        {"left of a primary not at the origin", {hiDPIPrimaryRightOfAnother, leftOfIt}, {0, 949, 300, 75},
         {0, 56, 300, 75}},
        // The centre lies on no screen: the screen the window overlaps decides.
        {"centre beside every screen", {hiDPI, rightOfHiDPI}, {3700, 1500, 400, 100}, {1850, 280, 200, 50}},
        // Nowhere near a screen: the primary decides.
        {"off every screen", {hiDPI}, {-100, -100, 50, 50}, {-50, 1105, 25, 25}},
        {"no screens", {}, {10, 20, 30, 40}, {10, -60, 30, 40}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(ScreenPlane(c.screens).fromDevice(c.device), c.program);
    }
}

} // namespace
