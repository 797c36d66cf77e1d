// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/cloneerror.h"
#include "model/dockpins.h"
#include "platform/applicationbundle.h"
#include "platform/applicationentry.h"
#include "platform/defaults.h"
#include "platform/desktopid.h"
#include "platform/gsettingslist.h"
#include "platform/paths.h"
#include "platform/plankdockitems.h"
#include "support/bundlefixture.h"
#include "support/fakeplank.h"
#include "support/privatebushome.h"
#include "support/testhome.h"

#include <QDir>
#include <QUrl>

namespace {

/** Stacks pinned in the desktop's docks, the Dock's own preferences empty. */
class DesktopDockPinsTest : public PrivateBusHome {
protected:
    // The base set-up runs first because the favourites and the stack are written into the home it
    // prepares. Every test then starts with an empty favourites list and one stack, Work, that has
    // a bundle and an entry but is pinned nowhere.
    void SetUp() override
    {
        PrivateBusHome::SetUp();
        ASSERT_TRUE(favorites.write({}));
        work = makeStack(QStringLiteral("Work"));
        workId = DesktopId::fromBundleIdentifier(ApplicationBundle::identifier(work));
    }

    // Writes a bundle and the desktop entry that starts it, and returns the bundle's path. The
    // bundle always carries name, while the entry shows shownName if one is given, so passing two
    // different names yields a stack whose rename is still pending. The id is not returned;
    // callers derive it again from the bundle's identifier.
    QString makeStack(const QString &name, const QString &shownName = {})
    {
        const QString bundle = BundleFixture::make(path(QStringLiteral("Applications/Umbels/") + name + QStringLiteral(".app")),
                                                   {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("der.uzarudi.dazad.") + name.toLower() + QStringLiteral("-1a2b3c4d")},
                                                    {QStringLiteral("UmbelName"), name}});
        const QString id = DesktopId::fromBundleIdentifier(ApplicationBundle::identifier(bundle));
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and can't be
        // used in a function that returns a QString.
        EXPECT_TRUE(ApplicationEntry::write({id, shownName.isEmpty() ? name : shownName,
                                             Paths::join(bundle, QStringLiteral("Contents/MacOS/Umbel")), {}}));
        return bundle;
    }

    // Gives the path where the launcher file for this id would be in dock1, whether or not it
    // exists, so tests can check for its absence.
    QString dockItem(const QString &id) const
    {
        return Paths::join(PlankDockItems::folder(QStringLiteral("dock1")), id + QStringLiteral(".dockitem"));
    }

    GSettingsList favorites{QStringLiteral("org.gnome.shell"), QStringLiteral("favorite-apps")};
    QString work;
    QString workId;
};

