// SPDX-License-Identifier: GPL-3.0-or-later
#include "stackcatalogfixture.h"

#include "bundles/desktoppresence.h"
#include "platform/applicationentry.h"
#include "platform/desktopid.h"
#include "platform/plankdockitems.h"
#include "support/privatesessionbus.h"

namespace {

// Runs the stack catalog against bundles built in a test home and covers listing, the pinned and
// running sets, opening, deleting and preview icons. A typical case makes bundles on disk, calls
// reload() so the catalog reads them, takes a StackInfo from listed() and hands it to an
// operation, then checks the disk, Dock tiles, Trash records, lock and signals. The order matters:
// listed() answers from the last reload and records a test failure for a path that is not there.
// Deletions are tasks that failureOf() waits for, with an empty string standing for success.
TEST_F(StackCatalogTest, ListsTheMainBundlesFirstThenUmbelStacksByLowerCasedName)
{
    const QString beta = makeStack(QStringLiteral("beta"));
    // If the catalog sorted by CFBundleName, "zzz" would put this stack after beta; the expected
    // list has it before.
    const QString alpha = makeStack(QStringLiteral("Alpha"), {{QStringLiteral("CFBundleName"), QStringLiteral("zzz")}});
    // From here on come entries that must stay out of the list: a foreign identifier, a valid
    // identifier under an upper-case suffix, a bundle folder without any information file, and a
    // link to the base app, which may appear only once.
    BundleFixture::make(Paths::join(stacks, QStringLiteral("Notes.app")),
                        {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.notes")}});
    BundleFixture::make(Paths::join(stacks, QStringLiteral("Loud.APP")),
                        {{QStringLiteral("CFBundleIdentifier"), identifierOf(QStringLiteral("Loud"))}});
    QDir().mkpath(Paths::join(stacks, QStringLiteral("Empty.app/Contents")));
    ASSERT_TRUE(QFile::link(base, Paths::join(stacks, QStringLiteral("Umbel Link.app"))));
    // Neither app is created, yet both paths must come back in appPaths: the listing passes on
    // what is stored without checking the disk.
    const QStringList apps{path(QStringLiteral("Apps/Mail.app")), path(QStringLiteral("Apps/Gone.app"))};
    storeApps(identifierOf(QStringLiteral("Alpha")), apps);
    Defaults(identifierOf(QStringLiteral("Alpha"))).setValue(StackStoreSettings::layoutKey, QStringLiteral("fan"));
    QSignalSpy changed(&catalog, &StackCatalog::stacksChanged);

    catalog.reload();

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(urls(), (QStringList{Paths::canonical(buildBundle()), base, alpha, beta}));
    const StackInfo info = listed(alpha);
    EXPECT_EQ(info.bundleID, identifierOf(QStringLiteral("Alpha")));
    EXPECT_EQ(info.identity, (StackIdentity{QStringLiteral("Alpha"), QStringLiteral("#336699")}));
    EXPECT_FALSE(info.isMain);
    EXPECT_EQ(info.appPaths, apps);
    EXPECT_EQ(info.layout, StackLayout::fan);
    EXPECT_FALSE(info.canEdit) << "the fixture carries no signature";
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(alpha).constData(), &status), 0);
    // fileID is the inode number of the bundle folder. It tells a listed stack from another one
    // made later at the same path, which a deletion depends on.
    EXPECT_EQ(info.fileID, quint64(status.st_ino));
    EXPECT_FALSE(info.icon.isNull());
    EXPECT_TRUE(listed(base).isMain);
    // Nothing was stored for beta, so this is the default layout.
    EXPECT_EQ(listed(beta).layout, StackLayout::grid);
}

TEST_F(StackCatalogTest, SetsAreCanonicalAndAssignedOnEveryReload)
{
    const QString work = makeStack(QStringLiteral("Work"));
    const QString old = makeStack(QStringLiteral("Old"));
    // One tile names Work through a linked folder; the other's bookmark found Old under a
    // name the Dock has not shown yet.
    ASSERT_TRUE(QFile::link(stacks, path(QStringLiteral("Linked"))));
    // tileFor() writes a bookmark and a URL that agree. Replacing only the URL leaves the bookmark
    // leading to Old.app while the tile still says Older.app, and that disagreement is what
    // renamePending() reports.
    QVariantMap renamed = tileFor(old, 2);
    QVariantMap data = renamed.value(QStringLiteral("tile-data")).toMap();
    data.insert(QStringLiteral("file-data"),
                QVariantMap{{QStringLiteral("_CFURLString"),
                             QUrl::fromLocalFile(Paths::join(stacks, QStringLiteral("Older.app/"))).toString()}});
    // toMap() returned a copy, so the changed inner map has to be put back to take effect.
    renamed.insert(QStringLiteral("tile-data"), data);
    pin({tileFor(path(QStringLiteral("Linked/Work.app")), 1), renamed});
    const auto running = start(work);

    // A QSignalSpy can be neither copied nor moved, hence the pointers. All four must exist before
    // the first reload, or its signals would go uncounted.
    const std::vector<std::unique_ptr<QSignalSpy>> spies = [&] {
        std::vector<std::unique_ptr<QSignalSpy>> made;
        for (const auto signal : {&StackCatalog::stacksChanged, &StackCatalog::pinnedChanged,
                                  &StackCatalog::renamePendingChanged, &StackCatalog::runningChanged})
            made.push_back(std::make_unique<QSignalSpy>(&catalog, signal));
        return made;
    }();
    // Nothing changes between the two calls, yet each signal is expected twice: listeners hear of
    // every reload, not only of differences.
    catalog.reload();
    catalog.reload();

    // The tile says Linked/Work.app, but the set holds the path inside the stacks folder, so
    // lookups by a listed path succeed.
    EXPECT_EQ(catalog.pinned(), (QSet<QString>{work, old}));
    EXPECT_EQ(catalog.renamePending(), QSet<QString>{old});
    EXPECT_TRUE(catalog.running().contains(work));
    EXPECT_FALSE(catalog.running().contains(old));
    for (const auto &spy : spies)
        EXPECT_EQ(spy->count(), 2);
}

TEST_F(StackCatalogTest, ObservingReloadsWhenAListedStackStartsOrAnyStackQuits)
{
    const QString work = makeStack(QStringLiteral("Work"));
    catalog.reload();
    catalog.startObserving();
    ASSERT_TRUE(catalog.isObserving());
    QSignalSpy reloads(&catalog, &StackCatalog::stacksChanged);
    // Looks for started and ended processes at once instead of waiting for the observer's next
    // scan, then lets pending events run so a reload can follow.
    const auto scanned = [] {
        RunningApplicationsObserver::shared().rescanNow();
        QCoreApplication::processEvents();
    };

    const auto running = start(work);
    EXPECT_TRUE(QTest::qWaitFor([&] { scanned(); return catalog.running().contains(work); }, patienceMs));

    // Made after the list: its start changes nothing listed, its end finds it.
    const QString fresh = makeStack(QStringLiteral("Fresh"));
    auto freshRun = start(fresh);
    scanned();
    EXPECT_FALSE(urls().contains(fresh));
    freshRun.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { scanned(); return urls().contains(fresh); }, patienceMs));

    catalog.stopObserving();
    EXPECT_FALSE(catalog.isObserving());
    // Forgets the reloads counted so far, so the zero below speaks only of the time after
    // stopObserving().
    reloads.clear();
    // Fresh is listed by now, so this start would cause a reload if the catalog were still
    // observing.
    const auto again = start(fresh);
    scanned();
    QTest::qWait(200);
    EXPECT_EQ(reloads.count(), 0);
}

