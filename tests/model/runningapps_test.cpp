// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/runningapps.h"
#include "model/runningappswatcher.h"

#include "platform/desktopentryformat.h"
#include "platform/paths.h"
#include "platform/processtable.h"
#include "platform/runningapplicationsobserver.h"
#include "support/bundlefixture.h"
#include "support/childprocess.h"
#include "support/testhome.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Far beyond the one-second scan, so a slow machine does not fail the test.
constexpr int patienceMs = 10000;

// Copies /bin/sleep into a bundle below the test home, so real processes run from a path no other
// program uses. The tests start them as child processes and then ask two sources: RunningApps,
// which looks at the moment of the call, and a watcher, which keeps a set up to date from the
// shared observer's scans. Each set the watcher hands out lands in reported.
class RunningAppsTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        // The system reports a process by its resolved program path. The bundle's path has to be
        // canonical as well, or comparisons would fail whenever the test home lies behind a link.
        bundle = Paths::canonical(BundleFixture::make(path(QStringLiteral("Apps/Sleeper.app")), {},
                                                      BundleFixture::readFile(QStringLiteral("/bin/sleep"))));
        program = bundle + QStringLiteral("/Contents/MacOS/Umbel");
    }

    /** The watcher with every set it reported. */
    std::unique_ptr<RunningAppsWatcher> makeWatcher()
    {
        // The callback holds the fixture by pointer and already runs while the watcher is being
        // created, so reported has to exist by then and outlive the watcher.
        return std::make_unique<RunningAppsWatcher>([this](const QSet<QString> &set) { reported.push_back(set); });
    }
    /** Rescans until the watcher's set holds the bundle or not. */
    static bool waitFor(RunningAppsWatcher &watcher, const QString &bundle, bool running)
    {
        // A scan only schedules the watcher's refresh, which then runs from the event loop.
        // Processing events right after the scan lets the same round see its result. The answer is
        // false once the patience runs out.
        return QTest::qWaitFor([&] {
            RunningApplicationsObserver::shared().rescanNow();
            QCoreApplication::processEvents();
            return watcher.running().contains(bundle) == running;
        }, patienceMs);
    }

    QString bundle;
    QString program;
    // In order of arrival: the first set comes from the watcher's creation, the last is the
    // current one.
    std::vector<QSet<QString>> reported;
};

TEST_F(RunningAppsTest, AppIsFoundByItsCanonicalPathAlsoWhenStartedThroughALink)
{
    ASSERT_TRUE(QFile::link(bundle, path(QStringLiteral("Alias.app"))));
    // The second path reaches the same program through the link, and both starts must be reported
    // under the canonical bundle.
    const QString starts[] = {program, path(QStringLiteral("Alias.app/Contents/MacOS/Umbel"))};
    for (const QString &start : starts) {
        SCOPED_TRACE(start.toStdString());
        ChildProcess child(start);
        const auto app = RunningApps::app(bundle);
        ASSERT_TRUE(app.has_value());
        EXPECT_EQ(app->pid, child.pid());
        // The query is compared as given. Resolving a link is left to the caller.
        EXPECT_FALSE(RunningApps::app(path(QStringLiteral("Alias.app"))).has_value()) << "the query must be canonical";

        // Emptied in each round, so that the single report counted below belongs to this round's
        // watcher.
        reported.clear();
        const auto watcher = makeWatcher();
        EXPECT_TRUE(watcher->running().contains(bundle));
        ASSERT_EQ(reported.size(), 1u) << "filled during creation";
        EXPECT_EQ(reported.front(), watcher->running());
        EXPECT_FALSE(watcher->running().contains(path(QStringLiteral("Alias.app"))));
    }
}

TEST_F(RunningAppsTest, CanonicalisationIsTheCallersChoice)
{
    ChildProcess child(program);
    const QString stored = QStringLiteral("/Stored/Sleeper.app");
    // The function is applied to the path of each running application before the comparison. The
    // bundle then goes by the stored path, so asking for the stored path finds it and asking for
    // its real path does not.
    const auto mapped = [&](const QString &reported) { return reported == bundle ? stored : reported; };
    EXPECT_EQ(RunningApps::app(stored, mapped)->pid, child.pid());
    EXPECT_FALSE(RunningApps::app(bundle, mapped).has_value());
}

