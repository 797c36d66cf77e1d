// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/quarantine.h"

#include "support/bundlefixture.h"
#include "support/capturinglog.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/xattr.h>

namespace {

using Reading = Quarantine::Reading;
using State = Reading::State;

// Checks how the quarantine attribute is judged, read and stripped. The value tests pass hand-made
// readings to isPending and touch no files; the others put real extended attributes on items in
// the test home and are skipped where the file system has none. One rule runs through them: a
// bundle counts as not opened yet unless the attribute is absent or its opened flag can be read
// and is set. Whatever is malformed or unreadable therefore counts as pending.
constexpr const char *attribute = "user.com.apple.quarantine";

Reading present(const QByteArray &bytes)
{
    return Reading{State::present, bytes, 0};
}

// Written with the raw call, so the tests do not depend on the code under test to set up.
int setFlag(const QString &path, const QByteArray &value)
{
    // The call works on a link itself and not on its target, and creates or replaces the value.
    // Handing back errno lets the fixture tell a missing feature from a real failure.
    return ::lsetxattr(QFile::encodeName(path).constData(), attribute, value.constData(), value.size(), 0) == 0 ? 0 : errno;
}

bool hasFlag(const QString &path)
{
    // With no buffer the call only returns the value's length. An empty value has length 0 and
    // still counts as present, hence the comparison with zero; every error reads as no flag.
    return ::lgetxattr(QFile::encodeName(path).constData(), attribute, nullptr, 0) >= 0;
}

TEST(QuarantineValue, pendingUnlessTheOpenedFlagIsSet)
{
    // The opened flag is bit 0x40 of the hexadecimal number before the first semicolon. 0083 lacks
    // it and is pending, 00c3 is 0083 plus 0x40 and is not, and ffbf has every bit of 16 except
    // that one. The field must be nothing but hexadecimal digits, so a sign, a space, a 0x prefix
    // or an empty field leaves the bundle pending.
    const struct {
        QByteArray value;
        bool pending;
    } cases[] = {
        {"0083;5f1b2c3d;Browser;4E0B1A2C-1111-2222-3333-444455556666", true},
        {"00c3;5f1b2c3d;Browser;", false},
        {"00C3;5f1b2c3d;Browser;", false},
        {"0040", false},
        {"00000000040;x", false}, // leading zeros are no overflow
        {"ffffffff;x", false},
        {"ffbf;x", true},
        {"", true},
        {";0040", true},
        {"zz;5f1b2c3d", true},
        {"+0040;x", true},
        {" 0040;x", true},
        {"0x40;x", true},
        {"100000000;x", true}, // does not fit in 32 bits
        {"0040\xff;x", true},  // not UTF-8
        {"\xd9\xa4\xd9\xa0;x", true}, // digits, but not hexadecimal ones
    };
    for (const auto &c : cases)
        EXPECT_EQ(Quarantine::isPending(present(c.value)), c.pending) << c.value.constData();
}

TEST(QuarantineValue, absentIsNotPendingAndUnreadableIs)
{
    // A default reading is the absent one: no attribute means nothing is left to confirm.
    EXPECT_FALSE(Quarantine::isPending(Reading{}));
    EXPECT_TRUE(Quarantine::isPending(Reading{State::unreadable, {}, EIO}));
}

class QuarantineTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        const QString probe = path(QStringLiteral("probe"));
        BundleFixture::writeFile(probe, "x");
        const int error = setFlag(probe, "0083;");
        // POSIX allows these two codes to differ, so both are checked. Skipping here keeps the
        // test body from running at all.
        if (error == ENOTSUP || error == EOPNOTSUPP)
            GTEST_SKIP() << "the test folder's file system has no user.* extended attributes";
        // Any other error is a failure and not a reason to skip.
        ASSERT_EQ(error, 0);
    }
};

