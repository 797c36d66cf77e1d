// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopentrylauncher.h"

#include "platform/desktopentryformat.h"
#include "platform/gioerror.h"
#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Each started process reports itself into <folder>/<pid>.report, written whole by one rename.
const QByteArray reporter = "#!/bin/sh\n"
                            "out=\"$1\"; shift\n"
                            "{ echo \"pid $$\"; echo \"parent $PPID\"; echo \"session $(cut -d' ' -f6 /proc/$$/stat)\";\n"
                            "  echo \"cwd $(pwd)\"; for a in \"$@\"; do echo \"arg $a\"; done;\n"
                            "  echo \"file $GIO_LAUNCHED_DESKTOP_FILE\"; echo \"filepid $GIO_LAUNCHED_DESKTOP_FILE_PID\";\n"
                            "  echo \"stdin $(readlink /proc/$$/fd/0)\"; } > \"$out/$$.part\"\n"
                            "mv \"$out/$$.part\" \"$out/$$.report\"\n";

// One parsed report of the shell script above. The session is the sixth field of /proc/<pid>/stat,
// and the launched file and pid come from the environment variables GIO sets for a started
// program. A line that is absent leaves its member at the default.
struct Report {
    qint64 pid = 0;
    qint64 parent = 0;
    qint64 session = 0;
    QString cwd;
    QStringList arguments;
    QString launchedFile;
    qint64 launchedPid = 0;
    QString standardInput;
};

class DesktopEntryLauncherTest : public TestHome {
protected:
    void SetUp() override
    {
        // Has to come first, because path() below needs the test home to exist.
        TestHome::SetUp();
        script = path(QStringLiteral("bin/reporter"));
        BundleFixture::writeFile(script, reporter);
        // Both bits are needed: the kernel checks the execute bit, and the shell named in the
        // first line must then open the script to read it.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        reports = path(QStringLiteral("reports"));
        QDir().mkpath(reports);
    }

    /** $XDG_DATA_HOME/applications/<name>.desktop with `exec` and the extra lines. */
    QString writeEntry(const QString &name, const QString &exec, const QByteArray &extra = {})
    {
        const QString entry = path(QStringLiteral(".local/share/applications/") + name + QStringLiteral(".desktop"));
        // Two layers of quoting apply. The arguments inside `exec` have already been quoted for
        // the command line, and here the whole string is escaped as a key file value. `extra` is
        // appended as it is, so its lines must bring their own line ends.
        BundleFixture::writeFile(entry, "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec="
                                            + DesktopEntryFormat::escapedValue(exec).toUtf8() + "\n" + extra);
        return entry;
    }
    /** Exec running the reporter into the reports folder, then `fieldCodes`. */
    QString reporterExec(const QString &fieldCodes) const
    {
        // The script takes the reports folder as its first argument and shifts it away, so a
        // report lists just what the field codes produced. Quoting keeps a path with blanks in one
        // piece.
        return DesktopEntryFormat::quotedArgument(script) + QLatin1Char(' ') + DesktopEntryFormat::quotedArgument(reports)
            + QLatin1Char(' ') + fieldCodes;
    }

    /** The reports of `count` processes, pid ascending, once they are all written. */
    QList<Report> reportsOf(qsizetype count) const
    {
        const QDir folder(reports);
        QList<Report> result;
        // Gives up after ten seconds with an empty list, which makes the caller's size check fail
        // instead of hanging. More reports than asked for are returned too, so a surplus process
        // present by then also fails that check.
        if (!QTest::qWaitFor([&] { return folder.entryList({QStringLiteral("*.report")}).size() >= count; }, 10000))
            return result;
        for (const QString &name : folder.entryList({QStringLiteral("*.report")})) {
            Report report;
            for (const QByteArray &line : BundleFixture::readFile(folder.filePath(name)).split('\n')) {
                // Splits at the first blank only, so a value such as "/home/x/work folder" stays
                // whole. The empty piece after the last line end matches no key and is ignored.
                const qsizetype space = line.indexOf(' ');
                const QByteArray key = line.left(space);
                const QString value = space < 0 ? QString() : QString::fromUtf8(line.mid(space + 1));
                if (key == "pid")
                    report.pid = value.toLongLong();
                else if (key == "parent")
                    report.parent = value.toLongLong();
                else if (key == "session")
                    report.session = value.toLongLong();
                else if (key == "cwd")
                    report.cwd = value;
                else if (key == "arg")
                    report.arguments.append(value);
                else if (key == "file")
                    report.launchedFile = value;
                else if (key == "filepid")
                    report.launchedPid = value.toLongLong();
                else if (key == "stdin")
                    report.standardInput = value;
            }
            result.append(report);
        }
        // The folder listing is ordered by name, where "1000.report" comes before "999.report".
        // Sorting by number makes the order match a sorted list of pids.
        std::sort(result.begin(), result.end(), [](const Report &a, const Report &b) { return a.pid < b.pid; });
        return result;
    }

