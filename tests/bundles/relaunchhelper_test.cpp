// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/relaunchhelper.h"

#include "stackcatalogfixture.h"

#include <QDir>

namespace {

// Checks that a bundle is started again once another process has ended. Starting the helper leaves
// a restart token for the bundle and a process that waits for the given pid; if the token is still
// there when that pid ends, the bundle is launched and the token goes away. The tests see this
// from outside, through the token, the recorded launches and the command lines under /proc, and
// use a child process they can end at a chosen moment.
class RelaunchHelperTest : public StackCatalogTest {
protected:
    /** Helpers still waiting to restart the bundle: their command line names its token. */
    static bool helperWaits(const QString &bundle)
    {
        const QByteArray token = QFile::encodeName(StackLock::tokenPath(bundle));
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            // Arguments are separated by NUL bytes here, so the token path has to equal a whole
            // argument. Entries without a readable command line, such as a process that has just
            // ended, are passed over.
            QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(token))
                return true;
        }
        return false;
    }
};

// The process it waits for ends as a zombie nobody reaps yet: that is an end too, or a slow
// parent would hold the restart back for good.
TEST_F(RelaunchHelperTest, TheBundleStartsWithItsArgumentsOnceTheProcessHasEnded)
{
    const QString bundle = makeEditableStack(QStringLiteral("Work"));
    ChildProcess waitedFor(QStringLiteral("/bin/sleep"));
    ASSERT_GT(waitedFor.pid(), 0);
    ASSERT_TRUE(RelaunchHelper::start({bundle, {QStringLiteral("--quiet"), QStringLiteral("--restore=manager")}, true},
                                      waitedFor.pid()));
    // The awaited process is still running, so the token must exist while nothing has been
    // launched.
    EXPECT_TRUE(StackLock::hasToken(bundle));
    EXPECT_TRUE(launches().isEmpty());

    ASSERT_TRUE(waitedFor.killLeavingZombie());
    ASSERT_TRUE(waitForLaunches(1));
    EXPECT_EQ(launches(), QStringList{bundle + QStringLiteral(" --quiet --restore=manager")});
    EXPECT_FALSE(StackLock::hasToken(bundle));
}

TEST_F(RelaunchHelperTest, ARevokedRestartOpensNothing)
{
    const QString bundle = makeEditableStack(QStringLiteral("Work"));
    ChildProcess waitedFor(QStringLiteral("/bin/sleep"));
    ASSERT_TRUE(RelaunchHelper::start({bundle, {}, false}, waitedFor.pid()));
    // The helper has to be seen waiting first; otherwise the later wait for its end could succeed
    // before it had even begun.
    ASSERT_TRUE(helperWaits(bundle));
    // Taken away before the process ends. In the other order the helper could find the token and
    // launch the bundle.
    StackLock::removeToken(bundle);
    waitedFor.stop();
    // Only after the helper has gone does an empty list of launches show that none will follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !helperWaits(bundle); }, patienceMs));
    EXPECT_TRUE(launches().isEmpty());
}

TEST_F(RelaunchHelperTest, WithoutARestartTokenNothingStarts)
{
    const QString bundle = makeEditableStack(QStringLiteral("Work"));
    ASSERT_TRUE(Paths::removeRecursively(StackLock::folder()));
    // A plain file in place of the token folder makes writing any token fail.
    BundleFixture::writeFile(StackLock::folder(), "not a folder");
    CapturingLog log;
    EXPECT_FALSE(RelaunchHelper::start({bundle, {}, false}, QCoreApplication::applicationPid()));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Umbel: could not write the restart token")));
    EXPECT_FALSE(helperWaits(bundle));
}

} // namespace
