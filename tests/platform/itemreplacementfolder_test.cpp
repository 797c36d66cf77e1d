// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/itemreplacementfolder.h"

#include "platform/paths.h"
#include "platform/systemerror.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exercises the staging folder that ItemReplacementFolder makes beside a target, and the sweep
// that clears abandoned ones. Sweeping needs an owner other than this process, so stageInChild()
// forks one that leaves a folder behind and sends its path back through a pipe. The tests reap
// that child with waitpid before they expect its folder to be swept. What is left in the shared
// parent folder is then compared by staging name.
class ItemReplacementFolderTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        parent = path(QStringLiteral("Umbels"));
        ASSERT_TRUE(QDir().mkpath(parent));
    }

    QStringList stagingFolders() const
    {
        QStringList names;
        // Staging names begin with a dot, so without the Hidden filter the list would always be
        // empty.
        for (const QString &name : QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (ItemReplacementFolder::isStagingName(name))
                names.append(name);
        return names;
    }

    QString parent;
};

// A child process makes a staging folder with something in it, reports its path and then
// either leaves at once without cleaning up or waits to be killed.
struct ChildStaging {
    // Stays -1 when the pipe cannot be made, and fork() gives the same value on failure, so
    // callers check for a pid above 0.
    pid_t pid = -1;
    QString path;
};

ChildStaging stageInChild(const QString &parent, bool waitForKill)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        QByteArray bytes;
        // No exception may leave the child's branch: it would unwind into the child's copy of the
        // test runner, which would go on running tests. For the same reason each way out is _exit,
        // which also skips destructors and exit handlers.
        try {
            // Never destroyed: the process leaves as if it had crashed mid-write.
            auto *folder = new ItemReplacementFolder(parent);
            BundleFixture::writeFile(folder->path() + QStringLiteral("/Contents/file"), "half-written");
            bytes = QFile::encodeName(folder->path());
        } catch (...) {
            ::_exit(1);
        }
        // The path is sent only after the file has been written, so a parent that has read it can
        // rely on the contents being there.
        if (::write(channel[1], bytes.constData(), size_t(bytes.size())) != bytes.size())
            ::_exit(1);
        ::close(channel[1]);
        // pause() returns after a handled signal, hence the loop; only a signal that ends the
        // process gets the child out of it.
        if (waitForKill)
            for (;;)
                ::pause();
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray bytes;
    char buffer[256];
    // read() gives 0 only when no write end is open any more. The parent has just closed its copy
    // and the child closes its own before pausing; with either left open this loop would never
    // end.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(channel[0]);
    return {pid, QFile::decodeName(bytes)};
}

TEST_F(ItemReplacementFolderTest, IsAPrivateHiddenFolderBesideTheTargetRemovedAtTheEnd)
{
    const QString outside = path(QStringLiteral("outside/keep"));
    BundleFixture::writeFile(outside, "keep");
    QString staged;
    {
        ItemReplacementFolder folder(parent);
        staged = folder.path();
        EXPECT_EQ(Paths::parent(staged), parent);
        const QString name = Paths::lastComponent(staged);
        EXPECT_TRUE(name.startsWith(QStringLiteral(".umbel-staging-%1-").arg(::getpid()))) << qPrintable(name);
        EXPECT_TRUE(ItemReplacementFolder::isStagingName(name));
        struct stat info;
        ASSERT_EQ(::lstat(QFile::encodeName(staged).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask 07777 keeps the setuid, setgid and sticky bits in the comparison, so none of
        // them may be set either.
        EXPECT_EQ(info.st_mode & 07777, 0700u);

        BundleFixture::writeFile(staged + QStringLiteral("/X.app/Contents/Info.plist"), "x");
        // The link leads out of the staging folder. Removal has to delete the link itself and not
        // descend into it, which the last check proves by reading the outside file again.
        ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), staged + QStringLiteral("/link")));
    }
    EXPECT_FALSE(Paths::exists(staged));
    EXPECT_EQ(BundleFixture::readFile(outside), "keep");
}

