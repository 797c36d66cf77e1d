// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

TEST(ScreensFlip, MirrorsRectanglesAboutThePrimaryBottom)
{
    const struct {
        QRectF qt;
        double axis;
        QRectF plane;
    } cases[] = {
        // A primary screen of 1920 × 1080 with a 32 pt panel at its bottom.
        {{0, 0, 1920, 1080}, 1080, {0, 0, 1920, 1080}},
        {{0, 0, 1920, 1048}, 1080, {0, 32, 1920, 1048}},
        {{10, 20, 100, 50}, 600, {10, 530, 100, 50}},
        // A screen above the primary lies above it in the program's plane, one to its
        // right with a lower top edge lies partly below y 0.
        {{0, -900, 1440, 900}, 1080, {0, 1080, 1440, 900}},
        {{1920, 200, 1280, 1024}, 1080, {1920, -144, 1280, 1024}},
        // A primary screen that does not start at Qt's y 0.
        {{0, 300, 800, 600}, 900, {0, 0, 800, 600}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Screens::flipped(c.qt, c.axis), c.plane);
        EXPECT_EQ(Screens::flipped(c.plane, c.axis), c.qt);
    }
}

TEST(ScreensContains, LeftAndBottomEdgesAreInsideRightAndTopOutside)
{
    const QRectF rect(0, 0, 100, 50);
    const struct {
        QPointF point;
        bool inside;
    } cases[] = {
        {{0, 0}, true},        {{99.9, 49.9}, true}, {{100, 10}, false}, {{10, 50}, false},
        {{-0.1, 10}, false},   {{10, -0.1}, false},  {{50, 25}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Screens::contains(rect, c.point), c.inside) << c.point.x() << "," << c.point.y();
}

TEST(ScreensDisplayID, IsAStableHashOfTheName)
{
    // 32-bit FNV-1a: the values must never change, or stored identifiers stop matching.
    EXPECT_EQ(Screens::displayID(QString()), 0x811c9dc5u);
    EXPECT_EQ(Screens::displayID(QStringLiteral("a")), 0xe40c292cu);
    EXPECT_EQ(Screens::displayID(QStringLiteral("foobar")), 0xbf9cf968u);
    EXPECT_NE(Screens::displayID(QStringLiteral("HDMI-1")), Screens::displayID(QStringLiteral("HDMI-2")));
}

TEST(ScreensSystem, DescribesQtsScreensInTheProgramsPlane)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QList<Screens::Screen> screens = Screens::system().all();
    ASSERT_EQ(screens.size(), QGuiApplication::screens().size());

    const Screens::Screen &first = screens.first();
    const double axis = primary->geometry().y() + primary->geometry().height();
    EXPECT_EQ(first.name, primary->name());
    EXPECT_EQ(first.displayID, Screens::displayID(primary->name()));
    EXPECT_EQ(first.frame, Screens::flipped(QRectF(primary->geometry()), axis));
    EXPECT_EQ(first.visibleFrame, Screens::flipped(QRectF(primary->availableGeometry()), axis));
    EXPECT_EQ(first.frame.x(), primary->geometry().x());
    EXPECT_EQ(first.frame.y(), 0);

    EXPECT_EQ(Screens::system().containing(first.frame.center()), first);
    // Nothing has focus in a test, so a point outside every screen falls back on the first.
    EXPECT_FALSE(Screens::system().main());
    EXPECT_EQ(Screens::system().containing(QPointF(-1e6, -1e6)), first);
    EXPECT_EQ(Screens::system().containing(std::nullopt), first);
}

} // namespace