TEST_F(StackCatalogTest, OpenStartsAStackOnlyWhenItDoesNotRun)
{
    const QString work = makeStack(QStringLiteral("Work"));
    catalog.reload();

    catalog.open(listed(work));
    // The second open() proves something only once the first process is up, so its launch record
    // is awaited first.
    ASSERT_TRUE(waitForLaunches(1));
    EXPECT_EQ(launches(), QStringList{work}) << "started without arguments";
    catalog.open(listed(work));
    // An absent launch cannot be waited for; the test gives an unwanted one time to show up.
    QTest::qWait(300);
    EXPECT_EQ(launches().size(), 1);
}

TEST_F(StackCatalogTest, FailedOpenIsLogged)
{
    // The extra key overrides the bundle's executable with a file that does not exist, so the
    // start itself must fail.
    const QString broken = makeStack(QStringLiteral("Broken"), {{QStringLiteral("CFBundleExecutable"), QStringLiteral("Missing")}});
    catalog.reload();
    CapturingLog log;

    catalog.open(listed(broken));

    // open() returns nothing to the caller, so the single log line is the only trace of the
    // failure. The path in it is shortened with a tilde.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(
        QStringLiteral("Umbel: failed to open ~/Applications/Umbels/Broken.app: Could not open ")))
        << log.lines().first().toStdString();
}

