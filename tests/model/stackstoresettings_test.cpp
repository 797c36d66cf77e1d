// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stackstore.h"

#include "model/stackstoresettings.h"
#include "platform/defaults.h"
#include "platform/mainbundle.h"
#include "platform/paths.h"
#include "platform/runningapplicationsobserver.h"
#include "support/bundlefixture.h"
#include "support/capturinglog.h"
#include "support/childprocess.h"
#include "support/testhome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>

namespace {

// Serves as the preferences domain, as the bundle identifier of the test's app and as the name of
// its autostart entry; the three have to agree.
const QString domain = QStringLiteral("der.uzarudi.dazad.test");
// Far beyond the one-second scan, so a slow machine does not fail the test.
constexpr int patienceMs = 10000;

// The fixture makes the test process pass for a stack of its own: SetUp() builds a bundle with the
// domain as its identifier and names it as the main bundle. Tests then open a StackStore, drive it
// through its setters, and compare its getters and signals with the preferences, which stored()
// and store() reach past the store. The login item shows up as the file at entryFile(), so tests
// can plant, block or look for it there.
class StackStoreSettingsTest : public TestHome {
protected:
    void SetUp() override
    {
        // Comes first, before path() is used and a bundle is written below it.
        TestHome::SetUp();
        bundle = BundleFixture::make(path(QStringLiteral("Applications/Umbels/Work.app")),
                                     {{QStringLiteral("CFBundleIdentifier"), domain}});
        // Without this the main bundle would not be the one built above, and the login item would
        // concern another program.
        MainBundle::setPathForTesting(bundle);
    }

    std::unique_ptr<StackStore> open() { return std::make_unique<StackStore>(domain); }
    QVariant stored(const QString &key) const { return Defaults(domain).value(key); }
    // Writes past any open store, so it can also play another process that changes the preferences
    // meanwhile.
    void store(const QString &key, const QVariant &value) { Defaults(domain).setValue(key, value); }
    QString entryFile() const { return path(QStringLiteral(".config/autostart/") + domain + QStringLiteral(".desktop")); }
    /** An autostart entry that starts this stack from a path it no longer has. */
    void writeEntryOfOldPath()
    {
        // The program named here lies outside the bundle from SetUp(). An entry like this is
        // expected to read as notFound, neither as enabled nor as notRegistered.
        BundleFixture::writeFile(entryFile(),
                                 "[Desktop Entry]\nType=Application\nName=Old\nExec=\"/gone/Old.app/Contents/MacOS/Umbel\" --login\n");
    }
    QStringList apps(int count)
    {
        QStringList result;
        for (int i = 0; i < count; ++i)
            result.append(BundleFixture::make(path(QStringLiteral("Apps/App%1.app").arg(i))));
        return result;
    }

