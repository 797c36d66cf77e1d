// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/processtable.h"

#include "platform/paths.h"
#include "platform/plistcodec.h"
#include "support/bundlefixture.h"
#include "support/childprocess.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks ProcessTable, which lists processes with the bundle each belongs to and ends them by pid.
// One group of tests starts real children from bundles built around a copy of sleep and looks them
// up by pid in the live list. The other lays out a folder shaped like /proc and hands it to the
// same listing functions, which gives full control over links, states and users.
const QString identifier = QStringLiteral("der.uzarudi.dazad.sleeper");

class ProcessTableTest : public TestHome {
protected:
    /** A bundle whose executable is a real program (a copy of sleep): the kernel reports a
     *  script's interpreter as its executable, not the script. */
    QString sleeperBundle(const QString &relative, const QString &id = identifier)
    {
        return BundleFixture::make(path(relative), {{QStringLiteral("CFBundleIdentifier"), id}}, sleepProgram());
    }
    // Makes a lone executable at any path, also at places inside a bundle where its main program
    // would not be.
    QString sleeperAt(const QString &relative)
    {
        BundleFixture::writeFile(path(relative), sleepProgram());
        // Without an execute bit the kernel would refuse to start the copy.
        QFile::setPermissions(path(relative), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return path(relative);
    }
    static QByteArray sleepProgram() { return BundleFixture::readFile(QStringLiteral("/bin/sleep")); }
    // The name has to match the executable that BundleFixture::make() puts into its bundles, since
    // the tests start the program at this path.
    static QString executable(const QString &bundle) { return bundle + QStringLiteral("/Contents/MacOS/Umbel"); }

    // Takes a new listing on each call, so the answer shows the process as it is at that moment;
    // nullopt means that no entry has the pid.
    static std::optional<RunningApplication> find(qint64 pid)
    {
        for (const RunningApplication &app : ProcessTable::applications()) {
            if (app.pid == pid)
                return app;
        }
        return std::nullopt;
    }
};

TEST_F(ProcessTableTest, ProcessOfABundleIsFoundAtTheBundlesRealLocation)
{
    const QString bundle = sleeperBundle(QStringLiteral("Apps/Sleeper.app"));
    // The kernel's executable link names the file with symbolic links resolved, so however the
    // program is started below, this one location is expected.
    const QString real = Paths::canonical(bundle);
    // QFile::link takes the existing target first and the name of the new link second.
    ASSERT_TRUE(QFile::link(bundle, path(QStringLiteral("Alias.app"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Apps")), path(QStringLiteral("Linked"))));
    QDir().mkpath(path(QStringLiteral("bin")));
    ASSERT_TRUE(QFile::link(executable(bundle), path(QStringLiteral("bin/sleeper"))));

    const struct {
        const char *how;
        QString program;
    } cases[] = {
        {"directly", executable(bundle)},
        {"through a link to the bundle", executable(path(QStringLiteral("Alias.app")))},
        {"through a linked parent folder", executable(path(QStringLiteral("Linked/Sleeper.app")))},
        {"through a link to the executable", path(QStringLiteral("bin/sleeper"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        ChildProcess child(c.program);
        ASSERT_GT(child.pid(), 0);
        const auto app = find(child.pid());
        ASSERT_TRUE(app.has_value());
        EXPECT_EQ(app->bundlePath, real);
        EXPECT_EQ(app->executablePath, executable(real));
        EXPECT_EQ(app->bundleIdentifier, identifier);
        EXPECT_FALSE(app->isTerminated);
    }
}

TEST_F(ProcessTableTest, ExecutableOutsideABundlesMacOSFolderHasNoBundle)
{
    // These folders each fall short in one way: "NotABundle/Thing" lacks the .app ending, ".app"
    // has no name before the ending, and Real.app is a proper bundle whose extra programs lie
    // elsewhere than directly in Contents/MacOS.
    sleeperBundle(QStringLiteral("Real.app"));
    sleeperBundle(QStringLiteral("NotABundle/Thing"));
    sleeperBundle(QStringLiteral(".app"));
    const QString cases[] = {
        sleeperAt(QStringLiteral("Tools/sleeper")),
        executable(path(QStringLiteral("NotABundle/Thing"))),
        executable(path(QStringLiteral(".app"))),
        sleeperAt(QStringLiteral("Real.app/Contents/MacOS/tools/Umbel")),
        sleeperAt(QStringLiteral("Real.app/Contents/Helpers/Umbel")),
        sleeperAt(QStringLiteral("Real.app/Contents/Umbel")),
    };
    for (const QString &program : cases) {
        SCOPED_TRACE(program.toStdString());
        ChildProcess child(program);
        ASSERT_GT(child.pid(), 0);
        const auto app = find(child.pid());
        ASSERT_TRUE(app.has_value());
        EXPECT_EQ(app->executablePath, Paths::canonical(program));
        EXPECT_TRUE(app->bundlePath.isEmpty());
        EXPECT_TRUE(app->bundleIdentifier.isEmpty());
    }
}

TEST_F(ProcessTableTest, ZombieIsLeftOutWhileItsSiblingIsListed)
{
    const QString bundle = sleeperBundle(QStringLiteral("Sleeper.app"));
    ChildProcess zombie(executable(bundle));
    // It runs the same executable as the zombie, so finding it later shows that one process was
    // dropped and not the whole bundle.
    ChildProcess sibling(executable(bundle));
    ASSERT_TRUE(find(zombie.pid()).has_value());

    ASSERT_TRUE(zombie.killLeavingZombie());
    EXPECT_FALSE(find(zombie.pid()).has_value());
    EXPECT_TRUE(find(sibling.pid()).has_value());
    // The plain list of pid and path pairs is a separate function and has to leave the zombie out
    // as well.
    const auto listed = ProcessTable::executables();
    EXPECT_TRUE(std::none_of(listed.begin(), listed.end(), [&](const auto &entry) { return entry.first == zombie.pid(); }));
}

/** A folder laid out like /proc: a zombie's executable link cannot be read in the real one,
 *  so only a tree of our own reaches the states a process passes through while it exits. */
class FakeProcTest : public ProcessTableTest {
protected:
    void SetUp() override
    {
        ProcessTableTest::SetUp();
        // No program is passed because nothing is started from this bundle; only its path and its
        // Info.plist matter.
        bundle = BundleFixture::make(path(QStringLiteral("Fake.app")),
                                     {{QStringLiteral("CFBundleIdentifier"), identifier}});
        QDir().mkpath(proc());
    }

    QString proc() const { return path(QStringLiteral("proc")); }

    /** /proc/<entry>/exe pointing at `executable` (none when empty), and /proc/<entry>/status
     *  holding `status` (none when null). */
    void addProcess(const QString &entry, const QString &executable, const QByteArray &status)
    {
        const QString folder = proc() + QLatin1Char('/') + entry;
        QDir().mkpath(folder);
        const QByteArray link = QFile::encodeName(folder + QStringLiteral("/exe"));
        if (!executable.isEmpty()) {
            // symlink stores the text as it is, whether or not the target exists, which the "
            // (deleted)" path and the tool that is never created rely on. A failure here leaves
            // only this helper, not the calling test.
            ASSERT_EQ(::symlink(QFile::encodeName(executable).constData(), link.constData()), 0);
        }
        // Null and empty differ here: the null status of pid 108 leaves the file out, while the
        // empty one of pid 109 writes a file without content.
        if (!status.isNull())
            BundleFixture::writeFile(folder + QStringLiteral("/status"), status);
    }

    /** A status file as the kernel writes it, in part. */
    static QByteArray status(const char *state, uid_t realUser = ::getuid())
    {
        // Of the four Uid numbers only the first, the real user, is filled in. The others stay 0,
        // so for a runner other than root, comparing one of those would not match.
        const QByteArray user = QByteArray::number(realUser);
        return "Name:\tUmbel\nUmask:\t0022\nState:\t" + QByteArray(state) + "\nTgid:\t7\nPPid:\t1\nUid:\t" + user
            + "\t0\t0\t0\nGid:\t0\t0\t0\t0\n";
    }

    // Made by SetUp(); the exe links of the invented processes point at its executable.
    QString bundle;
};

TEST_F(FakeProcTest, ExitingBundleProcessesCountAsTerminated)
{
    // The pids rise from row to row because the listing comes in pid order and the loop below
    // pairs entries and rows by index.
    const struct {
        qint64 pid;
        QByteArray status;
        bool terminated;
    } cases[] = {
        {100, status("S (sleeping)"), false},
        {101, status("R (running)"), false},
        {102, status("D (disk sleep)"), false},
        {103, status("Z (zombie)"), true},
        {104, status("X (dead)"), true},
        {105, status("x"), true},
        // Gone between listing and reading its state, or a state that cannot be read.
        {108, QByteArray(), true},
        {109, "", true},
        {110, "Name:\tUmbel\nUmask:\t0022\n", true},
        {111, status(""), true},
    };
    for (const auto &c : cases)
        addProcess(QString::number(c.pid), executable(bundle), c.status);

    const QList<RunningApplication> apps = ProcessTable::applications(proc());
    // The sizes must agree before the loop, which runs over the listing and would otherwise read
    // past the table.
    ASSERT_EQ(apps.size(), std::size(cases));
    for (qsizetype i = 0; i < apps.size(); ++i) {
        SCOPED_TRACE(cases[i].pid);
        EXPECT_EQ(apps[i].pid, cases[i].pid);
        EXPECT_EQ(apps[i].bundlePath, bundle);
        EXPECT_EQ(apps[i].bundleIdentifier, identifier);
        EXPECT_EQ(apps[i].isTerminated, cases[i].terminated);
    }
}

TEST_F(FakeProcTest, AnotherUsersBundleProcessIsLeftOutThoughItsLinkIsReadable)
{
    // What root sees: every process's link, each with its own real user.
    addProcess(QStringLiteral("100"), executable(bundle), status("S (sleeping)"));
    // One more than the running user's id is sure to be somebody else.
    addProcess(QStringLiteral("101"), executable(bundle), status("S (sleeping)", ::getuid() + 1));
    // A Uid line that holds no number hides the process. A status without a Uid line does not: pid
    // 110 in the test above is still listed, as terminated.
    addProcess(QStringLiteral("102"), executable(bundle), "Name:\tUmbel\nState:\tS (sleeping)\nUid:\tnobody\n");
    const QList<RunningApplication> apps = ProcessTable::applications(proc());
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].pid, 100);
}

TEST_F(FakeProcTest, OnlyPidEntriesWithAReadableExecutableAreListedInPidOrder)
{
    const QString tool = path(QStringLiteral("bin/tool"));
    const QByteArray running = status("S (sleeping)");
    // Added out of order and with different digit counts: sorted as text, 1000 would come before
    // 200 and 99.
    addProcess(QStringLiteral("1000"), tool, running);
    addProcess(QStringLiteral("99"), tool, running);
    // The kernel adds " (deleted)" to the link once the running file is removed. The expected path
    // below comes without it, so the process still leads to its bundle.
    addProcess(QStringLiteral("200"), executable(bundle) + QStringLiteral(" (deleted)"), running);
    // How a zombie or a kernel thread looks: no executable to name.
    addProcess(QStringLiteral("300"), QString(), status("Z (zombie)"));
    // This name and the next two are no process ids: one is a word, one has digits only at its
    // start, and 0 is not positive.
    addProcess(QStringLiteral("self"), tool, running);
    addProcess(QStringLiteral("12ab"), tool, running);
    addProcess(QStringLiteral("0"), tool, running);

    const QList<std::pair<qint64, QString>> expected = {{99, tool}, {200, executable(bundle)}, {1000, tool}};
    EXPECT_EQ(ProcessTable::executables(proc()), expected);
    const QList<RunningApplication> apps = ProcessTable::applications(proc());
    ASSERT_EQ(apps.size(), 3);
    // Index 1 is pid 200, with the deleted executable; index 0 is pid 99, whose tool lies in no
    // bundle.
    EXPECT_EQ(apps[1].bundlePath, bundle);
    EXPECT_TRUE(apps[0].bundlePath.isEmpty());
    EXPECT_FALSE(apps[0].isTerminated);
}

TEST_F(FakeProcTest, MissingProcFolderListsNothing)
{
    EXPECT_TRUE(ProcessTable::executables(path(QStringLiteral("nowhere"))).isEmpty());
    EXPECT_TRUE(ProcessTable::applications(path(QStringLiteral("nowhere"))).isEmpty());
}

TEST_F(ProcessTableTest, ListIsInPidOrderAndHoldsThisProcess)
{
    const auto apps = ProcessTable::applications();
    EXPECT_TRUE(std::is_sorted(apps.begin(), apps.end(), [](const auto &a, const auto &b) { return a.pid < b.pid; }));
    const auto self = find(::getpid());
    ASSERT_TRUE(self.has_value());
    // Reading this program's own link gives the expected path from a source other than the
    // listing.
    EXPECT_EQ(self->executablePath, QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
}

TEST_F(ProcessTableTest, IdentifierFollowsTheInfoPlist)
{
    const QString bundle = sleeperBundle(QStringLiteral("Sleeper.app"));
    ChildProcess child(executable(bundle));
    // This lookup also comes before any change to the file, so an answer remembered from it would
    // show up as a wrong identifier in the cases below.
    ASSERT_EQ(find(child.pid())->bundleIdentifier, identifier);

    const QString info = bundle + QStringLiteral("/Contents/Info.plist");
    const QString staged = path(QStringLiteral("Info.plist"));
    const struct {
        const char *what;
        QByteArray data;
        QString expected;
    } cases[] = {
        // Same length as before: only the file's identity tells the new one apart.
        {"replaced", PlistCodec::toXml(QVariantMap{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("der.uzarudi.dazad.sleepes")}}).value(),
         QStringLiteral("der.uzarudi.dazad.sleepes")},
        {"no identifier", PlistCodec::toXml(QVariantMap{{QStringLiteral("CFBundleName"), QStringLiteral("Sleeper")}}).value(), QString()},
        {"not a property list", "garbage", QString()},
        {"identifier not a string", PlistCodec::toXml(QVariantMap{{QStringLiteral("CFBundleIdentifier"), 7}}).value(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BundleFixture::writeFile(staged, c.data);
        // Renaming swaps in a different file in one step, with its own inode; writing into the old
        // one would keep its identity. The POSIX call replaces an existing target, which
        // QFile::rename refuses to do.
        ASSERT_TRUE(::rename(QFile::encodeName(staged).constData(), QFile::encodeName(info).constData()) == 0);
        const auto app = find(child.pid());
        ASSERT_TRUE(app.has_value());
        EXPECT_EQ(app->bundlePath, Paths::canonical(bundle));
        EXPECT_EQ(app->bundleIdentifier, c.expected);
    }
    ASSERT_TRUE(QFile::remove(info));
    EXPECT_TRUE(find(child.pid())->bundleIdentifier.isEmpty());
    // The path alone makes it a bundle, so losing the Info.plist costs the identifier and nothing
    // else.
    EXPECT_EQ(find(child.pid())->bundlePath, Paths::canonical(bundle));
}

TEST_F(ProcessTableTest, ProcessKeepsItsBundleWhenItsExecutableIsReplaced)
{
    const QString bundle = sleeperBundle(QStringLiteral("Sleeper.app"));
    ChildProcess child(executable(bundle));
    // Linux refuses to write into a program that is running, so the old file is removed first. The
    // child goes on with the removed file, while a new one takes over its path.
    ASSERT_TRUE(QFile::remove(executable(bundle)));
    sleeperAt(QStringLiteral("Sleeper.app/Contents/MacOS/Umbel"));

    const auto app = find(child.pid());
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->executablePath, executable(Paths::canonical(bundle)));
    EXPECT_EQ(app->bundlePath, Paths::canonical(bundle));
    EXPECT_EQ(app->bundleIdentifier, identifier);
}

TEST_F(ProcessTableTest, TerminateAsksAndForceTerminateKills)
{
    const QString bundle = sleeperBundle(QStringLiteral("Sleeper.app"));
    const struct {
        const char *what;
        bool (*end)(qint64);
        // The signal that must have ended the child according to its wait status, which tells
        // asking from killing.
        int signal;
    } cases[] = {
        {"terminate", ProcessTable::terminate, SIGTERM},
        {"force terminate", ProcessTable::forceTerminate, SIGKILL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ChildProcess child(executable(bundle));
        const qint64 pid = child.pid();
        ASSERT_TRUE(c.end(pid));
        // An ended child keeps its pid as a zombie until it is reaped, so the second call to end()
        // has to wait for this.
        const int status = child.reap();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_FALSE(c.end(pid)) << "the process is gone";
    }
}

} // namespace
