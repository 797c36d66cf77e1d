// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filestamp.h"

#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Adds nothing to TestHome; its path() and home() let the tests build real files and links on disk
// and compare what FileStamp reports with them.
class FileStampTest : public TestHome {};

TEST_F(FileStampTest, DescribesTheItemAsStatDoes)
{
    const QString file = path(QStringLiteral("notes.txt"));
    BundleFixture::writeFile(file, "twelve bytes");
    // utimensat takes the access time first and the modification time second. The two differ, so a
    // stamp that read the wrong one would fail below.
    const timespec times[2] = {{1600000000, 5}, {1700000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);

    const auto stamp = FileStamp::of(file);
    ASSERT_TRUE(stamp);
    // Bookmarks recorded the device as stat reports it; the encoding must not change.
    EXPECT_EQ(stamp->device, quint64(info.st_dev));
    EXPECT_EQ(stamp->inode, quint64(info.st_ino));
    // Nanoseconds since the epoch: 1700000000 * 1000000000 + 123456789. The check needs a file
    // system that keeps full nanoseconds.
    EXPECT_EQ(stamp->modified, 1700000000123456789);
    EXPECT_EQ(stamp->size, 12);
    EXPECT_FALSE(stamp->isDirectory);
    EXPECT_TRUE(FileStamp::of(home())->isDirectory);
    EXPECT_FALSE(FileStamp::of(path(QStringLiteral("missing"))));
}

TEST_F(FileStampTest, LinksAreFollowedExceptInAFoldersEntries)
{
    QDir().mkpath(path(QStringLiteral("Folder")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Folder")), path(QStringLiteral("link"))));
    // A symbolic link can be made without its target, so this one exists as an entry but leads
    // nowhere.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("dangling"))));
    EXPECT_EQ(FileStamp::of(path(QStringLiteral("link"))), FileStamp::of(path(QStringLiteral("Folder"))));
    EXPECT_FALSE(FileStamp::of(path(QStringLiteral("dangling"))));

    // One descriptor serves both ofEntry, which looks names up in the folder, and ofOpen, which
    // describes the folder itself.
    const int folder = ::open(QFile::encodeName(home()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const auto link = FileStamp::ofEntry(folder, "link");
    const auto dangling = FileStamp::ofEntry(folder, "dangling");
    // The descriptor must still be open here. It is closed before the assertions, since a failed
    // ASSERT returns from the test and would leak it.
    const auto own = FileStamp::ofOpen(folder);
    ::close(folder);
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->isDirectory);
    EXPECT_NE(link->inode, FileStamp::of(path(QStringLiteral("Folder")))->inode);
    // The link itself is found, although of() gives nothing for the same name because it looks for
    // the target.
    EXPECT_TRUE(dangling);
    EXPECT_EQ(own, FileStamp::of(home()));
}

TEST_F(FileStampTest, AReusedInodeNumberIsAnotherFileWhereBirthTimesAreKnown)
{
    const FileStamp item{7, 42, 1000, 5, 3, false};
    struct Case {
        const char *name;
        FileStamp other;
        bool same;
    };
    // Only the first three values decide: device, inode and birth time. Birth times 1000 and 2000
    // part two files that share device 7 and inode 42, while an unknown birth time leaves the
    // decision to device and inode.
    const Case cases[] = {
        {"itself, changed since", {7, 42, 1000, 99, 8, false}, true},
        {"another birth time", {7, 42, 2000, 5, 3, false}, false},
        {"no birth time known", {7, 42, std::nullopt, 5, 3, false}, true},
        {"another inode", {7, 43, 1000, 5, 3, false}, false},
        {"another device", {8, 42, 1000, 5, 3, false}, false},
    };
    for (const Case &c : cases) {
        // The comparison must not depend on the order of its arguments, which matters most when
        // only one side knows its birth time.
        EXPECT_EQ(FileStamp::sameFile(item, c.other), c.same) << c.name;
        EXPECT_EQ(FileStamp::sameFile(c.other, item), c.same) << c.name;
    }
}

} // namespace
