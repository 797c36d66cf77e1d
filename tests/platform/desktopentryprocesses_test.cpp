// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopentryprocesses.h"

#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Sign = DesktopEntryProcess::Sign;

/** A folder laid out like /proc, with the files the scan reads. */
class DesktopEntryProcessesTest : public TestHome {
protected:
    // One made-up process in the fake /proc. The defaults describe a living process of the current
    // user that bears no sign of an entry: a plain session scope, an environment without GIO's
    // variables, and pid 1 as parent. A case spells out only the fields it depends on. The tests
    // fill the struct by position, so a new or moved field shifts the meaning of their brace
    // lists.
    struct Process {
        qint64 pid;
        QString executable;
        QByteArray groups = "0::/user.slice/user-1000.slice/session-2.scope";
        QByteArray environment = "HOME=/home/a";
        qint64 parent = 1;
        uid_t user = ::getuid();
        char state = 'S';
    };

    void SetUp() override
    {
        TestHome::SetUp();
        editor = {QStringLiteral("org.example.Editor"), path(QStringLiteral("apps/org.example.Editor.desktop")),
                  QStringLiteral("/opt/editor/bin/editor")};
        // The hyphen in this id matters. Hyphens also separate the parts of a scope name, so the
        // cases cover the id both escaped (firefox\x2desr) and with the hyphen left plain.
        browser = {QStringLiteral("firefox-esr"), path(QStringLiteral("apps/firefox-esr.desktop")),
                   QStringLiteral("/usr/lib/firefox-esr/firefox-esr")};
        BundleFixture::writeFile(editor.path, "[Desktop Entry]\n");
        BundleFixture::writeFile(browser.path, "[Desktop Entry]\n");
        // By now both files exist, so links in the path of the test home can be resolved.
        // DesktopEntryIdentity::read gives canonical paths as well, and the scan is to be tested
        // with identities of that form.
        editor.path = Paths::canonical(editor.path);
        browser.path = Paths::canonical(browser.path);
        QDir().mkpath(proc());
    }

    QString proc() const { return path(QStringLiteral("proc")); }

    /** Made beside the folder it replaces, so that it cannot reuse the old folder's inode: a new
     *  process under a pid that was used before, as /proc shows it. */
    void add(const Process &process)
    {
        const QString folder = proc() + QLatin1Char('/') + QString::number(process.pid);
        const QString made = folder + QStringLiteral(".new");
        QDir().mkpath(made);
        // A symbolic link stores its target as plain text, so the program need not exist. This
        // allows a path under /opt and one that ends in " (deleted)". A failed assertion leaves
        // only add(), not the test that called it.
        ASSERT_EQ(::symlink(QFile::encodeName(process.executable).constData(), QFile::encodeName(made + QStringLiteral("/exe")).constData()), 0);
        BundleFixture::writeFile(made + QStringLiteral("/cgroup"), process.groups + '\n');
        // Each variable in environ ends with a NUL byte. Adding a char appends that byte; adding
        // the literal "\0" would append nothing, since it reads as an empty C string.
        BundleFixture::writeFile(made + QStringLiteral("/environ"), process.environment + '\0');
        const QByteArray user = QByteArray::number(process.user);
        // The four Uid columns are the real, effective, saved and file system user, all the same
        // here. The state is wrapped in a QByteArray because a literal plus a char would be
        // pointer arithmetic.
        BundleFixture::writeFile(made + QStringLiteral("/status"), "Name:\tx\nState:\t" + QByteArray(1, process.state)
                                                                    + " (x)\nPPid:\t" + QByteArray::number(process.parent)
                                                                    + "\nUid:\t" + user + '\t' + user + '\t' + user + '\t' + user + '\n');
        // QDir::rename does not replace an existing folder, so the old one has to go first. For a
        // pid that is added for the first time there is nothing to remove.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().rename(made, folder));
    }

    // The unit goes last in the path, but it may carry a further group, as in "….scope/tab-3".
    static QByteArray inScope(const char *unit) { return QByteArray("0::/user.slice/user-1000.slice/user@1000.service/app.slice/") + unit; }
    // Builds the environment GIO gives to a program it starts from a desktop file. For pid 109
    // that is A=1, the file and GIO_LAUNCHED_DESKTOP_FILE_PID=109, parted by NUL bytes; add()
    // writes the last NUL. Pid 0 leaves the pid variable out.
    static QByteArray launched(const QString &file, qint64 pid)
    {
        return "A=1" + QByteArray(1, '\0') + "GIO_LAUNCHED_DESKTOP_FILE=" + QFile::encodeName(file)
            + (pid == 0 ? QByteArray() : QByteArray(1, '\0') + "GIO_LAUNCHED_DESKTOP_FILE_PID=" + QByteArray::number(pid));
    }

