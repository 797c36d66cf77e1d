// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/boundedfile.h"

#include "support/bundlefixture.h"
#include "support/hostilefiles.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Checks that a bounded read gives back a whole regular file, or an errno and no data, without
// waiting on a pipe. The tests write or link items in the test home, read them with a limit and
// compare error, data and status. The status separates an item that was examined and refused from
// one that was not found.
constexpr qint64 limit = 1000;

class BoundedFileTest : public TestHome {};

TEST_F(BoundedFileTest, ReadsRegularFilesUpToTheLimit)
{
    struct Case {
        const char *name;
        qint64 size;
        int error;
    };
    const Case cases[] = {
        {"empty", 0, 0},
        {"small", 10, 0},
        {"exactly the limit", limit, 0},
        {"one byte more", limit + 1, EFBIG},
    };
    for (const Case &c : cases) {
        const QByteArray contents(c.size, 'x');
        const QString file = path(QStringLiteral("file"));
        BundleFixture::writeFile(file, contents);
        const BoundedFile::Reading reading = BoundedFile::read(file, limit);
        EXPECT_EQ(reading.error, c.error) << c.name;
        EXPECT_EQ(reading.data, c.error ? QByteArray() : contents) << c.name;
        // The status is filled in even for the refused file of 1001 bytes, so a caller can still
        // learn its size.
        ASSERT_TRUE(reading.status.has_value()) << c.name;
        EXPECT_EQ(reading.status->st_size, c.size) << c.name;
    }
}

TEST_F(BoundedFileTest, FollowsALinkToARegularFile)
{
    BundleFixture::writeFile(path(QStringLiteral("target")), "contents");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("target")), path(QStringLiteral("link"))));
    const BoundedFile::Reading reading = BoundedFile::read(path(QStringLiteral("link")), limit);
    EXPECT_EQ(reading.error, 0);
    EXPECT_EQ(reading.data, QByteArray("contents"));
}

TEST_F(BoundedFileTest, RefusesWhatIsNoRegularFileOrTooLargeWithoutWaiting)
{
    struct Case {
        HostileFiles::Kind kind;
        int error;
    };
    // The pipe has no writer: a blocking open or read would never return.
    const Case cases[] = {
        {HostileFiles::Kind::fifo, EINVAL},
        {HostileFiles::Kind::linkToDevZero, EINVAL},
        {HostileFiles::Kind::sparseHuge, EFBIG},
    };
    for (const Case &c : cases) {
        const QString file = path(QString::fromLatin1(HostileFiles::name(c.kind)));
        HostileFiles::make(file, c.kind);
        // The limit here is 8 << 20, or 8388608 bytes. The pipe and the device are refused for
        // their kind, so the limit decides only the sparse file.
        const BoundedFile::Reading reading = BoundedFile::read(file, 8 << 20);
        EXPECT_EQ(reading.error, c.error) << HostileFiles::name(c.kind);
        EXPECT_TRUE(reading.data.isEmpty()) << HostileFiles::name(c.kind);
        EXPECT_TRUE(reading.status.has_value()) << HostileFiles::name(c.kind);
    }
    QDir().mkpath(path(QStringLiteral("folder")));
    // A folder has its own code, EISDIR, where the pipe and the device give EINVAL.
    EXPECT_EQ(BoundedFile::read(path(QStringLiteral("folder")), limit).error, EISDIR);
    const BoundedFile::Reading missing = BoundedFile::read(path(QStringLiteral("missing")), limit);
    EXPECT_EQ(missing.error, ENOENT);
    // With nothing found to examine, the status stays empty.
    EXPECT_FALSE(missing.status.has_value());
}

} // namespace
