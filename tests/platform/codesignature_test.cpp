// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codesignature.h"

#include "platform/paths.h"
#include "platform/plistcodec.h"
#include "platform/systemerror.h"
#include "support/bundlefixture.h"
#include "support/hostilefiles.h"
#include "support/signingkey.h"
#include "support/testhome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kTeam = QStringLiteral("TEAM4K2Q9Z");

QString at(const QString &bundle, const char *relative)
{
    return bundle + QLatin1Char('/') + QLatin1String(relative);
}

class CodeSignatureTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        bundle = BundleFixture::make(path(QStringLiteral("Work.app")));
        BundleFixture::writeFile(file("Contents/Resources/Base.lproj/InfoPlist.strings"), "CFBundleName = \"Work\";\n");
        BundleFixture::writeFile(file("Contents/Resources/AppIcon.icns"), QByteArray(3000, 'i'));
        QFile::link(QStringLiteral("AppIcon.icns"), file("Contents/Resources/Current.icns"));
    }

    QString file(const char *relative) const { return at(bundle, relative); }

    CodeSignature::Verification verify(const QByteArray &key = {}) const { return CodeSignature::verify(bundle, key); }

    QVariantMap resources() const
    {
        const QByteArray data = BundleFixture::readFile(file("Contents/_CodeSignature/CodeResources"));
        return PlistCodec::parse(data).value_or(QVariant()).toMap();
    }

    void flipByte(const char *relative) const
    {
        QByteArray bytes = BundleFixture::readFile(file(relative));
        ASSERT_FALSE(bytes.isEmpty()) << relative;
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
        BundleFixture::writeFile(file(relative), bytes);
    }

    QString bundle;
};

TEST_F(CodeSignatureTest, AdHocSignatureVerifiesWithoutMakerSignature)
{
    CodeSignature::signAdHoc(bundle);

    const auto result = verify(SigningKey::generate().publicKey);
    EXPECT_TRUE(result.valid) << result.problem.toStdString();
    EXPECT_TRUE(result.problem.isEmpty());
    EXPECT_FALSE(result.hasMakerSignature);
    EXPECT_FALSE(result.signedByMaker);
    EXPECT_FALSE(QFile::exists(file("Contents/_CodeSignature/CodeSignature")));
}

TEST_F(CodeSignatureTest, UnsignedOrMissingBundleIsInvalid)
{
    for (const QString &target : {bundle, path(QStringLiteral("Nowhere.app"))}) {
        const auto result = CodeSignature::verify(target, {});
        EXPECT_FALSE(result.valid) << target.toStdString();
        EXPECT_FALSE(result.problem.isEmpty());
    }
}

TEST_F(CodeSignatureTest, RecordsTheSha256OfEveryFileAndEverySymlinkTarget)
{
    // Big enough for several read chunks and for hashing on more than one thread.
    QByteArray big(5 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 3);
    BundleFixture::writeFile(file("Contents/Resources/one.bin"), big);
    BundleFixture::writeFile(file("Contents/Resources/two.bin"), big + "2");
    BundleFixture::writeFile(file("Contents/Resources/empty"), QByteArray());
    CodeSignature::signAdHoc(bundle);

    const QVariantMap files = resources().value(QStringLiteral("files")).toMap();
    const QStringList expected{QStringLiteral("Contents/Info.plist"), QStringLiteral("Contents/MacOS/Umbel"),
                               QStringLiteral("Contents/Resources/AppIcon.icns"),
                               QStringLiteral("Contents/Resources/Base.lproj/InfoPlist.strings"),
                               QStringLiteral("Contents/Resources/empty"), QStringLiteral("Contents/Resources/one.bin"),
                               QStringLiteral("Contents/Resources/two.bin")};
    EXPECT_EQ(files.keys(), expected);
    for (const QString &relative : expected) {
        const QByteArray content = BundleFixture::readFile(bundle + QLatin1Char('/') + relative);
        EXPECT_EQ(files.value(relative).toByteArray(), QCryptographicHash::hash(content, QCryptographicHash::Sha256))
            << relative.toStdString();
    }
    const QVariantMap links = resources().value(QStringLiteral("symlinks")).toMap();
    EXPECT_EQ(links, (QVariantMap{{QStringLiteral("Contents/Resources/Current.icns"),
                                   QStringLiteral("AppIcon.icns")}}));

    EXPECT_TRUE(verify().valid);
    flipByte("Contents/Resources/two.bin");
    EXPECT_EQ(verify().problem, QStringLiteral("file modified: Contents/Resources/two.bin"));
}

