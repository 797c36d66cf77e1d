// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codesignature.h"

#include "platform/paths.h"
#include "platform/plistcodec.h"
#include "platform/systemerror.h"
#include "support/bundlefixture.h"
#include "support/firstformatbundle.h"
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

// Checks that signing a bundle seals its files, folders, links and permissions, and that
// verification names what no longer agrees. The fixture builds an unsigned bundle; a test signs
// it, ad hoc or with a generated key, alters something on disk and verifies again. Under
// Contents/_CodeSignature, CodeResources lists the sealed items, CodeDirectory holds the format
// version, and CodeSignature is there only after signing with a key. Tables of changes go through
// one helper that takes a fresh copy for each entry, so one change cannot spill into the next.
const QString kTeam = QStringLiteral("TEAM4K2Q9Z");

QString at(const QString &bundle, const char *relative)
{
    return bundle + QLatin1Char('/') + QLatin1String(relative);
}

// Uses lstat, so a symlink reports its own mode and not its target's. The mask drops the file type
// and keeps the set-ID and sticky bits: 0100755 becomes 0755, and 0104755 becomes 04755.
mode_t modeOf(const QString &item)
{
    // Zeroed first, so an item that cannot be examined yields mode 0 instead of stack contents.
    struct stat info {};
    ::lstat(QFile::encodeName(item).constData(), &info);
    return info.st_mode & 07777;
}

/** Sets the permission bits in `add` and clears those in `remove`. */
void changeMode(const QString &item, mode_t add, mode_t remove = 0)
{
    ::chmod(QFile::encodeName(item).constData(), (modeOf(item) | add) & ~remove);
}

// Gives one file a second name, which raises its link count to 2. Both names must be on one file
// system, and `to` must not exist yet, because link() does not replace a name.
void hardLink(const QString &from, const QString &to)
{
    ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}

// One way to damage a signed bundle. `apply` gets the path of the copy to damage, `name` labels a
// failed expectation, and `problem` is the beginning of the message that verification must then
// give.
struct Change {
    const char *name;
    std::function<void(const QString &bundle)> apply;
    QString problem;
};

class CodeSignatureTest : public TestHome {
protected:
    void SetUp() override
    {
        // The base class goes first, since the lines below already place files through path().
        TestHome::SetUp();
        bundle = BundleFixture::make(path(QStringLiteral("Work.app")));
        BundleFixture::writeFile(file("Contents/Resources/Base.lproj/InfoPlist.strings"), "CFBundleName = \"Work\";\n");
        BundleFixture::writeFile(file("Contents/Resources/AppIcon.icns"), QByteArray(3000, 'i'));
        // The link is relative, so it still points inside the bundle after the bundle is copied
        // elsewhere.
        QFile::link(QStringLiteral("AppIcon.icns"), file("Contents/Resources/Current.icns"));
    }

    QString file(const char *relative) const { return at(bundle, relative); }

    // Without a key this asks only whether the bundle is intact. A test that looks at
    // signedByMaker has to pass the public key.
    CodeSignature::Verification verify(const QByteArray &key = {}) const { return CodeSignature::verify(bundle, key); }

    // Reads the list from disk at each call, so it shows the latest signing. A missing or
    // unreadable list gives an empty map, and the caller's comparison then fails instead of the
    // test crashing.
    QVariantMap resources() const
    {
        const QByteArray data = BundleFixture::readFile(file("Contents/_CodeSignature/CodeResources"));
        return PlistCodec::parse(data).value_or(QVariant()).toMap();
    }