    DesktopEntryIdentity editor;
    DesktopEntryIdentity browser;
};

// Puts one process for each case into the fake /proc and scans them all at once. Where signs
// disagree, the scope wins over the launched file and that over the executable: 115 runs the
// editor and was launched from its file, yet its scope gives it to the browser. Process 116 runs
// the browser but goes to the editor by its launched file.
TEST_F(DesktopEntryProcessesTest, EachSignNamesTheEntryInItsOrder)
{
    const QString other = QStringLiteral("/usr/bin/other");
    const QString linkToEditor = path(QStringLiteral("link.desktop"));
    ASSERT_TRUE(QFile::link(editor.path, linkToEditor));
    const uid_t stranger = ::getuid() + 1;
    // This entry is not among the scanned ones. Process 123 was launched from it and so belongs to
    // neither list, although its executable is the editor's.
    const QString otherEntry = path(QStringLiteral("apps/org.example.Viewer.desktop"));
    // The path differs from the editor's but the file name gives the same id, which is enough for
    // 124 to count as the editor's.
    const QString editorElsewhere = path(QStringLiteral(".local/share/applications/org.example.Editor.desktop"));
    BundleFixture::writeFile(otherEntry, "[Desktop Entry]\n");
    BundleFixture::writeFile(editorElsewhere, "[Desktop Entry]\n");
    const struct {
        Process process;
        // Index into the scanned list, 0 for the editor and 1 for the browser. With -1 the process
        // must turn up in neither, and the sign is not looked at.
        int entry;
        Sign sign;
    } cases[] = {
        {{101, other, inScope("app-gnome-org.example.Editor-1234.scope")}, 0, Sign::scope},
        {{102, other, inScope("app-org.example.Editor-0f3a9c.scope")}, 0, Sign::scope},
        {{103, other, inScope("app-flatpak-org.example.Editor-77.scope")}, 0, Sign::scope},
        {{104, other, inScope("app-gnome-firefox\\x2desr-55.scope")}, 1, Sign::scope},
        {{105, other, inScope("app-firefox-esr-99.scope")}, 1, Sign::scope},
        {{106, other, inScope("app-org.example.Editor@3f2a.service")}, 0, Sign::scope},
        {{107, other, inScope("app-gnome-org.example.Editorial-5.scope")}, -1, Sign::scope},
        {{108, other, inScope("app-gnome-org.example.Editor-1.scope/tab-3")}, 0, Sign::scope},
        {{109, other, "0::/user.slice/user-1000.slice/session-2.scope", launched(editor.path, 109)}, 0, Sign::launchedFile},
        // Inherited from the process GIO started: a shell in a launched terminal.
        {{110, other, "0::/", launched(editor.path, 109)}, -1, Sign::launchedFile},
        {{111, other, "0::/", launched(linkToEditor, 0)}, 0, Sign::launchedFile},
        {{112, editor.executable}, 0, Sign::executable},
        {{113, editor.executable + QStringLiteral(" (deleted)")}, 0, Sign::executable},
        {{114, browser.executable, inScope("app-gnome-org.example.Editor-8.scope")}, 0, Sign::scope},
        {{115, editor.executable, inScope("app-gnome-firefox\\x2desr-3.scope"), launched(editor.path, 115)}, 1, Sign::scope},
        {{116, browser.executable, "0::/", launched(editor.path, 116)}, 0, Sign::launchedFile},
        // Same program, scope or launch of another user, or a process that has exited.
        {{117, editor.executable, "0::/", "", 1, stranger}, -1, Sign::executable},
        {{118, other, inScope("app-gnome-org.example.Editor-9.scope"), "", 1, stranger}, -1, Sign::scope},
        {{119, other, "0::/", launched(editor.path, 119), 1, stranger}, -1, Sign::launchedFile},
        {{120, editor.executable, "0::/", "", 1, ::getuid(), 'Z'}, -1, Sign::executable},
        {{121, other, inScope("app-gnome-org.example.Other-4.scope")}, -1, Sign::scope},
        {{122, other, "1:name=systemd:/user.slice/user-1000.slice/user@1000.service/app.slice/app-firefox\\x2desr-2.scope\n0::/"}, 1, Sign::scope},
        // Started from another entry, or from the same id installed elsewhere.
        {{123, editor.executable, "0::/", launched(otherEntry, 123)}, -1, Sign::launchedFile},
        {{124, other, "0::/", launched(editorElsewhere, 124)}, 0, Sign::launchedFile},
    };
    // One list for each scanned entry, present even when empty. The cases run in rising pid order,
    // and the comparison expects the scan to return that order too.
    QList<QList<DesktopEntryProcess>> expected(2);
    for (const auto &c : cases) {
        add(c.process);
        if (c.entry >= 0)
            expected[c.entry].append({c.process.pid, c.process.parent, c.sign});
    }
    DesktopEntryProcesses processes(proc());
    EXPECT_EQ(processes.scan({editor, browser}), expected);
    EXPECT_EQ(processes.scan({editor, browser}), expected) << "the second scan, from what the first one kept";
    // The outer list follows the identities given, so no identities give no lists, however many
    // processes there are.
    EXPECT_EQ(DesktopEntryProcesses(proc()).scan({}), QList<QList<DesktopEntryProcess>>{});
}