// One changed byte anywhere, the signature's own files included, breaks the signature.
class ChangedByteTest : public CodeSignatureTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(ChangedByteTest, MakesTheBundleInvalid)
{
    const SigningKey key = SigningKey::generate();
    CodeSignature::signWithKey(bundle, key.privatePem, kTeam);
    ASSERT_TRUE(verify(key.publicKey).signedByMaker);

    flipByte(GetParam());

    const auto result = verify(key.publicKey);
    EXPECT_FALSE(result.valid);
    EXPECT_FALSE(result.signedByMaker);
    EXPECT_FALSE(result.problem.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfFile, ChangedByteTest,
                         ::testing::Values("Contents/Info.plist", "Contents/MacOS/Umbel",
                                           "Contents/Resources/AppIcon.icns",
                                           "Contents/Resources/Base.lproj/InfoPlist.strings",
                                           "Contents/_CodeSignature/CodeResources",
                                           "Contents/_CodeSignature/CodeDirectory",
                                           "Contents/_CodeSignature/CodeSignature"));

struct Change {
    const char *name;
    std::function<void(const QString &bundle)> apply;
    QString problem;
};

TEST_F(CodeSignatureTest, AddedRemovedOrRelinkedItemsMakeTheBundleInvalid)
{
    const std::vector<Change> changes{
        {"file added", [](const QString &b) { BundleFixture::writeFile(at(b, "Contents/Resources/extra"), "x"); },
         QStringLiteral("file added: Contents/Resources/extra")},
        {"empty file added at the top",
         [](const QString &b) { BundleFixture::writeFile(at(b, "extra"), QByteArray()); },
         QStringLiteral("file added: extra")},
        {"file removed", [](const QString &b) { QFile::remove(at(b, "Contents/Resources/AppIcon.icns")); },
         QStringLiteral("file missing: Contents/Resources/AppIcon.icns")},
        {"file replaced by a symlink to an identical copy",
         [](const QString &b) {
             QFile::copy(at(b, "Contents/MacOS/Umbel"), at(b, "Contents/MacOS/Umbel.copy"));
             QFile::remove(at(b, "Contents/MacOS/Umbel"));
             QFile::link(QStringLiteral("Umbel.copy"), at(b, "Contents/MacOS/Umbel"));
         },
         QStringLiteral("symlink added: Contents/MacOS/Umbel")},
        {"symlink target changed",
         [](const QString &b) {
             QFile::remove(at(b, "Contents/Resources/Current.icns"));
             QFile::link(QStringLiteral("Base.lproj/InfoPlist.strings"), at(b, "Contents/Resources/Current.icns"));
         },
         QStringLiteral("symlink modified: Contents/Resources/Current.icns")},
        {"symlink replaced by the file it named",
         [](const QString &b) {
             QFile::remove(at(b, "Contents/Resources/Current.icns"));
             QFile::copy(at(b, "Contents/Resources/AppIcon.icns"), at(b, "Contents/Resources/Current.icns"));
         },
         QStringLiteral("symlink missing: Contents/Resources/Current.icns")},
        {"resource list removed",
         [](const QString &b) { QFile::remove(at(b, "Contents/_CodeSignature/CodeResources")); },
         QStringLiteral("the resource list is missing")},
        {"code directory removed",
         [](const QString &b) { QFile::remove(at(b, "Contents/_CodeSignature/CodeDirectory")); },
         QStringLiteral("the bundle is not signed")},
        // Read without a limit, a swollen signature file filled the memory.
        {"resource list swollen to 3 GB",
         [](const QString &b) {
             QFile::remove(at(b, "Contents/_CodeSignature/CodeResources"));
             HostileFiles::make(at(b, "Contents/_CodeSignature/CodeResources"), HostileFiles::Kind::sparseHuge);
         },
         QStringLiteral("reading Contents/_CodeSignature/CodeResources: File too large (errno 27)")},
    };
    for (const Change &change : changes) {
        const QString copy = path(QStringLiteral("Copy.app"));
        ASSERT_TRUE(BundleFixture::copyTree(bundle, copy));
        CodeSignature::signAdHoc(copy);
        ASSERT_TRUE(CodeSignature::verify(copy, {}).valid) << change.name;

        change.apply(copy);

        const auto result = CodeSignature::verify(copy, {});
        EXPECT_FALSE(result.valid) << change.name;
        EXPECT_EQ(result.problem, change.problem) << change.name;
        Paths::removeRecursively(copy);
    }
}

TEST_F(CodeSignatureTest, MakerSignatureVerifiesOnlyWithItsOwnKey)
{
    const SigningKey key = SigningKey::generate();
    CodeSignature::signWithKey(bundle, key.privatePem, kTeam);

    const auto own = verify(key.publicKey);
    EXPECT_TRUE(own.valid) << own.problem.toStdString();
    EXPECT_TRUE(own.hasMakerSignature);
    EXPECT_TRUE(own.signedByMaker);
    EXPECT_EQ(own.teamIdentifier, kTeam);

    for (const QByteArray &other : {SigningKey::generate().publicKey, QByteArray(), QByteArray(32, '\0')}) {
        const auto result = verify(other);
        EXPECT_TRUE(result.valid);
        EXPECT_TRUE(result.hasMakerSignature);
        EXPECT_FALSE(result.signedByMaker);
        EXPECT_EQ(result.teamIdentifier, kTeam);
    }
}

TEST_F(CodeSignatureTest, MakerSignatureCannotBeStrippedOrRelabelled)
{
    const SigningKey key = SigningKey::generate();
    CodeSignature::signWithKey(bundle, key.privatePem, kTeam);
    const QString signatureFile = file("Contents/_CodeSignature/CodeSignature");
    const QByteArray original = BundleFixture::readFile(signatureFile);

    // Without its signature the bundle must not pass for an ad-hoc one.
    QFile::remove(signatureFile);
    EXPECT_FALSE(verify(key.publicKey).valid);

    QVariantMap relabelled = PlistCodec::parse(original).value_or(QVariant()).toMap();
    relabelled.insert(QStringLiteral("teamIdentifier"), QStringLiteral("OTHERTEAM1"));
    BundleFixture::writeFile(signatureFile, PlistCodec::toXml(relabelled).value_or(QByteArray()));
    EXPECT_FALSE(verify(key.publicKey).valid);

    QVariantMap forged = PlistCodec::parse(original).value_or(QVariant()).toMap();
    QByteArray bytes = forged.value(QStringLiteral("signature")).toByteArray();
    bytes[5] = static_cast<char>(bytes[5] ^ 0x20);
    forged.insert(QStringLiteral("signature"), bytes);
    BundleFixture::writeFile(signatureFile, PlistCodec::toXml(forged).value_or(QByteArray()));
    EXPECT_FALSE(verify(key.publicKey).valid);

    // Someone else's key in place of the signer's does not verify the directory either.
    QVariantMap rekeyed = PlistCodec::parse(original).value_or(QVariant()).toMap();
    rekeyed.insert(QStringLiteral("publicKey"), SigningKey::generate().publicKey);
    BundleFixture::writeFile(signatureFile, PlistCodec::toXml(rekeyed).value_or(QByteArray()));
    EXPECT_FALSE(verify(key.publicKey).valid);
}

TEST_F(CodeSignatureTest, SigningAgainReplacesTheEarlierSignature)
{
    const SigningKey key = SigningKey::generate();
    CodeSignature::signWithKey(bundle, key.privatePem, kTeam);
    BundleFixture::writeFile(file("Contents/_CodeSignature/stale"), "left over");
    flipByte("Contents/Info.plist");

    CodeSignature::signAdHoc(bundle);

    const auto result = verify(key.publicKey);
    EXPECT_TRUE(result.valid) << result.problem.toStdString();
    EXPECT_FALSE(result.hasMakerSignature);
    EXPECT_EQ(QDir(file("Contents/_CodeSignature")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("CodeDirectory"), QStringLiteral("CodeResources")}));
}