    /** Each change, made to a fresh copy of `source` that `sign` signs, breaks the signature
     *  with the change's problem. */
    void expectEachBreaksTheSignature(const QString &source, const std::vector<Change> &changes,
                                      const std::function<void(const QString &)> &sign) const
    {
        for (const Change &change : changes) {
            // The same path serves every change, which is why the copy is removed at the end of
            // the round.
            const QString copy = path(QStringLiteral("Copy.app"));
            ASSERT_TRUE(BundleFixture::copyTree(source, copy));
            sign(copy);
            // The copy must verify before it is changed. Otherwise a copy that was broken from the
            // start would pass for one that the change broke.
            ASSERT_TRUE(CodeSignature::verify(copy, {}).valid) << change.name;

            change.apply(copy);

            const auto result = CodeSignature::verify(copy, {});
            EXPECT_FALSE(result.valid) << change.name;
            // Compares only the beginning, so a message may carry further detail after the
            // expected text.
            EXPECT_TRUE(result.problem.startsWith(change.problem)) << change.name << ": " << result.problem.toStdString();
            Paths::removeRecursively(copy);
        }
    }

    static Change plantedBesideTheSignature()
    {
        return {"file planted beside the signature",
                [](const QString &b) { BundleFixture::writeFile(at(b, "Contents/_CodeSignature/extra"), "x"); },
                QStringLiteral("unsealed item in the signature folder: Contents/_CodeSignature/extra")};
    }

    /** The signed executable gains a second name outside the bundle, through which it could
     *  be changed unseen. */
    Change linkedFromOutside() const
    {
        // The change captures the fixture to reach path(), so it must be applied while the test
        // object is alive.
        return {"signed file linked from outside",
                [this](const QString &b) {
                    // A name left by an earlier use would make link() fail, and the executable
                    // would keep its single link.
                    QFile::remove(path(QStringLiteral("outside-executable")));
                    hardLink(at(b, "Contents/MacOS/Umbel"), path(QStringLiteral("outside-executable")));
                },
                QStringLiteral("Contents/MacOS/Umbel has more than one hard link")};
    }

    // Changes the lowest bit of the middle byte and keeps the size, so only a look at the content
    // can notice. In the icon of 3000 bytes, byte 1500 goes from 'i' (0x69) to 'h' (0x68).
    // Flipping the same file twice restores it.
    void flipByte(const char *relative) const
    {
        QByteArray bytes = BundleFixture::readFile(file(relative));
        // An empty file has no middle byte to index. The assertion leaves only this helper, and
        // the calling test goes on.
        ASSERT_FALSE(bytes.isEmpty()) << relative;
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
        BundleFixture::writeFile(file(relative), bytes);
    }

    // Path of the bundle that SetUp builds. It carries no signature until a test signs it.
    QString bundle;
};

TEST_F(CodeSignatureTest, AdHocSignatureVerifiesWithoutMakerSignature)
{
    CodeSignature::signAdHoc(bundle);

    // The key belongs to nobody who signed this bundle. An ad-hoc signature must be valid all the
    // same, and must not count as the maker's.
    const auto result = verify(SigningKey::generate().publicKey);
    EXPECT_TRUE(result.valid) << result.problem.toStdString();
    EXPECT_TRUE(result.problem.isEmpty());
    EXPECT_FALSE(result.hasMakerSignature);
    EXPECT_FALSE(result.signedByMaker);
    EXPECT_FALSE(QFile::exists(file("Contents/_CodeSignature/CodeSignature")));
}

