// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gnomefavorites.h"

#include "platform/gsettingslist.h"
#include "support/testhome.h"

namespace {

// Without the ".desktop" suffix, as pin(), unpin() and pinned() use it; the stored list holds the
// name with the suffix.
const QString work = QStringLiteral("der.uzarudi.dazad.work_1a2b3c4d");

// The tests' own schemas (tests/support/schemas), values in memory.
class GnomeFavoritesTest : public TestHome {
protected:
    // Direct access to the list that dash works on, so a test can store and check raw ids,
    // including those pinned() leaves out.
    GSettingsList favorites{QStringLiteral("org.gnome.shell"), QStringLiteral("favorite-apps")};
    GnomeFavorites dash;
};

TEST_F(GnomeFavoritesTest, FavoritesAreDesktopFileNamesInTheShellsOrder)
{
    ASSERT_TRUE(favorites.write({QStringLiteral("firefox.desktop"), QStringLiteral("not-an-entry"),
                                 work + QStringLiteral(".desktop"), QStringLiteral("../x.desktop")}));
    // "not-an-entry" lacks the suffix and "../x.desktop" contains a path separator, so neither is
    // reported.
    EXPECT_EQ(dash.pinned(), QStringList{QStringLiteral("firefox")} << work)
        << "ids that cannot name a file are left out";

    // A new favorite goes to the end, and pinning work again neither moves nor doubles it.
    dash.pin(QStringLiteral("der.uzarudi.dazad.tools_5e6f7a8b"));
    dash.pin(work);
    dash.unpin(QStringLiteral("firefox"));
    // The two ids that pinned() hides are still stored in their places: changing the list must not
    // drop entries this code cannot use.
    EXPECT_EQ(favorites.read(), (QStringList{QStringLiteral("not-an-entry"), work + QStringLiteral(".desktop"),
                                             QStringLiteral("../x.desktop"),
                                             QStringLiteral("der.uzarudi.dazad.tools_5e6f7a8b.desktop")}));
}

TEST_F(GnomeFavoritesTest, SettingsThatAreNotInstalledAsAListHoldNothing)
{
    // A missing schema, a missing key and a key of another type. GLib ends the process when a
    // missing schema or key is used, so reaching the expectations already shows that it was looked
    // up first.
    const GSettingsList absent[] = {
        {QStringLiteral("org.umbel.test.absent"), QStringLiteral("favorite-apps")},
        {QStringLiteral("org.gnome.shell"), QStringLiteral("no-such-key")},
        {QStringLiteral("org.umbel.test.mistyped"), QStringLiteral("favorite-apps")},
    };
    for (const GSettingsList &list : absent) {
        EXPECT_FALSE(list.read());
        EXPECT_FALSE(list.write({QStringLiteral("a.desktop")}));
    }
}

} // namespace