    // Kept outside the reports folder, which the tests delete between cases.
    QString script;
    QString reports;
};

TEST_F(DesktopEntryLauncherTest, FieldCodesGetTheFilesAsGioPassesThem)
{
    const QString one = path(QStringLiteral("docs/one file.txt"));
    const QString two = path(QStringLiteral("docs/two.txt"));
    // `arguments` has one inner list per expected process, so its size is also the number of
    // reports to wait for. {{one}, {two}} means two processes with one file each, {{one, two}} a
    // single one with both, and {{}} one process without arguments.
    const struct {
        const char *fieldCodes;
        QStringList files;
        QList<QStringList> arguments;
    } cases[] = {
        {"%f", {one, two}, {{one}, {two}}},
        {"%F", {one, two}, {{one, two}}},
        // GIO hands a local file to a program that takes URIs as its path.
        {"%u", {one, two}, {{one}, {two}}},
        {"%U", {one, two}, {{one, two}}},
        {"%f", {}, {{}}},
        {"--flag %%", {}, {{QStringLiteral("--flag"), QStringLiteral("%")}}},
        // Files for a program that names no field code follow its arguments.
        {"--flag", {one}, {{QStringLiteral("--flag"), one}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fieldCodes);
        // A report left by the previous case would be counted at once and hide a program that did
        // not start.
        QDir(reports).removeRecursively();
        QDir().mkpath(reports);
        const QString entry = writeEntry(QStringLiteral("reporter"), reporterExec(QString::fromLatin1(c.fieldCodes)));

        const QList<qint64> pids = DesktopEntryLauncher::open(entry, c.files);
        const QList<Report> started = reportsOf(c.arguments.size());
        ASSERT_EQ(started.size(), c.arguments.size());
        QList<qint64> reportedPids;
        QList<QStringList> arguments;
        for (const Report &report : started) {
            reportedPids.append(report.pid);
            arguments.append(report.arguments);
        }
        QList<qint64> sortedPids = pids;
        std::sort(sortedPids.begin(), sortedPids.end());
        // The pids returned by open() must be those of the programs themselves and not of some
        // helper in between. The reports are already in ascending order, so only the returned list
        // is sorted.
        EXPECT_EQ(sortedPids, reportedPids);
        // Pids need not rise in the order of the files, so which process got which file is left
        // open and both sides are sorted before they are compared.
        std::sort(arguments.begin(), arguments.end());
        QList<QStringList> expected = c.arguments;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(arguments, expected);
    }
}

TEST_F(DesktopEntryLauncherTest, ProgramIsDetachedAndKnowsItsEntry)
{
    const QString own = path(QStringLiteral("work folder"));
    QDir().mkpath(own);
    // The folder for Path contains a blank, which must survive. Without a Path the program must
    // start in the home folder and not in whatever folder the test runs in.
    const struct {
        const char *what;
        QByteArray extra;
        QString cwd;
    } cases[] = {
        {"in its Path", "Path=" + own.toUtf8() + "\n", own},
        {"in the home folder", {}, home()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(reports).removeRecursively();
        QDir().mkpath(reports);
        const QString entry = writeEntry(QStringLiteral("reporter"), reporterExec(QString()), c.extra);

        const QList<qint64> pids = DesktopEntryLauncher::open(entry);
        const QList<Report> started = reportsOf(1);
        ASSERT_EQ(started.size(), 1);
        const Report &report = started.front();
        EXPECT_EQ(pids, QList<qint64>{report.pid});
        // Both sides are made canonical, because the temporary folder may be reached through a
        // symbolic link and the shell may report it either way.
        EXPECT_EQ(Paths::canonical(report.cwd), Paths::canonical(c.cwd));
        EXPECT_EQ(report.launchedFile, entry);
        EXPECT_EQ(report.launchedPid, report.pid);
        // The program must not be a direct child of the caller, which would otherwise have to
        // collect its exit status.
        EXPECT_NE(report.parent, ::getpid());
        // A session has the pid of its leader as its id, so equality means the program is not tied
        // to the session of the test.
        EXPECT_EQ(report.session, report.pid) << "leads a session of its own";
        EXPECT_EQ(report.standardInput, QStringLiteral("/dev/null"));
    }
}

TEST_F(DesktopEntryLauncherTest, EntryThatCannotStartIsAnError)
{
    // The commands below would create this file by touch. Its absence at the end shows that none
    // of them ran.
    const QByteArray marker = QFile::encodeName(path(QStringLiteral("ran")));
    const QByteArray missing = QFile::encodeName(path(QStringLiteral("nowhere/program")));
    const QByteArray brokenScript = QFile::encodeName(path(QStringLiteral("bin/broken")));
    // The script exists and is executable, so a search for the program succeeds. Only the attempt
    // to run it fails, because the interpreter in its first line does not exist. That is a later
    // stage than in the other cases and gives a different message.
    BundleFixture::writeFile(QFile::decodeName(brokenScript), "#!" + missing + "\ntouch " + marker + "\n");
    QFile::setPermissions(QFile::decodeName(brokenScript), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const struct {
        const char *what;
        QByteArray contents;
        QString message;
    } cases[] = {
        {"missing program", "[Desktop Entry]\nType=Application\nName=A\nExec=" + missing + "\n", QStringLiteral("not an application entry")},
        {"TryExec not installed", "[Desktop Entry]\nType=Application\nName=A\nTryExec=" + missing + "\nExec=touch " + marker + "\n",
         QStringLiteral("not an application entry")},
        {"a link", "[Desktop Entry]\nType=Link\nName=A\nURL=file:///\nExec=touch " + marker + "\n",
         QStringLiteral("not an application entry")},
        {"no file", QByteArray(), QStringLiteral("not an application entry")},
        {"unbalanced quotes", "[Desktop Entry]\nType=Application\nName=A\nExec=\"touch " + marker + "\n",
         QStringLiteral("not an application entry")},
        // Installed, but the kernel cannot run it.
        {"a script whose interpreter is missing", "[Desktop Entry]\nType=Application\nName=A\nExec=" + brokenScript + "\n",
         QStringLiteral("its interpreter")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString entry = path(QStringLiteral(".local/share/applications/broken.desktop"));
        // All cases share one path, so the entry of the previous case has to go, above all for the
        // case that wants no file.
        QFile::remove(entry);
        // A null array stands for "write no file", which is different from an empty one.
        if (!c.contents.isNull())
            BundleFixture::writeFile(entry, c.contents);
        try {
            DesktopEntryLauncher::open(entry);
            // Reached only if open() returned without throwing. An exception of another type is
            // not caught here and fails the test as well.
            ADD_FAILURE() << "started";
        } catch (const GioError &error) {
            // The description says which entry could not be opened, the message checked next says
            // why. Both parts are needed to tell the user something useful.
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("Could not open ") + entry)) << error.description().toStdString();
            EXPECT_TRUE(error.message().contains(c.message)) << error.message().toStdString();
        }
    }
    // A program started by mistake would run on its own and need a moment to create the marker.
    // One wait covers all the cases above.
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(marker)));
}