TEST_F(CodeSignatureTest, UnsignedOrMissingBundleIsInvalid)
{
    // Covers a bundle that is there but unsigned and a path with nothing at it. Both must come
    // back as a result with a problem, not as an exception.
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
    // One byte longer than one.bin, so the two digests differ and a mix-up between the files would
    // show in the comparison below.
    BundleFixture::writeFile(file("Contents/Resources/two.bin"), big + "2");
    BundleFixture::writeFile(file("Contents/Resources/empty"), QByteArray());
    CodeSignature::signAdHoc(bundle);

    const QVariantMap files = resources().value(QStringLiteral("files")).toMap();
    // In the order in which QMap sorts its keys, by character code: capitals come before small
    // letters, so Base.lproj precedes empty. The comparison is exact, so a file listed too many
    // fails it too. Current.icns is absent because links have their own map.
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
    // Folders with the owner's read and search bits; files with the owner's read and run bits.
    const QVariantMap folders = resources().value(QStringLiteral("folders")).toMap();
    // The signature folder is not in the list, and neither is the bundle's top folder. Signing
    // writes into the signature folder itself, and verification has separate messages for strange
    // items there.
    EXPECT_EQ(folders.keys(), (QStringList{QStringLiteral("Contents"), QStringLiteral("Contents/MacOS"),
                                           QStringLiteral("Contents/Resources"),
                                           QStringLiteral("Contents/Resources/Base.lproj")}));
    EXPECT_EQ(folders.value(QStringLiteral("Contents/MacOS")), qint64(0500));
    const QVariantMap modes = resources().value(QStringLiteral("modes")).toMap();
    EXPECT_EQ(modes.keys(), expected);
    // Only the owner's read and run bits are recorded. A mode of 0755 gives 0755 & 0500 = 0500,
    // and a plain file with 0644 gives 0400.
    EXPECT_EQ(modes.value(QStringLiteral("Contents/MacOS/Umbel")), qint64(0500));
    EXPECT_EQ(modes.value(QStringLiteral("Contents/Info.plist")), qint64(0400));

    EXPECT_TRUE(verify().valid);
    flipByte("Contents/Resources/two.bin");
    // The changed byte lies in the middle of more than 5 MB, well past the start of the file, so
    // hashing only the beginning would miss it.
    EXPECT_EQ(verify().problem, QStringLiteral("file modified: Contents/Resources/two.bin"));
}

// One changed byte anywhere, the signature's own files included, breaks the signature.
class ChangedByteTest : public CodeSignatureTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(ChangedByteTest, MakesTheBundleInvalid)
{
    const SigningKey key = SigningKey::generate();
    // Signed with a key because an ad-hoc bundle has no CodeSignature file, and that file is one
    // of the parameters.
    CodeSignature::signWithKey(bundle, key.privatePem, kTeam);
    ASSERT_TRUE(verify(key.publicKey).signedByMaker);

    flipByte(GetParam());

    const auto result = verify(key.publicKey);
    EXPECT_FALSE(result.valid);
    // A signature by the right maker counts for nothing once the bundle is no longer intact.
    EXPECT_FALSE(result.signedByMaker);
    // The text is left open because it depends on the file. In a property list the changed byte
    // may spoil the syntax or just a value, and the two need not be reported alike.
    EXPECT_FALSE(result.problem.isEmpty());
}

// Four sealed files and the three files of the signature itself. Paths are relative to the bundle,
// as flipByte expects.
INSTANTIATE_TEST_SUITE_P(EveryKindOfFile, ChangedByteTest,
                         ::testing::Values("Contents/Info.plist", "Contents/MacOS/Umbel",
                                           "Contents/Resources/AppIcon.icns",
                                           "Contents/Resources/Base.lproj/InfoPlist.strings",
                                           "Contents/_CodeSignature/CodeResources",
                                           "Contents/_CodeSignature/CodeDirectory",
                                           "Contents/_CodeSignature/CodeSignature"));