TEST_F(DesktopEntryProcessesTest, OfTwoEntriesWithTheSameSignTheFirstInTheListHasTheProcess)
{
    // Two entries of one program (another name, the same id found twice): a process is counted once.
    DesktopEntryIdentity sameProgram = browser;
    // Keeps the browser's id and path, so only the executable can match: process 201 fits both
    // this identity and the editor.
    sameProgram.executable = editor.executable;
    add({201, editor.executable});
    add({202, QStringLiteral("/usr/bin/other"), inScope("app-gnome-org.example.Editor-3.scope")});
    add({203, QStringLiteral("/usr/bin/other"), "0::/", launched(editor.path, 203)});
    DesktopEntryProcesses processes(proc());
    const QList<QList<DesktopEntryProcess>> expected{
        {{201, 1, Sign::executable}, {202, 1, Sign::scope}, {203, 1, Sign::launchedFile}}, {}, {}};
    // The editor stands in the list twice. Its second place and the one of sameProgram stay empty
    // but are not dropped, so a result can still be matched to its entry by index.
    EXPECT_EQ(processes.scan({editor, sameProgram, editor}), expected);
}

TEST_F(DesktopEntryProcessesTest, NewScopeAndReusedPidAreNoticed)
{
    const QString other = QStringLiteral("/usr/bin/other");
    add({200, other, "0::/user.slice/user-1000.slice/session-2.scope"});
    add({201, other, "0::/", launched(editor.path, 201)});
    DesktopEntryProcesses processes(proc());
    // This scan fills what the object keeps about 200 and 201, which the next scan must not trust
    // blindly. The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    ASSERT_EQ(processes.scan({editor}), (QList<QList<DesktopEntryProcess>>{{{201, 1, Sign::launchedFile}}}));

    // The launcher moves its new process into the scope just after starting it; and pid 201
    // now is another process, which GIO did not start.
    BundleFixture::writeFile(proc() + QStringLiteral("/200/cgroup"), inScope("app-gnome-org.example.Editor-200.scope"));
    // Unlike the cgroup file of 200, which was rewritten in place, this replaces the whole folder.
    // A scan must therefore read the groups of a known process again, and must forget a kept
    // environment once the folder is a different one.
    add({201, other, "0::/", "A=1"});
    EXPECT_EQ(processes.scan({editor}), (QList<QList<DesktopEntryProcess>>{{{200, 1, Sign::scope}}}));
}

TEST_F(DesktopEntryProcessesTest, OnlyWhatRunsForTheUserNowIsConfirmedForASignal)
{
    const uid_t stranger = ::getuid() + 1;
    for (const qint64 pid : {300, 301, 302, 303})
        add({pid, editor.executable, "0::/", "", 1});
    DesktopEntryProcesses processes(proc());
    // Four processes with parent 1 and the executable as sign. The changes below are made behind
    // this list's back, as happens between showing an application and sending it a signal.
    const QList<DesktopEntryProcess> found = processes.scan({editor}).value(0);
    ASSERT_EQ(found.size(), 4);

    // Since the scan: 300 changed its real user, 301 exited, 302 is gone and 303's parent
    // ended, so it was handed to another.
    add({300, editor.executable, "0::/", "", 1, stranger});
    add({301, editor.executable, "0::/", "", 1, ::getuid(), 'Z'});
    ASSERT_TRUE(QDir(proc() + QStringLiteral("/302")).removeRecursively());
    add({303, editor.executable, "0::/", "", 40});
    // Process 303 comes back with parent 40, not the 1 it had in the scan. The confirmed list thus
    // carries fresh values and is more than a filtered copy of the old one.
    EXPECT_EQ(processes.confirmed(found), (QList<DesktopEntryProcess>{{303, 40, Sign::executable}}));
}