/** GIO runs a Terminal=true entry's command in the first terminal it knows on PATH, after the
 *  terminal's own option for a command; without one, the start fails as any other. */
TEST_F(DesktopEntryLauncherTest, TerminalEntryRunsInATerminalOrFailsWithoutOne)
{
    const QString terminals = path(QStringLiteral("terminals"));
    const QString received = path(QStringLiteral("terminal-arguments"));
    BundleFixture::writeFile(terminals + QStringLiteral("/xterm"),
                             "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + DesktopEntryFormat::quotedArgument(received).toUtf8()
                                 + "\n[ \"$1\" = -e ] && shift\nexec \"$@\"\n");
    QFile::setPermissions(terminals + QStringLiteral("/xterm"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString entry = writeEntry(QStringLiteral("reporter"), reporterExec(QStringLiteral("--in-terminal")), "Terminal=true\n");
    const QByteArray oldPath = qgetenv("PATH");
    // PATH belongs to the whole process. The guard puts it back even when an ASSERT leaves the
    // test early, and the old value has to be read before the first change.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", oldPath); });

    // The old folders stay on PATH behind the new one, since the reporter script needs tools such
    // as cut, readlink and mv.
    qputenv("PATH", QFile::encodeName(terminals) + ':' + oldPath);
    const QList<qint64> pids = DesktopEntryLauncher::open(entry);
    const QList<Report> started = reportsOf(1);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(pids, QList<qint64>{started.front().pid}) << "the terminal is what GIO started";
    EXPECT_EQ(started.front().arguments, QStringList{QStringLiteral("--in-terminal")});
    // Looks at the first two lines alone: the option for a command, then the program. The reports
    // folder and the flag follow them and are covered by the report itself.
    EXPECT_EQ(BundleFixture::readFile(received).split('\n').first(2), (QByteArrayList{"-e", QFile::encodeName(script)}));

    // No terminal GIO knows anywhere on PATH.
    qputenv("PATH", QFile::encodeName(path(QStringLiteral("empty"))));
    // The folder named in PATH is not created. The entry gives its program by absolute path, so
    // the terminal is the one thing that cannot be found, and the error must say so.
    try {
        DesktopEntryLauncher::open(entry);
        ADD_FAILURE() << "started without a terminal";
    } catch (const GioError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("terminal"), Qt::CaseInsensitive)) << error.message().toStdString();
    }
}

} // namespace