TEST_F(CodeSignatureTest, UnusableKeysAreRefusedBeforeTheBundleIsTouched)
{
    CodeSignature::signAdHoc(bundle);
    const QByteArray before = BundleFixture::readFile(file("Contents/_CodeSignature/CodeResources"));
    for (const QByteArray &pem : {QByteArray(), QByteArray("not a key"), SigningKey::generate("ED448").privatePem})
        EXPECT_THROW(CodeSignature::signWithKey(bundle, pem, kTeam), std::runtime_error);
    EXPECT_THROW(CodeSignature::signWithKey(bundle, SigningKey::generate().privatePem, QString()), std::runtime_error);
    EXPECT_EQ(BundleFixture::readFile(file("Contents/_CodeSignature/CodeResources")), before);
    EXPECT_TRUE(verify().valid);
}

TEST_F(CodeSignatureTest, SymlinksAreRecordedNeverFollowed)
{
    // A link to its own folder would loop forever if it were followed.
    QFile::link(QStringLiteral("."), file("Contents/Resources/self"));
    QFile::link(QStringLiteral("../MacOS"), file("Contents/Resources/Tools"));
    QFile::link(QStringLiteral("missing"), file("Contents/Resources/dangling"));
    CodeSignature::signAdHoc(bundle);

    EXPECT_TRUE(verify().valid);
    const QVariantMap links = resources().value(QStringLiteral("symlinks")).toMap();
    EXPECT_EQ(links.value(QStringLiteral("Contents/Resources/Tools")), QStringLiteral("../MacOS"));
    EXPECT_EQ(links.size(), 4);
    const QVariantMap files = resources().value(QStringLiteral("files")).toMap();
    EXPECT_FALSE(files.contains(QStringLiteral("Contents/Resources/Tools/Umbel")));
}