    QString bundle;
};

// Each case gives stored values and the settings a new store must read from them. A value that is
// missing, unknown or out of range falls back to its default on its own, without touching the
// others.
TEST_F(StackStoreSettingsTest, StoredSettingsReadWithTheirDefaultsAndRanges)
{
    struct Case {
        const char *name;
        QVariantMap values;
        StackLayout layout;
        int columns;
        bool labels;
        IconSize size;
        bool openAll;
    };
    const auto text = [](const char *value) { return QVariant(QString::fromUtf8(value)); };
    // Names must match exactly: "fan " with a space at the end is not the fan and falls back to
    // the grid. For the columns, 2 and 5 are taken while 1 and 6 fall back to 3, so the range is 2
    // to 5 with both ends included.
    const Case cases[] = {
        {"nothing stored", {}, StackLayout::grid, 3, true, IconSize::medium, false},
        {"all set",
         {{StackStoreSettings::layoutKey, text("fan")}, {StackStoreSettings::gridColumnsKey, 5},
          {StackStoreSettings::showLabelsKey, false}, {StackStoreSettings::iconSizeKey, text("large")},
          {StackStoreSettings::openAllAtLoginKey, true}},
         StackLayout::fan, 5, false, IconSize::large, true},
        {"out of range or unknown",
         {{StackStoreSettings::layoutKey, text("Grid")}, {StackStoreSettings::gridColumnsKey, 1},
          {StackStoreSettings::iconSizeKey, text("huge")}},
         StackLayout::grid, 3, true, IconSize::medium, false},
        {"six columns, a padded layout", {{StackStoreSettings::layoutKey, text("fan ")}, {StackStoreSettings::gridColumnsKey, 6}},
         StackLayout::grid, 3, true, IconSize::medium, false},
        {"the lowest columns, an empty layout", {{StackStoreSettings::layoutKey, text("")}, {StackStoreSettings::gridColumnsKey, 2}},
         StackLayout::grid, 2, true, IconSize::medium, false},
    };
    for (const Case &c : cases) {
        // Values left from the case before would otherwise stand in for the keys that this case
        // leaves out.
        QFile::remove(Defaults::fileFor(domain));
        for (auto it = c.values.begin(); it != c.values.end(); ++it)
            store(it.key(), it.value());
        const auto settings = open();
        EXPECT_EQ(settings->layout(), c.layout) << c.name;
        EXPECT_EQ(settings->gridColumns(), c.columns) << c.name;
        EXPECT_EQ(settings->showLabels(), c.labels) << c.name;
        EXPECT_EQ(settings->iconSize(), c.size) << c.name;
        EXPECT_EQ(settings->openAllAtLogin(), c.openAll) << c.name;
    }
}

// Assigns the same values in two rounds. The first changes what the store holds, the second does
// not, and both must write and signal alike.
TEST_F(StackStoreSettingsTest, EveryAssignmentWritesAndSignalsEvenWithoutAChange)
{
    auto settings = open();
    settings->add(apps(2));
    const QString layoutKey = StackStoreSettings::layoutKey;
    const QString columnsKey = StackStoreSettings::gridColumnsKey;
    const QString labelsKey = StackStoreSettings::showLabelsKey;
    const QString sizeKey = StackStoreSettings::iconSizeKey;
    const QString openAllKey = StackStoreSettings::openAllAtLoginKey;
    // The 7 lies beyond the range accepted on loading. It is stored as assigned all the same, and
    // only a later load turns it into the default.
    const QVariantMap assigned{{layoutKey, QStringLiteral("list")}, {columnsKey, qint64(7)}, {labelsKey, false},
                               {sizeKey, QStringLiteral("small")}, {openAllKey, true}};
    // What another process might have written meanwhile; an assignment of the value the store
    // already holds must still overwrite it.
    const QVariantMap foreign{{layoutKey, QStringLiteral("fan")}, {columnsKey, qint64(4)}, {labelsKey, true},
                              {sizeKey, QStringLiteral("large")}, {openAllKey, false}};

    QSignalSpy layout(settings.get(), &StackStore::layoutChanged);
    QSignalSpy columns(settings.get(), &StackStore::gridColumnsChanged);
    QSignalSpy labels(settings.get(), &StackStore::showLabelsChanged);
    QSignalSpy size(settings.get(), &StackStore::iconSizeChanged);
    QSignalSpy openAll(settings.get(), &StackStore::openAllAtLoginChanged);
    QSignalSpy mirrored(settings.get(), &StackStore::fanMirroredChanged);
    QSignalSpy height(settings.get(), &StackStore::fanAvailableHeightChanged);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Runs before the setters of each round, so the expected values cannot be left over from
        // the first round. A setter that skipped an equal value would leave the foreign one in
        // place.
        for (auto it = foreign.begin(); it != foreign.end(); ++it)
            store(it.key(), it.value());
        settings->setLayout(StackLayout::list);
        settings->setGridColumns(7);
        settings->setShowLabels(false);
        settings->setIconSize(IconSize::small);
        settings->setOpenAllAtLogin(true);
        // These two settings are checked for their signals only; neither map above has a key for
        // them.
        settings->setFanMirrored(false);
        settings->setFanAvailableHeight(800);
        for (auto it = assigned.begin(); it != assigned.end(); ++it)
            EXPECT_EQ(stored(it.key()), it.value()) << it.key().toStdString();
    }
    for (const QSignalSpy *spy : {&layout, &columns, &labels, &size, &openAll, &mirrored, &height})
        EXPECT_EQ(spy->count(), 2);
    // Seven columns are set but there are only two apps, and the grid gets no more columns than
    // apps.
    EXPECT_EQ(settings->gridColumnCount(), 2);

    // The old store is destroyed first, so the number has to come from the preferences.
    settings.reset();
    EXPECT_EQ(open()->gridColumns(), 3); // 7 reads back as 3
}

