// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dockmenustate.h"

#include "model/fanlayout.h"
#include "model/stackstore.h"
#include "platform/loginitem.h"
#include "platform/mainbundle.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Fills a StackStore for one domain, takes a DockMenuState from it and compares the fields one by
// one. The main bundle comes first and carries the store's own domain as its identifier; entries
// and settings follow, and the login item is registered last, directly. The state is read after
// all of that, so a change moved below fromStore() would no longer be what the expectations
// describe.
const QString domain = QStringLiteral("der.uzarudi.dazad.menu");

class DockMenuStateTest : public TestHome {};

} // namespace

TEST_F(DockMenuStateTest, ReadsTheStoreAndTheLoginItemAsTheyAreNow)
{
    MainBundle::setPathForTesting(BundleFixture::make(path(QStringLiteral("Applications/Umbels/Work.app")),
                                                      {{QStringLiteral("CFBundleIdentifier"), domain}}));
    const QString kept = BundleFixture::make(path(QStringLiteral("Apps/Kept.app")));
    const QString gone = BundleFixture::make(path(QStringLiteral("Apps/Gone.app")));
    StackStore store(domain);
    ASSERT_EQ(store.add({kept, gone}), 2);
    // Deleted after add() has accepted both paths, so once refresh() has run the entry still
    // counts but is no longer present: entryCount 2, presentEntryCount 1.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    store.refresh();
    store.setLayout(StackLayout::list);
    store.setGridColumns(4);
    store.setShowLabels(false);
    store.setIconSize(IconSize::large);
    store.setOpenAllAtLogin(true);
    store.setFanAvailableHeight(500);
    // Registered behind the store's back: the menu must see it all the same.
    LoginItem::mainApp().registerItem();

    const DockMenuState state = DockMenuState::fromStore(store);

    EXPECT_EQ(state.entryCount, 2);
    EXPECT_EQ(state.presentEntryCount, 1);
    EXPECT_FALSE(state.anyRunning);
    EXPECT_EQ(state.layout, StackLayout::list);
    EXPECT_EQ(state.effectiveLayout, StackLayout::list);
    EXPECT_EQ(state.gridColumns, 4);
    EXPECT_FALSE(state.showLabels);
    EXPECT_EQ(state.iconSize, IconSize::large);
    EXPECT_TRUE(state.openAllAtLogin);
    EXPECT_EQ(state.loginStatus, LoginItem::Status::enabled);
    EXPECT_EQ(store.loginStatus(), LoginItem::Status::enabled);
    EXPECT_EQ(state.dockEdge, DockEdge::bottom);
    // The limit follows from the icon size and the available height set above, so it is computed
    // from the same large scale and 500 and stays right when the fan's measures change.
    EXPECT_EQ(state.fanLimit, FanLayout::maxItems(IconSizes::scale(IconSize::large), 500));
    EXPECT_FALSE(state.bundleFrozen);
    EXPECT_FALSE(state.canEditSelf);
    EXPECT_FALSE(state.updateVersion.has_value());
}
