// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mainbundle.h"
#include "platform/systemtools.h"

#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// Checks how a program finds the bundle it lies in, and how helper paths follow from that. The
// answer depends on where the running executable is, so a small probe program is placed at
// different paths, started, and asked what it sees. The test process itself uses the testing path
// instead, which can be set or cleared.
class MainBundleTest : public TestHome {
protected:
    /** Runs a copy of the probe program placed at `executable` and answers the bundle it
     *  finds for itself. */
    QString bundleSeenFrom(const QString &executable)
    {
        QDir().mkpath(QFileInfo(executable).path());
        // The first call copies the probe and later ones move that same copy, so only one exists
        // at a time.
        const bool placed = m_copy.isEmpty() ? QFile::copy(QStringLiteral(UMBEL_TEST_MAINBUNDLE_PROBE), executable)
                                             : QFile::rename(m_copy, executable);
        // Failures come back as bracketed words because an empty string is a valid answer, namely
        // that there is no bundle.
        if (!placed)
            return QStringLiteral("<copy failed>");
        m_copy = executable;
        QProcess child;
        child.start(executable);
        if (!child.waitForFinished(60000))
            return QStringLiteral("<no exit>");
        for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
            if (line.startsWith("bundle="))
                return QString::fromUtf8(line.mid(7));
        return QStringLiteral("<no answer>");
    }

private:
    QString m_copy;
};

} // namespace

TEST_F(MainBundleTest, FoundFromTheRunningExecutable)
{
    // An empty path clears the override, so the lookup goes by the test program's own location.
    MainBundle::setPathForTesting({});
    EXPECT_EQ(MainBundle::path(), QString()) << "the test program lies in no bundle";
    EXPECT_EQ(MainBundle::helper(QStringLiteral("codesign")), QString());

    QDir().mkpath(path(QStringLiteral("real")));
    QFile::link(path(QStringLiteral("real")), path(QStringLiteral("link")));
    // The probe reports a path with links resolved, and the home may itself lie behind a link. The
    // third case shows it: started through link/, it answers with real/.
    const QString realHome = QFileInfo(home()).canonicalFilePath();
    struct Case {
        const char *executable;
        QString bundle;
    };
    // The last three have no bundle: the program is in Resources, the folder lacks the .app
    // ending, or Contents is missing.
    const Case cases[] = {
        {"Work.app/Contents/MacOS/Umbel", realHome + QStringLiteral("/Work.app")},
        {"Tools.app/Contents/Helpers/codesign", realHome + QStringLiteral("/Tools.app")},
        {"link/Linked.app/Contents/MacOS/Umbel", realHome + QStringLiteral("/real/Linked.app")},
        {"Odd.app/Contents/Resources/Umbel", QString()},
        {"Plain/Contents/MacOS/Umbel", QString()},
        {"Flat.app/MacOS/Umbel", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bundleSeenFrom(path(QString::fromLatin1(c.executable))), c.bundle) << c.executable;
}

TEST_F(MainBundleTest, TestingPathAndHelpers)
{
    // The override is already set to this bundle when a test begins.
    EXPECT_EQ(MainBundle::path(), buildBundle());
    MainBundle::setPathForTesting(path(QStringLiteral("Other.app")));
    EXPECT_EQ(MainBundle::path(), path(QStringLiteral("Other.app")));
    EXPECT_EQ(MainBundle::helper(QStringLiteral("iconutil")), path(QStringLiteral("Other.app/Contents/Helpers/iconutil")));
    // The tools resolve through the same override, so each is looked for in Contents/Helpers of
    // the new bundle.
    EXPECT_EQ(SystemTools::codesign(), path(QStringLiteral("Other.app/Contents/Helpers/codesign")));
    EXPECT_EQ(SystemTools::iconutil(), path(QStringLiteral("Other.app/Contents/Helpers/iconutil")));
    EXPECT_EQ(SystemTools::open(), path(QStringLiteral("Other.app/Contents/Helpers/open")));
}