TEST_F(StackCatalogTest, DeletedStackLiesInTheTrashAndComesBackWithItsApps)
{
    const QString work = makeStack(QStringLiteral("Work"));
    const QStringList apps{BundleFixture::make(path(QStringLiteral("Apps/Mail.app")))};
    storeApps(identifierOf(QStringLiteral("Work")), apps);
    // Gives the deletion a relaunch token to revoke; without it the hasToken() check below would
    // pass for no reason.
    StackLock::createToken(work);
    catalog.reload();
    QSignalSpy busy(&catalog, &StackCatalog::isBusyChanged);
    // As the stack's start leaves them.
    ASSERT_TRUE(DesktopPresence::write(work, DesktopPresence::Icon::whenMissing));
    const ApplicationEntry entry(DesktopId::fromBundleIdentifier(identifierOf(QStringLiteral("Work"))));
    ASSERT_TRUE(Paths::exists(entry.path()) && Paths::exists(entry.iconPath()));

    EXPECT_EQ(failureOf(catalog.deleteStack(listed(work), true)), QString());

    EXPECT_FALSE(Paths::exists(work));
    EXPECT_FALSE(Paths::exists(entry.path())) << "docks no longer offer it";
    EXPECT_FALSE(Paths::exists(entry.iconPath()));
    EXPECT_FALSE(urls().contains(work));
    // One change when the deletion begins and one when it ends.
    EXPECT_EQ(busy.count(), 2);
    EXPECT_FALSE(catalog.isBusy());
    EXPECT_FALSE(StackLock::hasToken(work)) << "a pending relaunch is revoked";
    EXPECT_TRUE(lockIsFree(work));
    // The removal was asked for, but with no tile to take out the restart command must not run and
    // its marker must be missing.
    EXPECT_FALSE(dockRestarted()) << "it was not pinned";
    // A record pairs the name inside the Trash with the original path, which restore() needs to
    // put the bundle back.
    const QList<DesktopTrash::Item> trashed{{QStringLiteral("Work.app"), work}};
    ASSERT_EQ(DesktopTrash::records(), trashed);
    if (DesktopTrash::toolWorks()) {
        EXPECT_EQ(DesktopTrash::toolList(), trashed);
    }

    ASSERT_TRUE(DesktopTrash::restore(trashed.first()));
    // The app list is stored under the bundle identifier and not in the bundle. The deletion must
    // leave it alone, or the restored stack would come back empty.
    catalog.reload();
    EXPECT_EQ(listed(work).appPaths, apps);
}