TEST_F(DesktopDockPinsTest, AStackPinnedInAnyDockIsPinnedThroughItsEntry)
{
    // Plain function pointers, so the lambdas can capture nothing. This is why the GNOME Shell
    // case opens the favourites list anew instead of using the fixture's member.
    const struct {
        const char *name;
        void (*pinIn)(const QString &id, const QString &entry);
    } docks[] = {
        {"Plank's files", [](const QString &id, const QString &entry) { PlankDockItems::write(QStringLiteral("dock1"), id, entry); }},
        {"GNOME Shell", [](const QString &id, const QString &) {
             // Firefox stands ahead of the stack as a foreign launcher that has to survive the
             // unpinning. A failed assertion here leaves only the lambda, not the test.
             ASSERT_TRUE(GSettingsList(QStringLiteral("org.gnome.shell"), QStringLiteral("favorite-apps"))
                             .write({QStringLiteral("firefox.desktop"), id + QStringLiteral(".desktop")}));
         }},
        {"KDE Plasma", [](const QString &id, const QString &) {
             BundleFixture::writeFile(Paths::join(qEnvironmentVariable("XDG_CONFIG_HOME"),
                                                  QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc")),
                                      "[Containments][1][Applets][2][Configuration][General]\nlaunchers=applications:"
                                          + id.toUtf8() + ".desktop\n");
         }},
    };
    // All docks share one home, so each round must end with the stack unpinned. A pin left behind
    // would answer isPinned for the next dock and hide a failure there.
    for (const auto &dock : docks) {
        SCOPED_TRACE(dock.name);
        dock.pinIn(workId, ApplicationEntry(workId).path());
        EXPECT_EQ(DockPins::pinnedURLs(), QStringList{work});
        EXPECT_TRUE(DockPins::isPinned(work));
        const auto tile = DockPins::tile(work);
        ASSERT_TRUE(tile);
        // Without a tile in the Dock's preferences there is neither bookmark nor URL text; the
        // entry's id alone is enough for unpin to find the launcher.
        EXPECT_EQ(*tile, (DockPins::Tile{std::nullopt, std::nullopt, workId}));
        EXPECT_TRUE(DockPins::renamePending().isEmpty());

        DockPins::unpin(*tile);
        EXPECT_FALSE(DockPins::isPinned(work));
        EXPECT_TRUE(DockPins::pinnedURLs().isEmpty());
    }
    // Of the two favourites written in the GNOME Shell round, only the stack's own was taken out.
    EXPECT_EQ(favorites.read(), QStringList{QStringLiteral("firefox.desktop")});
}

TEST_F(DesktopDockPinsTest, OnlyEntriesThatStartAStackBundlePin)
{
    // A foreign id, and ids of ours whose entry is missing or starts something else.
    const QString gone = QStringLiteral("der.uzarudi.dazad.gone_1a2b3c4d");
    const QString odd = QStringLiteral("der.uzarudi.dazad.odd_1a2b3c4d");
    ASSERT_TRUE(ApplicationEntry::write({odd, QStringLiteral("Odd"), QStringLiteral("/usr/bin/odd"), {}}));
    // This entry does start Work's executable, so its foreign id is the only thing that keeps it
    // from counting as a pin.
    ASSERT_TRUE(ApplicationEntry::write({QStringLiteral("org.example.mail"), QStringLiteral("Mail"),
                                         Paths::join(work, QStringLiteral("Contents/MacOS/Umbel")), {}}));
    ASSERT_TRUE(favorites.write({QStringLiteral("org.example.mail.desktop"), gone + QStringLiteral(".desktop"),
                                 odd + QStringLiteral(".desktop")}));
    EXPECT_TRUE(DockPins::pinnedURLs().isEmpty());
    EXPECT_FALSE(DockPins::tile(work));
}

TEST_F(DesktopDockPinsTest, AnEntryShowingAnotherNameIsPendingUntilRewritten)
{
    // The bundle says Tools while its entry says Old Tools. Work is pinned beside it with matching
    // names, which shows that only the differing stack is reported.
    const QString tools = makeStack(QStringLiteral("Tools"), QStringLiteral("Old Tools"));
    const QString toolsId = DesktopId::fromBundleIdentifier(ApplicationBundle::identifier(tools));
    ASSERT_TRUE(favorites.write({workId + QStringLiteral(".desktop"), toolsId + QStringLiteral(".desktop")}));
    EXPECT_EQ(DockPins::renamePending(), QStringList{tools});

    // Rewriting the entry settles the rename; the favourites list refers to the entry by id and
    // needs no change.
    ASSERT_TRUE(ApplicationEntry::write({toolsId, QStringLiteral("Tools"), Paths::join(tools, QStringLiteral("Contents/MacOS/Umbel")), {}}));
    EXPECT_TRUE(DockPins::renamePending().isEmpty());
}

TEST_F(DesktopDockPinsTest, KeepInDockPinsInTheRunningDocksOnly)
{
    // Has to come before FakePlank is created, as this part needs a session with no dock running.
    // The failed pin must not leave a launcher file behind either.
    try {
        DockPins::pin(work);
        ADD_FAILURE() << "pinned with no dock running";
    } catch (const CloneError &error) {
        EXPECT_EQ(error.description(),
                  QStringLiteral("Dock failed: no dock is running to keep the stack in (Plank, GNOME Shell or KDE Plasma)"));
    }
    EXPECT_FALSE(QFile::exists(dockItem(workId)));

    FakePlank plank;
    ASSERT_TRUE(plank.ready());
    DockPins::pin(work);
    // Plank is handed the encoded file URL of the desktop entry, not the URL of the bundle.
    const QString uri = QUrl::fromLocalFile(ApplicationEntry(workId).path()).toString(QUrl::FullyEncoded);
    EXPECT_EQ(plank.launchers(QStringLiteral("dock1")), QStringList{uri});
    EXPECT_TRUE(favorites.read()->isEmpty()) << "GNOME Shell does not run";
    EXPECT_EQ(DockPins::tile(work), (DockPins::Tile{std::nullopt, std::nullopt, workId}));

    // Plank keeps its launchers in its files too; those answer while it hangs.
    PlankDockItems::write(QStringLiteral("dock1"), workId, ApplicationEntry(workId).path());
    // From here on the launcher can still be read from Plank's files, but a removal gets no
    // answer. The unpinning must then reach the caller as an error that names the dock, not pass
    // for a success.
    plank.hang();
    try {
        DockPins::unpin({std::nullopt, std::nullopt, workId});
        ADD_FAILURE() << "unpinned from a dock that does not answer";
    } catch (const CloneError &error) {
        EXPECT_EQ(error.description(), QStringLiteral("Dock failed: Plank: the dock did not remove the launcher"));
    }
}

TEST_F(DesktopDockPinsTest, ASnapshotAsksEachDockOnceForAllItsAnswers)
{
    FakePlank plank;
    ASSERT_TRUE(plank.ready());
    DockPins::pin(work);
    // The entry gets an outdated name so that renamePending has something to report, and all three
    // questions to the snapshot have a non-empty answer.
    ASSERT_TRUE(ApplicationEntry::write({workId, QStringLiteral("Old Work"),
                                         Paths::join(work, QStringLiteral("Contents/MacOS/Umbel")), {}}));
    // Counted after pin, whose own calls would otherwise be mixed in. With a count of 2 here, for
    // example, it must be 3 after the snapshot and its three answers.
    const int before = plank.calls(QStringLiteral("GetPersistentApplications"));

    const DockPins::Snapshot pins = DockPins::Snapshot::read();
    EXPECT_EQ(pins.pinnedURLs(), QStringList{work});
    EXPECT_EQ(pins.renamePending(), QStringList{work});
    EXPECT_EQ(pins.tile(work), (DockPins::Tile{std::nullopt, std::nullopt, workId}));
    EXPECT_EQ(plank.calls(QStringLiteral("GetPersistentApplications")) - before, 1);
}

TEST_F(DesktopDockPinsTest, UnpinTakesTheStackOutOfEveryDockAndThePreferences)
{
    // Work is now pinned in three places: Plank's files, the GNOME Shell favourites and the Dock's
    // preferences.
    PlankDockItems::write(QStringLiteral("dock1"), workId, ApplicationEntry(workId).path());
    ASSERT_TRUE(favorites.write({workId + QStringLiteral(".desktop")}));
    const QString fileURL = QUrl::fromLocalFile(work + QLatin1Char('/')).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(Defaults(QStringLiteral("com.apple.dock"))
                    .setValue(QStringLiteral("persistent-apps"),
                              QVariantList{QVariantMap{{QStringLiteral("tile-data"),
                                                        QVariantMap{{QStringLiteral("file-data"),
                                                                     QVariantMap{{QStringLiteral("_CFURLString"), fileURL}}}}}}}));
    // The one URL listed is spelled as in the preferences, with the trailing slash, and not as the
    // plain bundle path that a desktop dock alone yields.
    EXPECT_EQ(DockPins::pinnedURLs(), QStringList{work + QLatin1Char('/')}) << "listed once";
    const auto tile = DockPins::tile(work);
    ASSERT_TRUE(tile);
    // One tile joins both sources: the URL text from the preferences and the id from the desktop
    // docks. The stored tile has no bookmark, so that part stays empty.
    EXPECT_EQ(*tile, (DockPins::Tile{std::nullopt, fileURL, workId}));

    // A single call has to clear all three places, since the tile carries what each of them is
    // matched by.
    DockPins::unpin(*tile);
    EXPECT_FALSE(QFile::exists(dockItem(workId)));
    EXPECT_TRUE(favorites.read()->isEmpty());
    EXPECT_TRUE(Defaults(QStringLiteral("com.apple.dock")).value(QStringLiteral("persistent-apps")).toList().isEmpty());
}

} // namespace