TEST_F(ItemReplacementFolderTest, LiveFoldersOfThisProcessSurviveSweeps)
{
    ItemReplacementFolder first(parent);
    ItemReplacementFolder second(parent);
    // Both owners are alive and in this very process, so neither this sweep nor the making of the
    // second folder may take the first one away.
    ItemReplacementFolder::sweep(parent);
    EXPECT_NE(first.path(), second.path());
    EXPECT_TRUE(Paths::exists(first.path()));
    EXPECT_TRUE(Paths::exists(second.path()));
    EXPECT_EQ(stagingFolders().size(), 2);
}

TEST_F(ItemReplacementFolderTest, SweepRemovesTheFolderOfAnOwnerThatExited)
{
    const ChildStaging child = stageInChild(parent, false);
    ASSERT_GT(child.pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Shows that the child really left its folder behind; without this the check after the sweep
    // would prove nothing.
    ASSERT_TRUE(Paths::exists(child.path + QStringLiteral("/Contents/file")));

    // The next staging folder made in the same parent cleans up.
    ItemReplacementFolder mine(parent);
    EXPECT_FALSE(Paths::exists(child.path));
    EXPECT_EQ(stagingFolders(), QStringList{Paths::lastComponent(mine.path())});
}

TEST_F(ItemReplacementFolderTest, SweepSparesALiveOwnerAndRemovesItOnceKilled)
{
    const ChildStaging child = stageInChild(parent, true);
    ASSERT_GT(child.pid, 0);
    ASSERT_FALSE(child.path.isEmpty());

    ItemReplacementFolder::sweep(parent);
    // Held in an optional so that reset() can end it before the test does, and built in place so
    // that no folder object has to be moved or copied.
    std::optional<ItemReplacementFolder> mine(std::in_place, parent);
    EXPECT_TRUE(Paths::exists(child.path + QStringLiteral("/Contents/file")));

    ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
    // A killed child keeps its process entry until it is reaped, so the wait comes before the
    // sweep that should find the owner gone.
    ASSERT_EQ(::waitpid(child.pid, nullptr, 0), child.pid);
    ItemReplacementFolder::sweep(parent);
    EXPECT_FALSE(Paths::exists(child.path));
    EXPECT_TRUE(Paths::exists(mine->path()));
    mine.reset();
    EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(ItemReplacementFolderTest, SweepLeavesOtherItemsAlone)
{
    const QString bundle = BundleFixture::make(path(QStringLiteral("Umbels/Work.app")));
    // The name begins like a staging folder's, but the item is a symlink, and a dangling one. A
    // sweep that went by the name alone would delete it.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), parent + QStringLiteral("/.umbel-staging-1-link")));
    ItemReplacementFolder::sweep(parent);
    EXPECT_TRUE(Paths::exists(bundle + QStringLiteral("/Contents/Info.plist")));
    EXPECT_TRUE(Paths::isSymlink(parent + QStringLiteral("/.umbel-staging-1-link")));
}

TEST_F(ItemReplacementFolderTest, FailureToCreateThrowsSystemError)
{
    try {
        ItemReplacementFolder folder(path(QStringLiteral("missing")));
        FAIL() << "created in a missing folder";
    } catch (const SystemError &error) {
        EXPECT_EQ(error.code(), ENOENT);
    }
}

TEST(ItemReplacementFolderNames, StagingNamesAreRecognised)
{
    struct Case {
        const char *name;
        bool staging;
    };
    // The near misses are a name without the leading dot and one where a letter stands in place of
    // the hyphen after "staging".
    const Case cases[] = {
        {".umbel-staging-12-a1B2c3", true},
        {"Work.app", false},
        {"umbel-staging-12-a1B2c3", false},
        {".umbel-stagingX", false},
        {".hidden", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ItemReplacementFolder::isStagingName(QString::fromUtf8(c.name)), c.staging) << c.name;
}

} // namespace