TEST_F(CodeSignatureTest, AddedRemovedOrRelinkedItemsMakeTheBundleInvalid)
{
    // Each entry pairs a change with the message it must cause. Where a change causes several
    // differences at once, the message given is the one that must be reported first.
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
             // The copy has to be made before the original goes. Running Umbel would still give
             // the same bytes, but three things differ now: a file is missing, a file is added and
             // a link is added. The link is what must be reported.
             QFile::copy(at(b, "Contents/MacOS/Umbel"), at(b, "Contents/MacOS/Umbel.copy"));
             QFile::remove(at(b, "Contents/MacOS/Umbel"));
             QFile::link(QStringLiteral("Umbel.copy"), at(b, "Contents/MacOS/Umbel"));
         },
         QStringLiteral("symlink added: Contents/MacOS/Umbel")},
        {"symlink target changed",
         [](const QString &b) {
             // QFile::link does not overwrite, so the old link goes first. The new target is also
             // inside the bundle, which leaves the changed target as the only thing to object to.
             QFile::remove(at(b, "Contents/Resources/Current.icns"));
             QFile::link(QStringLiteral("Base.lproj/InfoPlist.strings"), at(b, "Contents/Resources/Current.icns"));
         },
         QStringLiteral("symlink modified: Contents/Resources/Current.icns")},
        {"symlink replaced by the file it named",
         [](const QString &b) {
             // Removing the link first matters, because QFile::copy refuses a name that is taken.
             // Anyone opening Current.icns still gets the same bytes, so only the kind of item
             // gives the change away.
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
             // Clears the name for the sparse file. The expected message carries errno 27, which
             // is EFBIG on Linux, so the file is refused for its size and not for its content.
             QFile::remove(at(b, "Contents/_CodeSignature/CodeResources"));
             HostileFiles::make(at(b, "Contents/_CodeSignature/CodeResources"), HostileFiles::Kind::sparseHuge);
         },
         QStringLiteral("reading Contents/_CodeSignature/CodeResources: File too large (errno 27)")},
        {"empty folder added", [](const QString &b) { QDir().mkpath(at(b, "Contents/Resources/Empty.lproj")); },
         QStringLiteral("folder added: Contents/Resources/Empty.lproj")},
        {"empty folder added at the top", [](const QString &b) { QDir().mkpath(at(b, "extra")); },
         QStringLiteral("folder added: extra")},
        {"empty folder removed", [](const QString &b) { QDir().rmdir(at(b, "Contents/Plugins")); },
         QStringLiteral("folder missing: Contents/Plugins")},
        {"set-user-ID bit added", [](const QString &b) { changeMode(at(b, "Contents/MacOS/Umbel"), S_ISUID); },
         QStringLiteral("permissions of file modified: Contents/MacOS/Umbel")},
        {"set-group-ID bit added",
         [](const QString &b) { changeMode(at(b, "Contents/Resources/AppIcon.icns"), S_ISGID); },
         QStringLiteral("permissions of file modified: Contents/Resources/AppIcon.icns")},
        {"data file made executable", [](const QString &b) { changeMode(at(b, "Contents/Info.plist"), S_IXUSR); },
         QStringLiteral("permissions of file modified: Contents/Info.plist")},
        {"executable no longer executable",
         [](const QString &b) { changeMode(at(b, "Contents/MacOS/Umbel"), 0, S_IXUSR | S_IXGRP | S_IXOTH); },
         QStringLiteral("permissions of file modified: Contents/MacOS/Umbel")},
        {"sticky bit on a folder", [](const QString &b) { changeMode(at(b, "Contents/Resources"), S_ISVTX); },
         QStringLiteral("folder modified: Contents/Resources")},
        plantedBesideTheSignature(),
        {"folder planted beside the signature",
         [](const QString &b) { QDir().mkpath(at(b, "Contents/_CodeSignature/Nested")); },
         QStringLiteral("unsealed item in the signature folder: Contents/_CodeSignature/Nested")},
        {"symlink planted beside the signature",
         [](const QString &b) { QFile::link(QStringLiteral("CodeResources"), at(b, "Contents/_CodeSignature/Alias")); },
         QStringLiteral("unsealed item in the signature folder: Contents/_CodeSignature/Alias")},
        {"signature file made executable",
         [](const QString &b) { changeMode(at(b, "Contents/_CodeSignature/CodeResources"), S_IXUSR); },
         QStringLiteral("unsealed item in the signature folder: Contents/_CodeSignature/CodeResources")},
        {"file replaced by a hard link to an identical file outside",
         [this](const QString &b) {
             // Content and place stay as they were signed, so the digest still matches. Only the
             // link count of 2 shows that the file can be reached, and changed, under a name
             // outside the bundle.
             const QString outside = path(QStringLiteral("outside-icon"));
             QFile::remove(outside);
             QFile::copy(at(b, "Contents/Resources/AppIcon.icns"), outside);
             QFile::remove(at(b, "Contents/Resources/AppIcon.icns"));
             hardLink(outside, at(b, "Contents/Resources/AppIcon.icns"));
         },
         QStringLiteral("Contents/Resources/AppIcon.icns has more than one hard link")},
        linkedFromOutside(),
        {"the bundle itself a symlink to it",
         [this](const QString &b) {
             // Moves the whole bundle away and leaves a link under its old name. The bundle behind
             // the link is intact, so the refusal comes from opening the path itself: the expected
             // text is the system's message for ELOOP.
             const QString real = path(QStringLiteral("Real/Copy.app"));
             // Clears a leftover from an earlier run of this change, since the rename needs a free
             // destination.
             Paths::removeRecursively(real);
             QDir().mkpath(path(QStringLiteral("Real")));
             QDir().rename(b, real);
             QFile::link(real, b);
         },
         QStringLiteral("opening ") + path(QStringLiteral("Copy.app")) + QStringLiteral(": Too many levels of symbolic links")},
        {"symlink out of the bundle planted",
         [this](const QString &b) { QFile::link(path(QStringLiteral("outside")), at(b, "Contents/Resources/out")); },
         QStringLiteral("Contents/Resources/out links outside the bundle")},
    };
    // Must exist before the helper copies the bundle. Otherwise the change that removes
    // Contents/Plugins would have nothing to remove, and the copy would stay valid.
    QDir().mkpath(file("Contents/Plugins"));
    // Each copy is signed after copying, so its signature covers the empty Plugins folder and the
    // modes the copy really has.
    expectEachBreaksTheSignature(bundle, changes, CodeSignature::signAdHoc);
}

