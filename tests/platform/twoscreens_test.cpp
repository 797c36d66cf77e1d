// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screenplane.h"
#include "platform/screens.h"
#include "support/qtprinters.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

/** Runs under the offscreen platform with twoscreens.json and QT_SCALE_FACTOR=2: a primary
 *  screen of 1920 × 1080 device pixels and a taller one of 1280 × 1440 to its right, tops
 *  aligned. In Qt's plane they are 960 × 540 at (0, 0) and 640 × 720 at (1920, 0). */
class TwoScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with the two-screen layout (see tests/CMakeLists.txt)";
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2) << "run with QT_SCALE_FACTOR=2";
    }
};

TEST_F(TwoScreens, ScreensLieInTheProgramsPlane)
{
    const QList<Screens::Screen> screens = Screens::system().all();
    ASSERT_EQ(screens.size(), 2);
    const Screens::Screen &primary = screens[0];
    const Screens::Screen &tall = screens[1];
    EXPECT_EQ(primary.name, QStringLiteral("Primary"));
    EXPECT_EQ(primary.displayID, Screens::displayID(QStringLiteral("Primary")));
    EXPECT_EQ(primary.frame, QRectF(0, 0, 960, 540));
    EXPECT_EQ(primary.visibleFrame, QRectF(0, 0, 960, 540));
    // Taller and top-aligned: it reaches 180 pt below the primary screen's bottom.
    EXPECT_EQ(tall.name, QStringLiteral("Tall"));
    EXPECT_EQ(tall.frame, QRectF(1920, -180, 640, 720));
    EXPECT_EQ(tall.visibleFrame, QRectF(1920, -180, 640, 720));

    EXPECT_EQ(Screens::system().containing(QPointF(2000, -100)), tall);
    EXPECT_EQ(Screens::system().containing(QPointF(10, 10)), primary);
    // Nothing has focus in a test, so without a screen for the point the first one answers.
    EXPECT_FALSE(Screens::system().main());
    EXPECT_EQ(Screens::system().containing(QPointF(1000, 10)), primary);
    EXPECT_EQ(Screens::system().containing(std::nullopt), primary);
}

TEST_F(TwoScreens, DevicePixelsMeetTheScreensWhereQtPutsThem)
{
    const ScreenPlane plane = ScreenPlane::current();
    // A Dock of 400 × 150 device pixels on the bottom of each screen.
    EXPECT_EQ(plane.fromDevice(QRectF(100, 930, 400, 150)), QRectF(50, 0, 200, 75));
    EXPECT_EQ(plane.fromDevice(QRectF(2020, 1290, 400, 150)), QRectF(1970, -180, 200, 75));
    EXPECT_EQ(plane.toProgram(QPointF(1970, 720)), QPointF(1970, -180));
}

} // namespace