TEST_F(QuarantineTest, readsTheAttributeOfTheItemItself)
{
    const QString flagged = path(QStringLiteral("flagged"));
    const QString empty = path(QStringLiteral("empty"));
    const QString clean = path(QStringLiteral("clean"));
    const QString link = path(QStringLiteral("link"));
    for (const QString &file : {flagged, empty, clean})
        BundleFixture::writeFile(file, "x");
    ASSERT_EQ(setFlag(flagged, "0083;5f1b2c3d;Browser;"), 0);
    // An attribute with an empty value must stay distinct from no attribute: the first is pending,
    // the second is not.
    ASSERT_EQ(setFlag(empty, QByteArray()), 0);
    ASSERT_TRUE(QFile::link(flagged, link));

    EXPECT_EQ(Quarantine::read(flagged), present("0083;5f1b2c3d;Browser;"));
    EXPECT_EQ(Quarantine::read(empty), present(QByteArray()));
    EXPECT_EQ(Quarantine::read(clean), Reading{});
    // The link's target is flagged, so an absent reading proves that the link itself was asked.
    EXPECT_EQ(Quarantine::read(link), Reading{});
    // A missing item is unreadable, with its error kept, and not absent; otherwise it would pass
    // as already opened.
    EXPECT_EQ(Quarantine::read(path(QStringLiteral("missing"))), (Reading{State::unreadable, {}, ENOENT}));
}

TEST_F(QuarantineTest, pendingByPathLogsOnlyAnUnreadableFlag)
{
    const QString pending = path(QStringLiteral("Pending.app"));
    const QString opened = path(QStringLiteral("Opened.app"));
    const QString clean = path(QStringLiteral("Clean.app"));
    for (const QString &bundle : {pending, opened, clean})
        QDir().mkpath(bundle);
    ASSERT_EQ(setFlag(pending, "0083;5f1b2c3d;Browser;"), 0);
    ASSERT_EQ(setFlag(opened, "00c3;5f1b2c3d;Browser;"), 0);

    CapturingLog log;
    EXPECT_TRUE(Quarantine::isPending(pending));
    EXPECT_FALSE(Quarantine::isPending(opened));
    EXPECT_FALSE(Quarantine::isPending(clean));
    // None of the three clear answers may be logged, pending or not.
    EXPECT_TRUE(log.lines().isEmpty());

    EXPECT_TRUE(Quarantine::isPending(path(QStringLiteral("Gone.app"))));
    ASSERT_EQ(log.lines().size(), 1);
    // The number 2 is ENOENT, as nothing exists at that path. The home folder is shortened to a
    // tilde, and only the end of the line is compared, so it may start with a prefix.
    EXPECT_TRUE(log.lines().first().endsWith(
        QStringLiteral("quarantine of ~/Gone.app can't be read (errno 2); treated as not opened yet")))
        << qPrintable(log.lines().first());
}

TEST_F(QuarantineTest, stripClearsTheWholeBundleButNothingALinkPointsTo)
{
    const QString bundle = BundleFixture::make(path(QStringLiteral("Work.app")));
    const QString outsideFolder = path(QStringLiteral("Outside"));
    const QString outsideFile = path(QStringLiteral("Outside/file"));
    BundleFixture::writeFile(outsideFile, "x");
    // Covers the bundle folder itself, folders and files below it, a hidden file and a file in a
    // nested bundle, so that a walk that leaves out one of these kinds is noticed.
    const QStringList inside = {
        bundle,
        bundle + QStringLiteral("/Contents"),
        bundle + QStringLiteral("/Contents/Info.plist"),
        bundle + QStringLiteral("/Contents/MacOS/Umbel"),
        bundle + QStringLiteral("/Contents/Resources"),
        bundle + QStringLiteral("/Contents/Resources/.hidden"),
        bundle + QStringLiteral("/Contents/Resources/Nested.app/Contents/deep"),
    };
    BundleFixture::writeFile(bundle + QStringLiteral("/Contents/Resources/.hidden"), "x");
    BundleFixture::writeFile(bundle + QStringLiteral("/Contents/Resources/Nested.app/Contents/deep"), "x");
    // One link leads to a folder and one to a file. Following the first while walking, or clearing
    // the target of either, would take a flag from outside the bundle.
    ASSERT_TRUE(QFile::link(outsideFolder, bundle + QStringLiteral("/Contents/Resources/folderLink")));
    ASSERT_TRUE(QFile::link(outsideFile, bundle + QStringLiteral("/Contents/Resources/fileLink")));
    // Everything is flagged beforehand, the outside items too, so a flag missing later can only
    // have been removed by the strip.
    for (const QString &item : inside + QStringList{outsideFolder, outsideFile})
        ASSERT_EQ(setFlag(item, "0083;"), 0) << qPrintable(item);

    Quarantine::strip(bundle);

    for (const QString &item : inside)
        EXPECT_FALSE(hasFlag(item)) << qPrintable(item);
    EXPECT_TRUE(hasFlag(outsideFolder));
    EXPECT_TRUE(hasFlag(outsideFile));
}

} // namespace