TEST_F(CodeSignatureTest, RefusesWhatASignatureCannotCover)
{
    const QString outside = path(QStringLiteral("outside"));
    BundleFixture::writeFile(outside + QStringLiteral("/keep"), "not the bundle's");
    const std::vector<std::pair<const char *, std::function<void(const QString &)>>> cases{
        {"absolute link", [&](const QString &b) { QFile::link(outside, at(b, "Contents/Resources/out")); }},
        {"link climbing out",
         [](const QString &b) { QFile::link(QStringLiteral("../../../outside"), at(b, "Contents/Resources/out")); }},
        {"link climbing after descending",
         [](const QString &b) {
             QFile::link(QStringLiteral("Base.lproj/../../../.."), at(b, "Contents/Resources/out"));
         }},
        {"named pipe",
         [](const QString &b) { ::mkfifo(QFile::encodeName(at(b, "Contents/Resources/pipe")).constData(), 0600); }},
        {"name that is not UTF-8",
         [](const QString &b) {
             const QByteArray name = QFile::encodeName(at(b, "Contents/Resources/")) + "\xff";
             ::close(::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
         }},
    };
    for (const auto &[name, plant] : cases) {
        const QString copy = path(QStringLiteral("Copy.app"));
        ASSERT_TRUE(BundleFixture::copyTree(bundle, copy));
        plant(copy);

        EXPECT_THROW(CodeSignature::signAdHoc(copy), SystemError) << name;
        EXPECT_FALSE(CodeSignature::verify(copy, {}).valid) << name;
        Paths::removeRecursively(copy);
    }
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("keep")});
}

TEST_F(CodeSignatureTest, NeverWritesThroughALinkedFolder)
{
    const QString outside = path(QStringLiteral("outside"));
    BundleFixture::writeFile(outside + QStringLiteral("/keep"), "not the bundle's");

    // A signature folder that is a link is replaced, not written into.
    QFile::link(outside, file("Contents/_CodeSignature"));
    CodeSignature::signAdHoc(bundle);
    EXPECT_FALSE(QFileInfo(file("Contents/_CodeSignature")).isSymLink());
    EXPECT_TRUE(verify().valid);

    // So is a Contents folder that is a link, even one that stays inside the bundle.
    const QString linked = path(QStringLiteral("Linked.app"));
    BundleFixture::make(linked + QStringLiteral("/Real"));
    QFile::link(QStringLiteral("Real/Contents"), linked + QStringLiteral("/Contents"));
    EXPECT_THROW(CodeSignature::signAdHoc(linked), SystemError);
    EXPECT_FALSE(QFile::exists(linked + QStringLiteral("/Real/Contents/_CodeSignature")));

    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("keep")});
}

} // namespace
