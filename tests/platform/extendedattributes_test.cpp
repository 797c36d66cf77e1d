// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/extendedattributes.h"

#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QFile>

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Sets, reads and removes extended attributes by path, where 0 means success and an errno value
// names the failure. Reading fills a byte array through a pointer and leaves it as it was when the
// attribute is absent. The fixture supplies a small file and skips its tests where user attributes
// are refused. The last test does without it, since it reads from /proc.
constexpr const char *attribute = "user.com.apple.quarantine";

class ExtendedAttributesTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        file = path(QStringLiteral("item"));
        BundleFixture::writeFile(file, "x");
        // Some file systems (older tmpfs among them) refuse user attributes altogether.
        const int probe = ExtendedAttributes::set(file, "user.probe", "1");
        if (probe == ENOTSUP)
            GTEST_SKIP() << "no user extended attributes on this file system";
        ASSERT_EQ(probe, 0);
    }

    QString file;
};

TEST_F(ExtendedAttributesTest, ValuesRoundTripAndAbsenceIsEnodata)
{
    QByteArray value = "unchanged";
    EXPECT_EQ(ExtendedAttributes::get(file, attribute, &value), ENODATA);
    EXPECT_EQ(value, "unchanged");

    // An empty value still counts as present, unlike a removed one. The explicit length 3 keeps
    // the byte after the NUL, and 3000 bytes catch a read that relies on a small buffer.
    const QByteArray values[] = {"0083;5f1b2c3d;Safari;", QByteArray(), QByteArray("a\0b", 3), QByteArray(3000, 'q')};
    for (const QByteArray &written : values) {
        ASSERT_EQ(ExtendedAttributes::set(file, attribute, written), 0);
        EXPECT_EQ(ExtendedAttributes::get(file, attribute, &value), 0);
        EXPECT_EQ(value, written);
    }

    EXPECT_EQ(ExtendedAttributes::remove(file, attribute), 0);
    EXPECT_EQ(ExtendedAttributes::get(file, attribute, &value), ENODATA);
    EXPECT_EQ(ExtendedAttributes::remove(file, attribute), ENODATA);
}

TEST_F(ExtendedAttributesTest, MissingItemReportsEnoent)
{
    QByteArray value;
    const QString missing = path(QStringLiteral("missing"));
    EXPECT_EQ(ExtendedAttributes::get(missing, attribute, &value), ENOENT);
    EXPECT_EQ(ExtendedAttributes::set(missing, attribute, "v"), ENOENT);
    EXPECT_EQ(ExtendedAttributes::remove(missing, attribute), ENOENT);
}

TEST_F(ExtendedAttributesTest, SymlinksAreNotFollowed)
{
    ASSERT_EQ(ExtendedAttributes::set(file, attribute, "target"), 0);
    const QString link = path(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(file, link));

    QByteArray value;
    // Linux allows no user attributes on a symbolic link itself, and the error differs by call, so
    // just failure is asked for. A call that followed the link would succeed and alter the target,
    // which the last two checks rule out.
    EXPECT_NE(ExtendedAttributes::get(link, attribute, &value), 0);
    EXPECT_NE(ExtendedAttributes::remove(link, attribute), 0);
    EXPECT_NE(ExtendedAttributes::set(link, attribute, "link"), 0);

    EXPECT_EQ(ExtendedAttributes::get(file, attribute, &value), 0);
    EXPECT_EQ(value, "target");
}

// NFS homes and FAT disks may keep no user attributes at all; /proc is such a file system
// everywhere. Reading there must answer "absent", or nothing on such a disk could be edited.
TEST(ExtendedAttributesUnsupported, ReadAsAbsent)
{
    QByteArray value = "unchanged";
    EXPECT_EQ(ExtendedAttributes::get(QStringLiteral("/proc/self/comm"), attribute, &value), ENODATA);
    EXPECT_EQ(value, "unchanged");
}

} // namespace