// Several conditions decide the layout in turn: a frozen layout goes before the Dock's position,
// and the fan also needs at least one app and enough room. The test changes one condition at a
// time.
TEST_F(StackStoreSettingsTest, TheEffectiveLayoutFollowsTheDockTheCountAndTheFrozenLayout)
{
    auto settings = open();
    // The count is at least one, even without any app.
    EXPECT_EQ(settings->gridColumnCount(), 1);
    settings->setLayout(StackLayout::fan);
    EXPECT_EQ(settings->effectiveLayout(), StackLayout::grid); // no apps
    // Eight apps lie between the capacities used below: they fit a fan of 10 or 9 but not one of
    // 7. Shrinking the height thus turns the fan into a grid, and smaller icons bring it back.
    settings->add(apps(8));
    EXPECT_EQ(settings->gridColumnCount(), 3);

    // The fan's capacity follows both the height and the icon size: 10 at 800 points,
    // 7 at 500, 9 at 500 with small icons.
    EXPECT_EQ(settings->effectiveLayout(), StackLayout::fan);
    settings->setFanAvailableHeight(500);
    EXPECT_EQ(settings->effectiveLayout(), StackLayout::grid);
    settings->setIconSize(IconSize::small);
    EXPECT_EQ(settings->effectiveLayout(), StackLayout::fan);

    // Frozen while the panel is open, whatever the Dock does.
    settings->setOpenLayout(settings->effectiveLayout());
    // Written to the Dock's own domain while the store is open. After the freeze is lifted, the
    // left position must count without a new store being made.
    Defaults(QStringLiteral("com.apple.dock")).setValue(QStringLiteral("orientation"), QStringLiteral("left"));
    EXPECT_EQ(settings->effectiveLayout(), StackLayout::fan);
    settings->setOpenLayout(std::nullopt);
    EXPECT_EQ(settings->effectiveLayout(), StackLayout::list);

    // Emptied while open: the frozen fan needs at least one app.
    settings->setOpenLayout(StackLayout::fan);
    // Takes the first entry afresh each time, because every removal changes the list that a loop
    // would otherwise be walking over.
    while (!settings->entries().isEmpty())
        settings->remove(settings->entries().first().id);
    // The Dock is still on the left, which gave the list before. An emptied frozen fan must
    // therefore become a grid and not be worked out from the Dock's position.
    EXPECT_EQ(settings->effectiveLayout(), StackLayout::grid);
}

// The wish is stored apart from the real state, so that a login item lost without the user's doing
// can be told from one that was switched off.
TEST_F(StackStoreSettingsTest, SwitchingTheLoginItemRecordsTheWish)
{
    auto settings = open();
    EXPECT_EQ(settings->loginStatus(), LoginItem::Status::notRegistered);
    // Nothing has been switched yet, so this false was written while the store was made.
    EXPECT_EQ(stored(StackStoreSettings::loginItemWantedKey), QVariant(false));
    QSignalSpy status(settings.get(), &StackStore::loginStatusChanged);

    settings->setLaunchAtLogin(true);
    EXPECT_EQ(settings->loginStatus(), LoginItem::Status::enabled);
    EXPECT_EQ(stored(StackStoreSettings::loginItemWantedKey), QVariant(true));
    EXPECT_TRUE(QFile::exists(entryFile()));

    settings->setLaunchAtLogin(false);
    EXPECT_EQ(settings->loginStatus(), LoginItem::Status::notRegistered);
    EXPECT_EQ(stored(StackStoreSettings::loginItemWantedKey), QVariant(false));
    // One signal for each of the two switches.
    EXPECT_EQ(status.count(), 2);

    // Changed behind the store's back; a refresh assigns only a different status.
    writeEntryOfOldPath();
    // Together with the old entry this is a stack whose login item was wanted but no longer points
    // to it.
    store(StackStoreSettings::loginItemWantedKey, true);
    settings->refreshLaunchAtLogin();
    EXPECT_EQ(settings->loginStatus(), LoginItem::Status::notFound);
    EXPECT_EQ(stored(StackStoreSettings::loginItemWantedKey), QVariant(true)); // kept for the restore
    // The status goes from notRegistered to notFound on the first refresh, which gives the third
    // signal. This second refresh finds the same status and must stay silent.
    settings->refreshLaunchAtLogin();
    EXPECT_EQ(status.count(), 3);
}

TEST_F(StackStoreSettingsTest, AFailedRegistrationIsLoggedAndTheStatusReadAgain)
{
    auto settings = open();
    CapturingLog log;
    // A plain file at the folder's place keeps the entry from being created, whatever rights the
    // test runs with.
    BundleFixture::writeFile(path(QStringLiteral(".config/autostart")), "a file, not a folder");
    settings->setLaunchAtLogin(true);
    // The status is read again after the failure and not taken from the request, and the recorded
    // wish follows it back to false.
    EXPECT_EQ(settings->loginStatus(), LoginItem::Status::notRegistered);
    EXPECT_EQ(stored(StackStoreSettings::loginItemWantedKey), QVariant(false));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Umbel: launch at login failed: ")));
}

