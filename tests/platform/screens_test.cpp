// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screens.h"

#include <gtest/gtest.h>

namespace {

// Checks two helpers of Screens. contains() counts a rectangle's left and bottom edges but not the
// opposite ones, so a point on the border between two adjoining screens belongs to just one.
// displayID() turns a name into a number that has to stay the same from run to run.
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

} // namespace