TEST_F(DesktopEntryProcessesTest, AProcessRunningWithAnotherUsersRightsIsNotCounted)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    // /proc/<pid> belongs to the process's effective user: 401 is the user's program running
    // with another user's rights (set-user-ID), 402 another user's with the user's.
    const uid_t user = 1000;
    const QByteArray scope = inScope("app-gnome-org.example.Editor-1.scope");
    const struct {
        qint64 pid;
        // The owner of the folder stands for the effective user, while realUser goes into the
        // status file. Only 400 has the user in both places; 401 and 402 each fail one of the two
        // checks.
        uid_t owner;
        uid_t realUser;
    } cases[] = {{400, user, user}, {401, 1001, user}, {402, user, 1001}};
    for (const auto &c : cases) {
        add({c.pid, editor.executable, scope, "", 1, c.realUser});
        // Has to follow add(), which builds a new folder owned by whoever runs the test.
        ASSERT_EQ(::chown(QFile::encodeName(proc() + u'/' + QString::number(c.pid)).constData(), c.owner, c.owner), 0);
    }
    // The second constructor argument names the user whose processes count, here 1000 although the
    // test itself runs as root.
    EXPECT_EQ(DesktopEntryProcesses(proc(), user).scan({editor}), (QList<QList<DesktopEntryProcess>>{{{400, 1, Sign::scope}}}));
    EXPECT_EQ(DesktopEntryProcesses(proc(), 0).scan({editor}), (QList<QList<DesktopEntryProcess>>{{}}))
        << "root sees every folder, but none is a process of root's";
}

// A process is left out when its parent is in the list too. The parent of 12 is 11, which is
// itself left out, so parents are looked up in the full list and not in the result. Parents 5 and
// 99 are not listed, so 20 and 21 stay.
TEST_F(DesktopEntryProcessesTest, TopLevelLeavesOutWhatTheEntrysOwnProcessesStarted)
{
    const QList<DesktopEntryProcess> processes = {
        {10, 1, Sign::scope},  // the application
        {11, 10, Sign::scope}, // its helper
        {12, 11, Sign::scope}, // the helper's child
        {20, 5, Sign::executable}, // a second copy started by something else
        {21, 99, Sign::executable},
    };
    const QList<DesktopEntryProcess> expected = {processes[0], processes[3], processes[4]};
    EXPECT_EQ(DesktopEntryProcesses::topLevel(processes), expected);
}

TEST_F(DesktopEntryProcessesTest, IdentityNamesOnlyAProgramOfItsOwn)
{
    const QString bin = path(QStringLiteral("bin"));
    const QString program = bin + QStringLiteral("/editor");
    // Copies a real binary, so that this file and the wrapper script below differ in their
    // contents and not just in their names.
    BundleFixture::writeFile(program, BundleFixture::readFile(QStringLiteral("/bin/true")));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(QFile::link(program, bin + QStringLiteral("/editor-link")));
    const QString script = bin + QStringLiteral("/wrapper");
    BundleFixture::writeFile(script, "#!/bin/sh\nexec editor \"$@\"\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sh"), bin + QStringLiteral("/x-shell")));
    const QByteArray oldPath = qgetenv("PATH");
    // The test's folder comes first, so a bare "editor" is found there. The system folders stay in
    // the path because the cases with sh and env need them.
    qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");

    const QString real = Paths::canonical(program);
    const struct {
        const char *what;
        QByteArray keys;
        // Empty when the entry starts nothing that could tell its processes from others: a shell
        // or env runs for many entries at once. The link x-shell has a name of its own but still
        // leads to the shell, so it gives nothing either.
        QString executable;
    } cases[] = {
        {"Exec found through PATH", "Exec=editor %U\n", real},
        {"Exec through a link", "Exec=\"" + QFile::encodeName(bin) + "/editor-link\" --new\n", real},
        {"TryExec before Exec", "TryExec=editor\nExec=/usr/bin/env X=1 editor\n", real},
        {"a script", "Exec=wrapper\n", QString()},
        {"an interpreter", "Exec=sh -c \"editor\"\n", QString()},
        {"env", "Exec=env X=1 editor\n", QString()},
        {"python", "Exec=python3.11 /opt/tool.py\n", QString()},
        {"a link to a shell", "Exec=x-shell -c editor\n", QString()},
        {"not installed", "Exec=no-such-program\n", QString()},
        {"no Exec", "Name=A\n", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString entry = path(QStringLiteral("apps/org.example.Editor.desktop"));
        BundleFixture::writeFile(entry, "[Desktop Entry]\nType=Application\n" + c.keys);
        // The id goes in with its .desktop ending and comes out without it.
        const DesktopEntryIdentity identity = DesktopEntryIdentity::read(entry, QStringLiteral("org.example.Editor.desktop"));
        EXPECT_EQ(identity.desktopId, QStringLiteral("org.example.Editor"));
        EXPECT_EQ(identity.path, Paths::canonical(entry));
        EXPECT_EQ(identity.executable, c.executable);
    }
    // PATH belongs to the whole test process, so later tests would inherit the change. The checks
    // in the loop are EXPECTs, which do not return early, so a failed one still gets here.
    qputenv("PATH", oldPath);
}

} // namespace