TEST_F(RunningAppsTest, BareExecutableIsNeverRunningNorMatched)
{
    const QString tool = path(QStringLiteral("Tools/sleeper"));
    BundleFixture::writeFile(tool, BundleFixture::readFile(QStringLiteral("/bin/sleep")));
    // The copy needs the execute permission before it can be started.
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ChildProcess child(tool);
    const auto live = RunningApps::live();
    // Makes sure the process is listed at all. Otherwise the checks below would also pass if it
    // had never been seen.
    ASSERT_TRUE(std::any_of(live.begin(), live.end(), [&](const auto &app) { return app.pid == child.pid(); }));

    EXPECT_FALSE(RunningApps::app(path(QStringLiteral("Tools"))).has_value());
    // An empty query must not match a process that has no bundle.
    EXPECT_FALSE(RunningApps::app(QString()).has_value());
    const auto watcher = makeWatcher();
    // Other applications may be running on the machine, so only paths below the test home are
    // judged.
    for (const QString &running : watcher->running())
        EXPECT_FALSE(running.startsWith(home())) << running.toStdString();
}

TEST_F(RunningAppsTest, ZombieDoesNotCount)
{
    auto child = std::make_unique<ChildProcess>(program);
    const auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->running().contains(bundle));

    // The killed child has not been waited for, so its pid stays in the process table. A check for
    // the pid alone would still take it for running.
    ASSERT_TRUE(child->killLeavingZombie());
    EXPECT_FALSE(RunningApps::app(bundle).has_value());
    EXPECT_TRUE(waitFor(*watcher, bundle, false));
    EXPECT_FALSE(reported.back().contains(bundle));
}

TEST_F(RunningAppsTest, OnChangeOnlyWhenTheSetChanges)
{
    const auto watcher = makeWatcher();
    // The bundle must be absent at first, or the wait below would succeed without a change.
    ASSERT_FALSE(watcher->running().contains(bundle));

    auto first = std::make_unique<ChildProcess>(program);
    ASSERT_TRUE(waitFor(*watcher, bundle, true));
    // At least two reports exist by now, the one from creation and the one that added the bundle,
    // so looking back by one in the loop stays in range.
    const size_t seen = reported.size();

    // Another copy of the same bundle, then the first copy quits: the set stays the same.
    ChildProcess second(program);
    // The second copy is scanned while the first still runs. The bundle thus has a live process
    // throughout, and losing it in between would be an error.
    RunningApplicationsObserver::shared().rescanNow();
    QCoreApplication::processEvents();
    first.reset();
    RunningApplicationsObserver::shared().rescanNow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(watcher->running().contains(bundle));

    // Other processes on the machine may change the set meanwhile, but every report is a change
    // and none of them lost the bundle.
    for (size_t i = seen; i < reported.size(); ++i) {
        EXPECT_NE(reported[i], reported[i - 1]);
        EXPECT_TRUE(reported[i].contains(bundle));
    }

    // With the last copy gone the bundle leaves the set.
    second.stop();
    EXPECT_TRUE(waitFor(*watcher, bundle, false));
    EXPECT_FALSE(reported.back().contains(bundle));
}

TEST_F(RunningAppsTest, PeriodicScanNoticesAStartWithoutBeingAsked)
{
    const auto watcher = makeWatcher();
    ChildProcess child(program);
    // Does not use waitFor(), which would ask for a scan itself. Here the waiting merely keeps the
    // event loop going, so the observer's own timer has to find the process.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher->running().contains(bundle); }, patienceMs));
}

TEST_F(RunningAppsTest, WatcherFindsTheFirstCopyInPidOrder)
{
    ChildProcess one(program);
    ChildProcess two(program);
    // Pids can wrap around, so the copy started first need not have the lower one.
    const qint64 first = std::min(one.pid(), two.pid());
    const auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->app(bundle).has_value());
    EXPECT_EQ(watcher->app(bundle)->pid, first);
    // The watcher and the direct query must pick the same copy, or callers of the two would act on
    // different processes.
    EXPECT_EQ(RunningApps::app(bundle)->pid, first);
    EXPECT_FALSE(watcher->app(path(QStringLiteral("Apps/Other.app"))).has_value());
}

