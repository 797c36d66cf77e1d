// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trash.h"

#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks how Trash::filesFolder picks the trash folder for an item: the one in the user's data
// folder for the home volume, or one named after the user's id at the top of another volume. Items
// are created before the question is put, because a missing one yields nothing. The tests that
// need a second volume use /dev/shm, and skip when it is absent or on the same device as the home.
class TrashTest : public TestHome {};

TEST_F(TrashTest, ItemsOnTheHomeVolumeGoToTheUsersTrashWhichIsNotCreated)
{
    const QString item = path(QStringLiteral("Apps/Work.app"));
    QDir().mkpath(item);
    const QString expected = path(QStringLiteral(".local/share/Trash/files"));
    EXPECT_EQ(Trash::filesFolder(item), expected);
    // Asking for the folder works out a path and leaves the disk as it was.
    EXPECT_FALSE(QFileInfo::exists(expected));

    // XDG_DATA_HOME moves it along.
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
    EXPECT_EQ(Trash::filesFolder(item), path(QStringLiteral("data/Trash/files")));
}

TEST_F(TrashTest, ItemsOnAnotherVolumeGoToThatVolumesTopDirectory)
{
    struct stat home {}, shared {};
    ASSERT_EQ(::stat(QFile::encodeName(this->home()).constData(), &home), 0);
    if (::stat("/dev/shm", &shared) != 0 || shared.st_dev == home.st_dev)
        GTEST_SKIP() << "no second writable volume";
    QTemporaryDir folder(QStringLiteral("/dev/shm/umbel-trash-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString item = folder.path() + QStringLiteral("/deep/Work.app");
    QDir().mkpath(item);
    // For user id 1000 this is /dev/shm/.Trash-1000/files: at the top of the volume, not beside
    // the item.
    const QString expected = QStringLiteral("/dev/shm/.Trash-%1/files").arg(::getuid());
    EXPECT_EQ(Trash::filesFolder(item), expected);
    // Reached through a link from the home volume, it still belongs to its own volume.
    const QString link = path(QStringLiteral("shm-link"));
    ASSERT_TRUE(QFile::link(folder.path(), link));
    EXPECT_EQ(Trash::filesFolder(link + QStringLiteral("/deep/Work.app")), expected);
}

TEST_F(TrashTest, ALinkItselfIsTrashedOnItsOwnVolume)
{
    struct stat home {}, shared {};
    ASSERT_EQ(::stat(QFile::encodeName(this->home()).constData(), &home), 0);
    if (::stat("/dev/shm", &shared) != 0 || shared.st_dev == home.st_dev)
        GTEST_SKIP() << "no second writable volume";
    QTemporaryDir folder(QStringLiteral("/dev/shm/umbel-trash-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString link = path(QStringLiteral("Work.app"));
    // Here the link is the item itself, so its own volume decides. In the test before, the link
    // was a folder on the way to the item and was followed.
    ASSERT_TRUE(QFile::link(folder.path(), link));
    EXPECT_EQ(Trash::filesFolder(link), path(QStringLiteral(".local/share/Trash/files")));
}

TEST_F(TrashTest, NothingWhenTheItemOrTheHomeCannotBeExamined)
{
    EXPECT_FALSE(Trash::filesFolder(path(QStringLiteral("gone.app"))));
    const QString item = path(QStringLiteral("Work.app"));
    QDir().mkpath(item);
    // The item still exists; it is the home, needed to compare volumes, that can no longer be
    // examined.
    qputenv("HOME", QFile::encodeName(path(QStringLiteral("no-such-home"))));
    EXPECT_FALSE(Trash::filesFolder(item));
}

} // namespace