TEST_F(StackCatalogTest, StackMadeAgainAfterListingIsNotDeleted)
{
    const QString work = makeStack(QStringLiteral("Work"));
    StackLock::createToken(work);
    catalog.reload();
    // Kept on purpose past the replacement: it still carries the old folder's file number, as a
    // window showing an outdated list would.
    const StackInfo shown = listed(work);
    // Made beside the old one before it goes, so the file number cannot come back.
    const QString replacement = BundleFixture::make(path(QStringLiteral("Replacement.app")),
                                                    {{QStringLiteral("CFBundleIdentifier"), identifierOf(QStringLiteral("Work"))}});
    ASSERT_TRUE(Paths::removeRecursively(work));
    ASSERT_TRUE(QDir().rename(replacement, work));
    QSignalSpy reloads(&catalog, &StackCatalog::stacksChanged);

    // Path and identifier both match the listed stack, so only the file number can reveal the
    // exchange.
    EXPECT_EQ(failureOf(catalog.deleteStack(shown, false)), changedMeanwhile);

    EXPECT_TRUE(Paths::exists(work));
    EXPECT_TRUE(DesktopTrash::records().isEmpty());
    EXPECT_GE(reloads.count(), 1);
    // The test does not reload here. The refused deletion refreshed the list itself, so a second
    // attempt works with the new number.
    EXPECT_NE(listed(work).fileID, shown.fileID);
    // A refused deletion must not revoke the relaunch token, unlike one that succeeds.
    EXPECT_TRUE(StackLock::hasToken(work));
    EXPECT_TRUE(lockIsFree(work));
    EXPECT_FALSE(catalog.isBusy());
}

TEST_F(StackCatalogTest, RemovingFromTheDockTakesOutExactlyTheStacksTile)
{
    const struct {
        const char *name;
        bool pinned;
        bool removeFromDock;
    } cases[] = {
        {"pinned, removed", true, true},
        {"pinned, kept", true, false},
        {"not pinned", false, true},
    };
    const QString mail = BundleFixture::make(path(QStringLiteral("Apps/Mail.app")),
                                             {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.mail")}});
    const QString other = makeStack(QStringLiteral("Other"));
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        // The marker of an earlier round would otherwise count as a restart in this one.
        QFile::remove(path(restartMarker));
        const QString work = makeStack(QStringLiteral("Work"));
        // Work's tile goes between these two, so the comparison below also catches a removal that
        // hits a neighbour or changes the order.
        const QVariantList others{tileFor(mail, 1), tileFor(other, 3)};
        QVariantList before = others;
        if (item.pinned)
            before.insert(1, tileFor(work, 2));
        pin(before);
        catalog.reload();

        EXPECT_EQ(failureOf(catalog.deleteStack(listed(work), item.removeFromDock)), QString());

        EXPECT_FALSE(Paths::exists(work));
        const bool removed = item.pinned && item.removeFromDock;
        // In the "pinned, kept" round the tile outlives its bundle, because the caller chose to
        // leave the Dock alone.
        EXPECT_EQ(tiles(), removed ? others : before);
        EXPECT_EQ(dockRestarted(), removed);
    }
}

TEST_F(StackCatalogTest, TileThatCannotBeRemovedIsReportedAfterTheTrash)
{
    const QString work = makeStack(QStringLiteral("Work"));
    // Two tiles with the same bundle and GUID make the removal fail; it must then leave both in
    // place.
    pin({tileFor(work, 1), tileFor(work, 1)});
    catalog.reload();
    CapturingLog log;

    // A message here does not mean that the stack is still there: the Trash step comes first and
    // is not undone when the Dock step fails.
    EXPECT_EQ(failureOf(catalog.deleteStack(listed(work), true)),
              QStringLiteral("“Work” is in the Trash, but its Dock icon couldn't be removed. Drag it out of the Dock."));

    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "Umbel: could not unpin the deleted stack: Dock failed: the stack's icon wasn't found in the Dock")});
    EXPECT_FALSE(Paths::exists(work));
    EXPECT_FALSE(urls().contains(work));
    EXPECT_EQ(tiles().size(), 2);
    EXPECT_TRUE(lockIsFree(work));
}