TEST_F(RunningAppsTest, RefreshPendingWhenTheWatcherEndsDoesNothing)
{
    auto watcher = makeWatcher();
    // Drops the report from creation, so that anything found at the end came after it.
    reported.clear();
    ChildProcess child(program);
    QSignalSpy changed(&RunningApplicationsObserver::shared(), &RunningApplicationsObserver::changed);
    RunningApplicationsObserver::shared().rescanNow();
    // The signal has been sent but no events have been processed since, so the watcher's refresh
    // is still waiting in the queue.
    ASSERT_EQ(changed.count(), 1) << "a refresh is pending";
    // The watcher goes before the queue is worked off. The refresh must then neither touch the
    // destroyed watcher nor call its callback.
    watcher.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(reported.empty());
}

/** Two applications whose programs are copies of sleep under the same name, each with its entry. */
class DesktopEntryRunningTest : public RunningAppsTest {
protected:
    DesktopEntryIdentity makeEntry(const QString &name)
    {
        // Both programs are called "app" and differ only in their folder, so matching by the
        // program's name alone would confuse them.
        const QString program = path(name + QStringLiteral("/bin/app"));
        BundleFixture::writeFile(program, BundleFixture::readFile(QStringLiteral("/bin/sleep")));
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString entry = path(QStringLiteral(".local/share/applications/") + name + QStringLiteral(".desktop"));
        // The path is quoted by the rules of the Exec key, so special characters in the test
        // home's path do not split it. The 120 is the sleep's duration in seconds.
        BundleFixture::writeFile(entry, "[Desktop Entry]\nType=Application\nName=A\nExec="
                                            + DesktopEntryFormat::quotedArgument(program).toUtf8() + " 120\n");
        // The identity is read back from the file, so the tests depend on what parsing yields and
        // not on the values used to write it.
        return DesktopEntryIdentity::read(entry, name);
    }
};

TEST_F(DesktopEntryRunningTest, QuitEndsTheEntrysProgramAndNothingElse)
{
    const DesktopEntryIdentity editor = makeEntry(QStringLiteral("org.example.Editor"));
    const DesktopEntryIdentity viewer = makeEntry(QStringLiteral("org.example.Viewer"));
    // An empty program would mean the Exec line was not understood, and there would be nothing to
    // start.
    ASSERT_FALSE(editor.executable.isEmpty());
    ChildProcess editorProcess(editor.executable);
    ChildProcess viewerProcess(viewer.executable);
    const auto watcher = makeWatcher();
    // The set must already reflect the new entries when the call returns: the checks below process
    // no events first.
    watcher->setDesktopEntries({editor, viewer});
    // In the set an entry goes by the path of its desktop file, not by that of its program.
    EXPECT_TRUE(watcher->running().contains(editor.path));
    EXPECT_TRUE(watcher->running().contains(viewer.path));

    const QList<DesktopEntryProcess> found = RunningApps::forDesktopEntry(editor);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().pid, editorProcess.pid());
    EXPECT_EQ(found.front().sign, DesktopEntryProcess::Sign::executable);

    // The result is the number of processes that were asked to quit.
    EXPECT_EQ(RunningApps::quitDesktopEntry(editor), 1);
    // Waits for the end of the process, so the queries below cannot meet it while it is still
    // shutting down. The status also tells how it ended.
    const int status = editorProcess.reap();
    ASSERT_TRUE(WIFSIGNALED(status));
    // SIGTERM and not SIGKILL, so a real application could still save its work.
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    // Signal 0 delivers nothing and only asks whether the process exists.
    EXPECT_EQ(::kill(static_cast<pid_t>(viewerProcess.pid()), 0), 0) << "the other entry's program still runs";
    EXPECT_EQ(RunningApps::forDesktopEntry(viewer).size(), 1);
    EXPECT_TRUE(RunningApps::forDesktopEntry(editor).isEmpty());
    EXPECT_EQ(RunningApps::quitDesktopEntry(editor), 0);
    EXPECT_TRUE(waitFor(*watcher, editor.path, false));
    EXPECT_TRUE(watcher->running().contains(viewer.path));
}