// Group and other bits follow the umask of whoever copies the bundle, and write access
// changes nothing the bundle does: none of that may break a signature.
TEST_F(CodeSignatureTest, PermissionsACopyMayChangeKeepTheSignature)
{
    CodeSignature::signAdHoc(bundle);
    // Takes all access from group and others. A mode of 0755 becomes 0700, and the owner's bits
    // that the signature records are 0500 before and after.
    changeMode(file("Contents/MacOS/Umbel"), 0, S_IRWXG | S_IRWXO);
    // Adds write access for others: 0644 would become 0666, where the recorded part is still 0400.
    changeMode(file("Contents/Info.plist"), S_IWGRP | S_IWOTH);
    // Even the owner's write bit is free to change, as only read and run are recorded.
    changeMode(file("Contents/Resources/AppIcon.icns"), 0, S_IWUSR);
    changeMode(file("Contents/Resources"), 0, S_IRWXG | S_IRWXO);
    // The signature's own files get the same freedom, though a run bit on one of them is refused
    // in the test above.
    changeMode(file("Contents/_CodeSignature/CodeDirectory"), 0, S_IRGRP | S_IROTH);

    const auto result = verify();
    EXPECT_TRUE(result.valid) << result.problem.toStdString();
}

TEST_F(CodeSignatureTest, AnExecutableItsOwnerCannotReadNeverVerifies)
{
    CodeSignature::signAdHoc(bundle);
    // Takes the read bit from everyone, so 0755 would become 0311. The owner's recorded part then
    // drops from 0500 to 0100.
    changeMode(file("Contents/MacOS/Umbel"), 0, S_IRUSR | S_IRGRP | S_IROTH);

    // Whoever may still read it (root) sees the changed bits; anyone else cannot read it at all.
    const auto result = verify();
    EXPECT_FALSE(result.valid);
    // Looks only for the path, because the wording depends on whether reading failed or the modes
    // were compared.
    EXPECT_TRUE(result.problem.contains(QStringLiteral("Contents/MacOS/Umbel"))) << result.problem.toStdString();
}

