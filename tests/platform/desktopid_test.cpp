// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopid.h"

#include <gtest/gtest.h>

// Turns bundle identifiers into names fit for D-Bus, and such a name into an object path. Dots
// stay and hyphens become underscores. A part that starts with a digit gets an underscore in
// front: 2024-notes-0badcafe becomes _2024_notes_0badcafe. An empty identifier stays empty.
TEST(DesktopId, MakesEveryPartAValidBusNameElement)
{
    const struct {
        const char *bundleIdentifier;
        const char *desktopId;
    } cases[] = {
        {"der.uzarudi.dazad", "der.uzarudi.dazad"},
        {"der.uzarudi.dazad.work-1a2b3c4d", "der.uzarudi.dazad.work_1a2b3c4d"},
        {"der.uzarudi.dazad.2024-notes-0badcafe", "der.uzarudi.dazad._2024_notes_0badcafe"},
        {"der.uzarudi.dazad.my_apps-00000000", "der.uzarudi.dazad.my_apps_00000000"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopId::fromBundleIdentifier(QString::fromUtf8(c.bundleIdentifier)),
                  QString::fromUtf8(c.desktopId))
            << c.bundleIdentifier;
}

TEST(DesktopId, ObjectPathTurnsDotsIntoSlashes)
{
    EXPECT_EQ(DesktopId::objectPath(QStringLiteral("der.uzarudi.dazad.work_1a2b3c4d")),
              QStringLiteral("/der/uzarudi/dazad/work_1a2b3c4d"));
}