// The marker under bundleRenamedKey, set before the store is made, asks for the login item to be
// restored, and merely opening the store must do the work. The marker goes away once the matter is
// settled and stays when registering failed, so that it is still there for the next start.
TEST_F(StackStoreSettingsTest, ARenamedStackRestoresItsLoginItem)
{
    // What stands at the entry's place: nothing, an entry of the old path, or a folder,
    // which reads as "not found" and cannot be replaced.
    enum class Entry { none, oldPath, folder };
    struct Case {
        const char *name;
        bool wanted;
        Entry entry;
        // Only the beginning of the line. In the failing case it ends in a colon, after which the
        // reason follows.
        const char *logLine;
        LoginItem::Status status;
        bool markerStays;
        bool wantedAfter;
    };
    // Both the wish and an entry that is found to be wrong are needed for a new registration. With
    // a wish but no entry at all, the item counts as switched off on purpose, and the wish becomes
    // false. Where a folder blocks the place, the status stays notFound and the wish stays true.
    const Case cases[] = {
        {"wanted and lost", true, Entry::oldPath, "Umbel: renamed stack: login item registered again (enabled)",
         LoginItem::Status::enabled, false, true},
        {"not wanted", false, Entry::none, "Umbel: renamed stack: login item not registered, nothing to restore",
         LoginItem::Status::notRegistered, false, false},
        // Switched off meanwhile: the start's bookkeeping records that.
        {"wanted, since removed", true, Entry::none,
         "Umbel: renamed stack: login item not registered, nothing to restore", LoginItem::Status::notRegistered, false,
         false},
        {"cannot register", true, Entry::folder, "Umbel: renamed stack: could not register the login item again: ",
         LoginItem::Status::notFound, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Defaults::fileFor(domain));
        // The first case leaves a valid entry behind, which would spoil the next two, as they
        // expect none.
        Paths::removeRecursively(path(QStringLiteral(".config/autostart")));
        store(StackStoreSettings::bundleRenamedKey, true);
        store(StackStoreSettings::loginItemWantedKey, c.wanted);
        if (c.entry == Entry::oldPath) {
            writeEntryOfOldPath();
        } else if (c.entry == Entry::folder) {
            // A folder bearing the entry's file name. For Entry::none the place simply stays
            // empty.
            ASSERT_TRUE(QDir().mkpath(entryFile()));
        }
        CapturingLog log;
        // Made after the log, because the line to be checked is written while the store is being
        // made.
        const auto settings = open();
        ASSERT_FALSE(log.lines().isEmpty());
        EXPECT_TRUE(log.lines().first().startsWith(QString::fromUtf8(c.logLine))) << log.lines().first().toStdString();
        EXPECT_EQ(settings->loginStatus(), c.status);
        EXPECT_EQ(stored(StackStoreSettings::bundleRenamedKey).isValid(), c.markerStays);
        EXPECT_EQ(stored(StackStoreSettings::loginItemWantedKey), QVariant(c.wantedAfter));
    }
}

TEST_F(StackStoreSettingsTest, QuitAllEndsOnlyTheStacksRunningApps)
{
    // A copy of sleep as the bundle's program gives a process that runs from inside the bundle and
    // ends when it gets a signal.
    const QByteArray sleep = BundleFixture::readFile(QStringLiteral("/bin/sleep"));
    // running() is asked for these paths letter by letter further down, so links in them have to
    // be resolved beforehand.
    const QString member = Paths::canonical(BundleFixture::make(path(QStringLiteral("Apps/Member.app")), {}, sleep));
    const QString stranger = Paths::canonical(BundleFixture::make(path(QStringLiteral("Apps/Stranger.app")), {}, sleep));
    auto settings = open();
    settings->add({member});
    EXPECT_FALSE(settings->anyRunning());
    settings->quitAll(); // nothing runs: nothing happens

    ChildProcess memberProcess(member + QStringLiteral("/Contents/MacOS/Umbel"));
    ChildProcess strangerProcess(stranger + QStringLiteral("/Contents/MacOS/Umbel"));
    ASSERT_GT(memberProcess.pid(), 0);
    ASSERT_GT(strangerProcess.pid(), 0);
    // Scans at once instead of waiting for the next regular scan, and lets queued events through
    // so that the store hears of the result. It waits until both apps are seen, as quitAll() could
    // otherwise spare the stranger merely because it was not known yet.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        RunningApplicationsObserver::shared().rescanNow();
        QCoreApplication::processEvents();
        return settings->running().contains(member) && settings->running().contains(stranger);
    }, patienceMs));
    EXPECT_TRUE(settings->anyRunning());

    settings->quitAll();
    const int status = memberProcess.reap();
    // The process must have ended through SIGTERM, the signal a program can handle, and not by
    // leaving on its own or through SIGKILL.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // With WNOHANG, waitpid returns 0 while the child is still running; for a child that has ended
    // it would return its process id.
    EXPECT_EQ(::waitpid(pid_t(strangerProcess.pid()), nullptr, WNOHANG), 0) << "the other app must still run";
}