/** What the panel's item menu hides and quits: a stack's app of either kind, and only it. */
TEST_F(DesktopEntryRunningTest, AStacksAppIsFoundAndQuitByItsKind)
{
    const DesktopEntryIdentity editor = makeEntry(QStringLiteral("org.example.Editor"));
    const DesktopEntryIdentity viewer = makeEntry(QStringLiteral("org.example.Viewer"));
    ChildProcess bundleProcess(program);
    ChildProcess editorProcess(editor.executable);
    ChildProcess viewerProcess(viewer.executable);
    // Points to the child a row is about. The children are declared before the table and so
    // outlive it.
    struct Case {
        const char *kind;
        StackEntry entry;
        ChildProcess *process;
    };
    // The second row also fills in the last member with a desktop id, which the first leaves out.
    // That tells the two kinds apart.
    const Case cases[] = {
        {"bundle", {QUuid::createUuid(), bundle, QStringLiteral("Sleeper"), {}, false, std::nullopt}, &bundleProcess},
        {"desktop entry",
         {QUuid::createUuid(), editor.path, QStringLiteral("A"), {}, false, std::nullopt, QStringLiteral("org.example.Editor.desktop")},
         &editorProcess},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Comparing the whole list also proves that the viewer, whose program has the same file
        // name as the editor's, is not included.
        EXPECT_EQ(RunningApps::processesOf(c.entry), QList<qint64>{c.process->pid()});
        EXPECT_EQ(RunningApps::quit(c.entry), 1);
        const int status = c.process->reap();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_TRUE(RunningApps::processesOf(c.entry).isEmpty());
        EXPECT_EQ(RunningApps::quit(c.entry), 0);
    }
    // With WNOHANG the call returns 0 only while the child still runs. Had it ended, its pid would
    // come back.
    EXPECT_EQ(::waitpid(pid_t(viewerProcess.pid()), nullptr, WNOHANG), 0) << "the other entry's program still runs";
}

/** Root reads every process's executable link, so only the real user tells whose a copy is. */
TEST_F(DesktopEntryRunningTest, AnotherUsersCopyIsNeitherCountedNorQuit)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can start a process as another user";
    const uid_t nobody = 65534;
    const DesktopEntryIdentity editor = makeEntry(QStringLiteral("org.example.Editor"));
    // The other user must reach the same programs.
    for (const QString &file : {editor.executable, program}) {
        // Climbs from the program up to and including the test home and opens each step. One
        // closed folder on the way would keep the other user from starting the program.
        for (QString folder = file; folder.startsWith(home()); folder = Paths::parent(folder))
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
    ChildProcess othersEditor(editor.executable, {QStringLiteral("120")}, nobody);
    ChildProcess othersBundle(program, {QStringLiteral("120")}, nobody);
    // A new child shows the test's own program behind this link until it has loaded its own.
    // Checking earlier could miss the other user's copies and let the test pass for the wrong
    // reason.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(othersEditor.pid())) == editor.executable
            && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(othersBundle.pid())) == program;
    }, patienceMs)) << "the other user's copies did not start";
    // The user's own copies start last and so usually get the higher pids. A search that ignored
    // the user would then find the other copy first.
    ChildProcess ownEditor(editor.executable);
    ChildProcess ownBundle(program);

    // If nothing is found, a default application is compared instead, so the check fails without
    // reading an empty optional.
    EXPECT_EQ(RunningApps::app(bundle).value_or(RunningApplication()).pid, ownBundle.pid());
    // Exactly one process is expected, with this test's own pid as its second value and the
    // program as the sign that matched.
    EXPECT_EQ(RunningApps::forDesktopEntry(editor),
              (QList<DesktopEntryProcess>{{ownEditor.pid(), ::getpid(), DesktopEntryProcess::Sign::executable}}));
    EXPECT_EQ(RunningApps::quitDesktopEntry(editor), 1);
    EXPECT_TRUE(WIFSIGNALED(ownEditor.reap()));
    ASSERT_TRUE(ProcessTable::terminate(ownBundle.pid()));
    // Reaped so that not even a zombie of the user's own copy is left for the checks that follow.
    ownBundle.reap();

    // With the user's own copies gone, nothing is left that is the user's.
    EXPECT_FALSE(RunningApps::app(bundle).has_value());
    EXPECT_TRUE(RunningApps::forDesktopEntry(editor).isEmpty());
    EXPECT_EQ(RunningApps::quitDesktopEntry(editor), 0);
    for (const ChildProcess *other : {&othersEditor, &othersBundle})
        EXPECT_EQ(::waitpid(pid_t(other->pid()), nullptr, WNOHANG), 0) << "the other user's copy still runs";
}

} // namespace