// Bundles signed before folders and permissions were sealed keep verifying by what their
// signature records, and every rule that needs no record holds for them as well.
TEST_F(CodeSignatureTest, FirstFormatSignaturesVerifyByWhatTheyRecord)
{
    // This fixture comes already signed in the first format, so the test must not sign it again
    // before verifying.
    const QString old = FirstFormatBundle::make(path(QStringLiteral("Old.app")));
    const auto untouched = CodeSignature::verify(old, {});
    EXPECT_TRUE(untouched.valid) << untouched.problem.toStdString();
    EXPECT_FALSE(untouched.hasMakerSignature);

    const std::vector<Change> changes{
        {"file changed", [](const QString &b) { BundleFixture::writeFile(at(b, "Contents/Resources/AppIcon.icns"), "x"); },
         QStringLiteral("file modified: Contents/Resources/AppIcon.icns")},
        plantedBesideTheSignature(),
        linkedFromOutside(),
        {"a version this build does not know",
         [](const QString &b) {
             const QString name = at(b, "Contents/_CodeSignature/CodeDirectory");
             // Keeps the property list well formed and changes just the number. Version 2 is what
             // signing writes today, so 3 is unknown and must be refused, not read as the nearest
             // known format.
             BundleFixture::writeFile(name, BundleFixture::readFile(name).replace("<integer>1</integer>", "<integer>3</integer>"));
         },
         QStringLiteral("the code directory is malformed")},
    };
    // The signing step does nothing on purpose: signing the copy would rewrite it in the current
    // format and the test would lose its subject.
    expectEachBreaksTheSignature(old, changes, [](const QString &) {});
}

TEST_F(CodeSignatureTest, SigningWritesTheCurrentFormat)
{
    const QString old = FirstFormatBundle::make(path(QStringLiteral("Old.app")));
    // Signing over an old signature upgrades it: the version found afterwards is 2, not the 1 that
    // was there.
    CodeSignature::signAdHoc(old);
    const auto directory = PlistCodec::parse(BundleFixture::readFile(at(old, "Contents/_CodeSignature/CodeDirectory")));
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->toMap().value(QStringLiteral("version")), qint64(2));

    // A current resource list relabelled as the first format must not shed its sealed folders.
    QDir().mkpath(at(old, "Contents/Empty"));
    const QString directoryFile = at(old, "Contents/_CodeSignature/CodeDirectory");
    QVariantMap relabelled = directory->toMap();
    // An ad-hoc directory has no key behind it, so it can be rewritten freely. The mismatch must
    // therefore be found in the content: a resource list with current entries does not fit version
    // 1.
    relabelled.insert(QStringLiteral("version"), qint64(1));
    BundleFixture::writeFile(directoryFile, PlistCodec::toXml(relabelled).value_or(QByteArray()));
    EXPECT_EQ(CodeSignature::verify(old, {}).problem, QStringLiteral("the resource list is malformed"));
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

    // Being intact and being signed by the expected maker are separate answers. A key that does
    // not match clears signedByMaker only; the bundle stays valid and still names its team.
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
    // Kept so that each attempt below starts from the genuine signature and tests a single
    // alteration.
    const QByteArray original = BundleFixture::readFile(signatureFile);

    // Without its signature the bundle must not pass for an ad-hoc one.
    QFile::remove(signatureFile);
    // An ad-hoc bundle has no such file either and is valid. What is left in the signature folder
    // must therefore show that a signature belongs here.
    EXPECT_FALSE(verify(key.publicKey).valid);

    QVariantMap relabelled = PlistCodec::parse(original).value_or(QVariant()).toMap();
    // The signature bytes stay genuine and only the team changes, so the team name must be bound
    // to the signature as well.
    relabelled.insert(QStringLiteral("teamIdentifier"), QStringLiteral("OTHERTEAM1"));
    BundleFixture::writeFile(signatureFile, PlistCodec::toXml(relabelled).value_or(QByteArray()));
    EXPECT_FALSE(verify(key.publicKey).valid);

    QVariantMap forged = PlistCodec::parse(original).value_or(QVariant()).toMap();
    QByteArray bytes = forged.value(QStringLiteral("signature")).toByteArray();
    // Flips one bit inside the decoded signature and writes the list out again. Unlike a byte
    // flipped in the file, this leaves the property list readable, so the check of the signature
    // itself has to fail.
    bytes[5] = static_cast<char>(bytes[5] ^ 0x20);
    forged.insert(QStringLiteral("signature"), bytes);
    BundleFixture::writeFile(signatureFile, PlistCodec::toXml(forged).value_or(QByteArray()));
    EXPECT_FALSE(verify(key.publicKey).valid);

    // Someone else's key in place of the signer's does not verify the directory either.
    QVariantMap rekeyed = PlistCodec::parse(original).value_or(QVariant()).toMap();
    // The signature and team are still the signer's, and the caller still passes the signer's
    // public key. The stored key has to agree with the signature too.
    rekeyed.insert(QStringLiteral("publicKey"), SigningKey::generate().publicKey);
    BundleFixture::writeFile(signatureFile, PlistCodec::toXml(rekeyed).value_or(QByteArray()));
    EXPECT_FALSE(verify(key.publicKey).valid);
}