TEST_F(StackStoreSettingsTest, TheFirstScanOfRunningAppsWaitsForTheFirstFrameButComesAnyway)
{
    const QString member = Paths::canonical(BundleFixture::make(path(QStringLiteral("Apps/Member.app")), {},
                                                                 BundleFixture::readFile(QStringLiteral("/bin/sleep"))));
    open()->add({member});
    ChildProcess memberProcess(member + QStringLiteral("/Contents/MacOS/Umbel"));
    ASSERT_GT(memberProcess.pid(), 0);

    // A new store scans no process while it is made; asked (after a panel's first frame), it does.
    const auto asked = open();
    // The member is already running, so an empty answer shows that making the store did not scan.
    EXPECT_TRUE(asked->running().isEmpty());
    // The answer must be there when the call returns, since no events are processed before the
    // next check.
    asked->refreshRunning();
    EXPECT_TRUE(asked->running().contains(member));

    // Asked by nobody, the scan still comes, and the store follows from then on.
    const auto unasked = open();
    QSignalSpy changes(unasked.get(), &StackStore::runningChanged);
    // Empty although the store before has already seen the member: a new store does not begin with
    // that result.
    EXPECT_TRUE(unasked->running().isEmpty());
    // The condition asks for no scan, unlike the other waits here. It only lets events run, so the
    // scan has to come by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return unasked->running().contains(member); }, patienceMs));
    EXPECT_GE(changes.count(), 1);
    ::kill(pid_t(memberProcess.pid()), SIGTERM);
    // A killed child keeps its process id until its parent collects it, so it is reaped before the
    // test waits for it to vanish from the list.
    memberProcess.reap();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        RunningApplicationsObserver::shared().rescanNow();
        QCoreApplication::processEvents();
        return !unasked->running().contains(member);
    }, patienceMs));
}

// Two desktop entries start the very same program, so the path of the executable cannot tell their
// processes apart. The environment that the launch left in the process has to decide.
TEST_F(StackStoreSettingsTest, QuitAllEndsADesktopEntrysProgramButNotAnotherEntrysCopyOfIt)
{
    const QString program = Paths::canonical(BundleFixture::make(path(QStringLiteral("Apps/Tool.app")), {},
                                                                  BundleFixture::readFile(QStringLiteral("/bin/sleep"))))
        + QStringLiteral("/Contents/MacOS/Umbel");
    const QString applications = path(QStringLiteral(".local/share/applications/"));
    // Both entries get the same Exec line and differ only in their id, which also serves as file
    // name and shown name.
    for (const char *id : {"org.example.Editor", "org.example.Viewer"})
        BundleFixture::writeFile(applications + QString::fromLatin1(id) + QStringLiteral(".desktop"),
                                 "[Desktop Entry]\nType=Application\nName=" + QByteArray(id) + "\nExec=\""
                                     + QFile::encodeName(program) + "\" 120\n");
    auto settings = open();
    // Added by its desktop file name and not by a path, so the list holds the entry and not the
    // program.
    ASSERT_EQ(settings->add({QStringLiteral("org.example.Editor.desktop")}), 1);

    // The same program, once as the stack's entry would start it and once as GIO starts the
    // other entry: with that entry's file in its own environment.
    ChildProcess editor(program);
    // After -c and its script, sh takes the next argument as $0, here the program, and the one
    // after as $1, here the Viewer's desktop file. exec keeps the process id, so the $$ exported
    // beforehand is also the id of the program that replaces the shell.
    ChildProcess viewer(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("export GIO_LAUNCHED_DESKTOP_FILE=\"$1\" GIO_LAUNCHED_DESKTOP_FILE_PID=$$; "
                                                              "exec \"$0\" 120"),
                         program, applications + QStringLiteral("org.example.Viewer.desktop")});
    // Until exec has happened, the process still shows the shell as its executable. Quitting then
    // would spare it for the wrong reason, so the test waits until it really runs the shared
    // program.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(viewer.pid())) == program;
    }, patienceMs));

    settings->quitAll();
    const int status = editor.reap();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // Checked after the editor has ended, so the same quitAll() has shown its effect on one
    // process and must have left the other alone.
    EXPECT_EQ(::waitpid(pid_t(viewer.pid()), nullptr, WNOHANG), 0) << "the other entry's program must still run";
}

} // namespace