TEST_F(StackCatalogTest, RunningStackIsQuitBeforeItGoes)
{
    const struct {
        const char *name;
        bool ignoresSigterm;
        int endedBy;
    } cases[] = {
        {"quits when asked", false, SIGTERM},
        {"ignores SIGTERM", true, SIGKILL},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        const QString work = makeStack(QStringLiteral("Work"));
        if (item.ignoresSigterm)
            BundleFixture::writeFile(work + QStringLiteral("/Contents/Resources/ignore-sigterm"), {});
        const auto running = start(work);
        // The launch record grows through all rounds, so each one compares with its own starting
        // count.
        const qsizetype started = launches().size();
        catalog.reload();
        QElapsedTimer clock;
        clock.start();

        EXPECT_EQ(failureOf(catalog.deleteStack(listed(work), false)), QString());

        EXPECT_EQ(signalThatEnded(*running), item.endedBy);
        if (item.ignoresSigterm) {
            // The clock started before the deletion, so a stack that ignores SIGTERM must have had
            // at least 2900 ms before SIGKILL ended it.
            EXPECT_GE(clock.elapsed(), 2900) << "killed before the grace time";
        }
        EXPECT_FALSE(Paths::exists(work));
        QTest::qWait(200);
        EXPECT_EQ(launches().size(), started) << "a deleted stack is not started again";
    }
}

TEST_F(StackCatalogTest, StackThatKeepsRunningStaysWhereItIs)
{
    const QString work = makeStack(QStringLiteral("Work"));
    const auto first = start(work);
    // With two processes from one bundle, quitting one is not enough; the deletion has to notice
    // the other and give up before it moves anything.
    const auto second = start(work);
    catalog.reload();

    EXPECT_EQ(failureOf(catalog.deleteStack(listed(work), false)), stillRunning);

    EXPECT_TRUE(Paths::exists(work));
    EXPECT_TRUE(DesktopTrash::records().isEmpty());
    EXPECT_TRUE(lockIsFree(work));
    EXPECT_FALSE(catalog.isBusy());
    // Signal 0 delivers nothing and only asks whether the process can be signalled. The copy with
    // the higher pid is the one expected to be left.
    EXPECT_EQ(::kill(static_cast<pid_t>(std::max(first->pid(), second->pid())), 0), 0) << "the second copy still runs";
}

TEST_F(StackCatalogTest, FailedTrashLeavesTheStackAndItsLock)
{
    for (const bool self : {false, true}) {
        SCOPED_TRACE(self ? "own bundle" : "another stack");
        const QString work = makeStack(QStringLiteral("Work"));
        // The Trash cannot be made where a file stands.
        BundleFixture::writeFile(DesktopTrash::folder(), "not a folder");
        // From here the catalog takes Work for the program's own bundle, which brings in the two
        // hooks.
        if (self)
            MainBundle::setPathForTesting(work);
        QStringList hooks;
        catalog.setBeforeSelfDelete([&] { hooks.append(QStringLiteral("before")); });
        catalog.setAfterFailedSelfDelete([&] { hooks.append(QStringLiteral("after")); });
        catalog.reload();

        EXPECT_FALSE(failureOf(catalog.deleteStack(listed(work), false)).isEmpty());

        EXPECT_TRUE(Paths::exists(work));
        EXPECT_TRUE(lockIsFree(work));
        EXPECT_FALSE(catalog.isBusy());
        // The second hook lets the program take back what the first one prepared, so both must
        // run, in this order, and neither for another stack.
        EXPECT_EQ(hooks, self ? (QStringList{QStringLiteral("before"), QStringLiteral("after")}) : QStringList());
        // The path is shared by the whole process, so it has to be set back before the next round
        // or test.
        MainBundle::setPathForTesting(buildBundle());
    }
}

TEST_F(StackCatalogTest, DeletingItsOwnBundleKeepsTheLockAndRemovesTheTile)
{
    const QString work = makeStack(QStringLiteral("Work"));
    MainBundle::setPathForTesting(work);
    pin({tileFor(work, 1)});
    bool before = false;
    catalog.setBeforeSelfDelete([&] { before = true; });
    catalog.reload();

    EXPECT_EQ(failureOf(catalog.deleteStack(listed(work), true)), QString());

    EXPECT_TRUE(before);
    EXPECT_FALSE(Paths::exists(work));
    EXPECT_EQ(DesktopTrash::records().size(), 1);
    EXPECT_TRUE(tiles().isEmpty());
    // Other deletions free the lock when they end. This process still runs from the deleted
    // bundle, so the lock must stay taken.
    EXPECT_FALSE(lockIsFree(work)) << "held until the process ends";
    MainBundle::setPathForTesting(buildBundle());
}