TEST_F(CodeSignatureTest, SigningAgainReplacesTheEarlierSignature)
{
    const SigningKey key = SigningKey::generate();
    CodeSignature::signWithKey(bundle, key.privatePem, kTeam);
    // An item the signature does not seal would make the bundle invalid if signing left it in
    // place.
    BundleFixture::writeFile(file("Contents/_CodeSignature/stale"), "left over");
    // The first signature no longer fits the content. The bundle can only be valid below if
    // signing again hashes the files anew.
    flipByte("Contents/Info.plist");

    CodeSignature::signAdHoc(bundle);

    const auto result = verify(key.publicKey);
    EXPECT_TRUE(result.valid) << result.problem.toStdString();
    EXPECT_FALSE(result.hasMakerSignature);
    // Both the stray file and the old CodeSignature must be gone. Hidden entries are listed too,
    // so a leftover with a leading dot would also show.
    EXPECT_EQ(QDir(file("Contents/_CodeSignature")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("CodeDirectory"), QStringLiteral("CodeResources")}));
}

TEST_F(CodeSignatureTest, UnusableKeysAreRefusedBeforeTheBundleIsTouched)
{
    CodeSignature::signAdHoc(bundle);
    // Taken before the failing calls, to compare with what is on disk after them.
    const QByteArray before = BundleFixture::readFile(file("Contents/_CodeSignature/CodeResources"));
    // No key at all, text that is no key, and a real private key of a kind that signing does not
    // accept.
    for (const QByteArray &pem : {QByteArray(), QByteArray("not a key"), SigningKey::generate("ED448").privatePem})
        EXPECT_THROW(CodeSignature::signWithKey(bundle, pem, kTeam), std::runtime_error);
    // The key is usable here, so the refusal is for the missing team identifier alone.
    EXPECT_THROW(CodeSignature::signWithKey(bundle, SigningKey::generate().privatePem, QString()), std::runtime_error);
    EXPECT_EQ(BundleFixture::readFile(file("Contents/_CodeSignature/CodeResources")), before);
    // The list alone being unchanged is not enough: the signature as a whole must still verify
    // after the failed attempts.
    EXPECT_TRUE(verify().valid);
}

TEST_F(CodeSignatureTest, SymlinksAreRecordedNeverFollowed)
{
    // A link to its own folder would loop forever if it were followed.
    QFile::link(QStringLiteral("."), file("Contents/Resources/self"));
    // Resolved from Contents/Resources this leads to Contents/MacOS, which is inside the bundle
    // and so allowed.
    QFile::link(QStringLiteral("../MacOS"), file("Contents/Resources/Tools"));
    // A link to nothing can be sealed as well, because its target is recorded as text and does not
    // have to exist.
    QFile::link(QStringLiteral("missing"), file("Contents/Resources/dangling"));
    CodeSignature::signAdHoc(bundle);

    EXPECT_TRUE(verify().valid);
    const QVariantMap links = resources().value(QStringLiteral("symlinks")).toMap();
    EXPECT_EQ(links.value(QStringLiteral("Contents/Resources/Tools")), QStringLiteral("../MacOS"));
    // The three links made here and Current.icns from SetUp.
    EXPECT_EQ(links.size(), 4);
    const QVariantMap files = resources().value(QStringLiteral("files")).toMap();
    // If the walk went through Tools, the executable would be listed a second time under this
    // path.
    EXPECT_FALSE(files.contains(QStringLiteral("Contents/Resources/Tools/Umbel")));
}

