// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/applicationlauncher.h"

#include "platform/paths.h"
#include "platform/systemerror.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The launched script reports itself into the file named by its first argument, written
// whole by one rename so the test never reads half of it.
const QByteArray reporter = "#!/bin/sh\n"
                            "out=\"$1\"; shift\n"
                            "{ echo \"pid $$\"; echo \"parent $PPID\"; echo \"session $(cut -d' ' -f6 /proc/$$/stat)\";\n"
                            "  echo \"cwd $(pwd)\"; echo \"args $*\"; echo \"stdin $(readlink /proc/$$/fd/0)\";\n"
                            "  echo \"fds $(ls /proc/$$/fd | tr '\\n' ' ')\"; } > \"$out.part\"\n"
                            "mv \"$out.part\" \"$out\"\n";

// The launched program is not a child this process could wait for, so the tests learn about it
// from the files it leaves: a report when it should run, a marker when it should not.
class ApplicationLauncherTest : public TestHome {
protected:
    /** The report's lines as key → value, once the script has written them. */
    QHash<QString, QString> reportOf(const QString &file)
    {
        QHash<QString, QString> values;
        // Gives an empty hash after ten seconds without a report, which callers have to check
        // before they look at single values.
        if (!QTest::qWaitFor([&] { return QFile::exists(file); }, 10000))
            return values;
        for (const QByteArray &line : BundleFixture::readFile(file).split('\n')) {
            const qsizetype space = line.indexOf(' ');
            // Splits at the first space, so "args --quiet two words" keeps its spaces in the
            // value. Trimming removes the space that the script's tr leaves after the last
            // descriptor.
            if (space > 0)
                values.insert(QString::fromUtf8(line.left(space)), QString::fromUtf8(line.mid(space + 1)).trimmed());
        }
        return values;
    }
};

TEST_F(ApplicationLauncherTest, ProgramRunsDetachedWithItsArgumentsAndNothingInherited)
{
    const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/Reporter.app")), {}, reporter);
    const QString output = path(QStringLiteral("report"));
    // A descriptor left open across exec by mistake must still not reach the program.
    const int leaked = ::open("/dev/null", O_RDONLY);
    // Numbers 0 to 2 are the standard streams, which the program has open anyway, so a descriptor
    // among them would prove nothing.
    ASSERT_GE(leaked, 3);

    const qint64 pid = ApplicationLauncher::open(bundle, {output, QStringLiteral("--quiet"), QStringLiteral("two words")});
    ::close(leaked);

    const auto report = reportOf(output);
    ASSERT_FALSE(report.isEmpty());
    // The id that open() returns has to be the program's own, not that of a process in between.
    EXPECT_EQ(report.value(QStringLiteral("pid")).toLongLong(), pid);
    EXPECT_NE(report.value(QStringLiteral("parent")).toLongLong(), ::getpid());
    // The script takes field 6 of its stat file, the session id. In a session of its own the
    // program is not hung up together with the launcher's terminal.
    EXPECT_NE(report.value(QStringLiteral("session")).toLongLong(), ::getsid(0));
    EXPECT_EQ(report.value(QStringLiteral("cwd")), QStringLiteral("/"));
    EXPECT_EQ(report.value(QStringLiteral("args")), QStringLiteral("--quiet two words"));
    EXPECT_EQ(report.value(QStringLiteral("stdin")), QStringLiteral("/dev/null"));
    const QStringList fds = report.value(QStringLiteral("fds")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Only the leaked number is looked for, as the shell has descriptors of its own open while it
    // writes the report.
    EXPECT_FALSE(fds.contains(QString::number(leaked))) << fds.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ApplicationLauncherTest, BundleWithoutAUsableExecutableFails)
{
    const QString marker = path(QStringLiteral("ran"));
    // ENOEXEC is expected when the property names nothing usable inside the bundle, ENOENT when it
    // names a proper place with no file there.
    const struct {
        const char *name;
        QVariantMap info;
        int code;
    } cases[] = {
        {"no executable named", {{QStringLiteral("CFBundleExecutable"), QString()}}, ENOEXEC},
        {"not a text", {{QStringLiteral("CFBundleExecutable"), qint64(5)}}, ENOEXEC},
        {"outside the bundle", {{QStringLiteral("CFBundleExecutable"), QStringLiteral("../../../../touch")}}, ENOEXEC},
        {"missing file", {{QStringLiteral("CFBundleExecutable"), QStringLiteral("Other")}}, ENOENT},
    };
    // From Apps/Broken.app/Contents/MacOS, four steps up lead to the test's home, so
    // "../../../../touch" names exactly this script. It is made executable, so that only its place
    // can be the reason for the refusal.
    const QString touch = path(QStringLiteral("touch"));
    BundleFixture::writeFile(touch, "#!/bin/sh\ntouch " + QFile::encodeName(marker) + "\n");
    QFile::setPermissions(touch, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/Broken.app")), item.info);
        try {
            ApplicationLauncher::open(bundle, {});
            // Reached only when nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "started";
        } catch (const SystemError &error) {
            EXPECT_EQ(error.code(), item.code);
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("Could not open ") + bundle));
        }
    }
    // A program started by mistake would run on its own, so it gets a moment to leave its marker.
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(marker));
}

} // namespace