TEST_F(StackCatalogTest, BaseAppIsNeverDeleted)
{
    catalog.reload();
    QSignalSpy busy(&catalog, &StackCatalog::isBusyChanged);

    // Asking to delete the base app is no error: the call reports success, changes nothing and
    // never turns busy.
    EXPECT_EQ(failureOf(catalog.deleteStack(listed(base), true)), QString());

    EXPECT_TRUE(Paths::exists(base));
    EXPECT_EQ(busy.count(), 0);
}

TEST_F(StackCatalogTest, ShownAppsAreTheFirstFourThatExist)
{
    QStringList paths;
    for (const char *name : {"A", "B", "C", "D", "E"})
        paths.append(BundleFixture::make(path(QStringLiteral("Apps/%1.app").arg(QLatin1String(name)))));
    const QString dangling = path(QStringLiteral("Apps/Dangling.app"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Apps/Nowhere.app")), dangling));
    // The list becomes A, Missing, Dangling, B, C, D, E. Skipping the two without a target leaves
    // A to D as the first four, and E falls to the limit.
    paths.insert(1, path(QStringLiteral("Apps/Missing.app")));
    paths.insert(2, dangling);

    const QList<ShownApp> shown = StackCatalog::shownApps(paths);

    ASSERT_EQ(shown.size(), 4);
    for (int index = 0; index < 4; ++index) {
        const QString expected = path(QStringLiteral("Apps/%1.app").arg(QChar(u'A' + index)));
        EXPECT_EQ(shown[index].path, expected);
        EXPECT_EQ(shown[index].modified, QFileInfo(expected).lastModified());
    }
    StackInfo info;
    info.appPaths = paths;
    // Only appPaths is filled in, and the same choice applies: four images from seven paths.
    const QList<QImage> icons = catalog.previewIcons(info);
    ASSERT_EQ(icons.size(), 4);
    for (const QImage &icon : icons)
        EXPECT_FALSE(icon.isNull());
}

} // namespace

namespace {

TEST_F(StackCatalogTest, DeletingAStackPinnedInPlankTakesItsLauncherOut)
{
    ASSERT_FALSE(PrivateSessionBus::address().isEmpty()) << "no Plank of the test run's bus may answer";
    const QString work = makeStack(QStringLiteral("Work"));
    const QString mail = makeStack(QStringLiteral("Mail"));
    ASSERT_TRUE(DesktopPresence::write(work, DesktopPresence::Icon::fromBundle));
    ASSERT_TRUE(DesktopPresence::write(mail, DesktopPresence::Icon::fromBundle));
    const QString workId = DesktopId::fromBundleIdentifier(identifierOf(QStringLiteral("Work")));
    const QString mailId = DesktopId::fromBundleIdentifier(identifierOf(QStringLiteral("Mail")));
    // Each launcher file points at the desktop entry written above, which is how the catalog gets
    // from a dock item back to a stack.
    for (const QString &id : {workId, mailId})
        PlankDockItems::write(QStringLiteral("dock1"), id, ApplicationEntry(id).path());
    catalog.reload();
    // The Dock preferences hold no tile in this test, so both stacks count as pinned through their
    // Plank launchers alone.
    ASSERT_EQ(catalog.pinned(), (QSet<QString>{work, mail}));

    EXPECT_EQ(failureOf(catalog.deleteStack(listed(work), true)), QString());

    EXPECT_EQ(QDir(PlankDockItems::folder(QStringLiteral("dock1"))).entryList(QDir::Files),
              QStringList{mailId + QStringLiteral(".dockitem")});
    // Read without another reload(): the deletion itself brought the pinned set up to date.
    EXPECT_EQ(catalog.pinned(), QSet<QString>{mail});
    EXPECT_FALSE(dockRestarted()) << "Plank follows its files; only the preferences' Dock restarts";
}

} // namespace