TEST_F(CodeSignatureTest, RefusesWhatASignatureCannotCover)
{
    const QString outside = path(QStringLiteral("outside"));
    // A marker that must be the only thing in this folder at the end.
    BundleFixture::writeFile(outside + QStringLiteral("/keep"), "not the bundle's");
    const std::vector<std::pair<const char *, std::function<void(const QString &)>>> cases{
        {"absolute link", [&](const QString &b) { QFile::link(outside, at(b, "Contents/Resources/out")); }},
        {"link climbing out",
         [](const QString &b) { QFile::link(QStringLiteral("../../../outside"), at(b, "Contents/Resources/out")); }},
        {"link climbing after descending",
         [](const QString &b) {
             // Counting levels below the bundle's top: Contents/Resources is 2, Base.lproj makes
             // it 3, and four steps up give -1, outside the bundle. Looking only at the start of
             // the target would miss this.
             QFile::link(QStringLiteral("Base.lproj/../../../.."), at(b, "Contents/Resources/out"));
         }},
        {"named pipe",
         [](const QString &b) { ::mkfifo(QFile::encodeName(at(b, "Contents/Resources/pipe")).constData(), 0600); }},
        {"name that is not UTF-8",
         [](const QString &b) {
             // The byte 0xff occurs in no UTF-8 text. The name is put together as bytes and passed
             // to open() directly, so that no conversion can replace it.
             const QByteArray name = QFile::encodeName(at(b, "Contents/Resources/")) + "\xff";
             ::close(::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
         }},
    };
    for (const auto &[name, plant] : cases) {
        const QString copy = path(QStringLiteral("Copy.app"));
        ASSERT_TRUE(BundleFixture::copyTree(bundle, copy));
        plant(copy);

        // Signing must refuse with an exception, not leave the item out. A skipped item would be
        // in the bundle without being covered.
        EXPECT_THROW(CodeSignature::signAdHoc(copy), SystemError) << name;
        EXPECT_FALSE(CodeSignature::verify(copy, {}).valid) << name;
        Paths::removeRecursively(copy);
    }
    // Neither signing nor removing the copies may have gone through the links into this folder.
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("keep")});
}

TEST_F(CodeSignatureTest, NeverWritesThroughALinkedFolder)
{
    const QString outside = path(QStringLiteral("outside"));
    BundleFixture::writeFile(outside + QStringLiteral("/keep"), "not the bundle's");

    // A signature folder that is a link is replaced, not written into.
    QFile::link(outside, file("Contents/_CodeSignature"));
    // Written through the link, the signature files would land in the outside folder; the last
    // check of the test would find them beside the marker.
    CodeSignature::signAdHoc(bundle);
    EXPECT_FALSE(QFileInfo(file("Contents/_CodeSignature")).isSymLink());
    EXPECT_TRUE(verify().valid);

    // So is a Contents folder that is a link, even one that stays inside the bundle.
    const QString linked = path(QStringLiteral("Linked.app"));
    // Builds a complete bundle one level down, so the Contents link made next leads to a usable
    // folder.
    BundleFixture::make(linked + QStringLiteral("/Real"));
    QFile::link(QStringLiteral("Real/Contents"), linked + QStringLiteral("/Contents"));
    // Here signing gives up with an exception and does not replace the link, and the next check
    // makes sure that nothing was written behind it first.
    EXPECT_THROW(CodeSignature::signAdHoc(linked), SystemError);
    EXPECT_FALSE(QFile::exists(linked + QStringLiteral("/Real/Contents/_CodeSignature")));

    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("keep")});
}

} // namespace
