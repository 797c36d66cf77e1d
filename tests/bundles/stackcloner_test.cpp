// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundleinfo.h"
#include "bundles/stackcloner.h"
#include "model/cloneerror.h"
#include "model/stacklock.h"
#include "platform/codesignature.h"
#include "platform/extendedattributes.h"
#include "platform/icnsfile.h"
#include "platform/itemreplacementfolder.h"
#include "platform/mainbundle.h"
#include "platform/paths.h"
#include "platform/plistcodec.h"
#include "platform/serialqueue.h"
#include "support/bundlefixture.h"
#include "support/bundletampering.h"
#include "support/cloneerrorof.h"
#include "support/firstformatbundle.h"
#include "support/signingkey.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Kind = CloneError::Kind;

// Each row gives a raw name and either the cleaned result or the error kind expected from
// validatedName. The rows with forFile false let a slash, a leading dot and the reserved name
// through, while empty names and names over 40 characters are refused in both modes.
TEST(ValidatedName, AppliesTheNameRules)
{
    // Two rows show the cleaning order: "  Work.. " loses its outer spaces and then both dots,
    // giving "Work". "Work . ." loses its last dot and the space before it but keeps the other
    // dot, giving "Work .".
    struct Case {
        QString name;
        bool forFile;
        std::optional<QString> cleaned; // nothing: invalid
        // Read only for rows without a cleaned name, so valid rows can leave the default in place.
        Kind failure = Kind::invalidName;
    } cases[] = {
        {QStringLiteral("  Work.. "), true, QStringLiteral("Work")},
        {QStringLiteral("Work . ."), true, QStringLiteral("Work .")}, // one pass of dot removal
        {QStringLiteral(".hidden"), true, std::nullopt},
        {QStringLiteral("a/b"), true, std::nullopt},
        {QStringLiteral("a:b"), true, std::nullopt},
        {QStringLiteral("umbel"), true, std::nullopt, Kind::reservedName},
        {QStringLiteral("UMBEL."), true, std::nullopt, Kind::reservedName},
        {QStringLiteral("umbel"), false, QStringLiteral("umbel")},
        {QStringLiteral(".hidden"), false, QStringLiteral(".hidden")},
        {QStringLiteral("a/b"), false, QStringLiteral("a/b")},
        {QStringLiteral("   "), true, std::nullopt},
        {QStringLiteral("..."), true, std::nullopt},
        {QString(40, QLatin1Char('a')), true, QString(40, QLatin1Char('a'))},
        {QString(41, QLatin1Char('a')), true, std::nullopt},
        {QString(41, QLatin1Char('a')), false, std::nullopt},
        {QString(), false, std::nullopt},
    };
    for (const Case &c : cases) {
        // Several names occur twice with opposite outcomes, such as "umbel" and "a/b", so the
        // label has to say which mode failed.
        const auto label = c.name.toStdString() + (c.forFile ? " (file)" : "");
        if (c.cleaned) {
            EXPECT_EQ(StackCloner::validatedName(c.name, c.forFile), *c.cleaned) << label;
        } else {
            const auto error = cloneErrorOf([&] { StackCloner::validatedName(c.name, c.forFile); });
            // A fatal check, because the next line dereferences the error and there is none if
            // validatedName accepted the name.
            ASSERT_TRUE(error) << label;
            EXPECT_EQ(error->kind(), c.failure) << label;
        }
    }
}

// The limit of 40 applies to visible characters, not to UTF-16 units. One family is three emoji of
// two units each plus two joiners, 8 units in all, so 40 families make a QString of length 320
// that must still pass.
TEST(ValidatedName, CountsCharactersAsPeopleSeeThem)
{
    QString emoji;
    for (int i = 0; i < 40; ++i)
        emoji += QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one family each
    EXPECT_EQ(StackCloner::validatedName(emoji, false), emoji);
    // A single further emoji makes 41 visible characters, which shows that the limit still holds
    // for joined sequences.
    EXPECT_THROW(StackCloner::validatedName(emoji + QStringLiteral("\U0001F600"), false), CloneError);
}

class StackClonerTest : public TestHome {
protected:
    QString stacks() const { return StackIdentity::stacksFolder(); }
    // Hidden and system entries are listed too, so a leftover staging folder or a dangling link
    // fails the comparisons below. QDir sorts by name unless told otherwise, which lets tests
    // compare whole lists, and a folder that does not exist gives an empty list.
    QStringList stackFolderEntries() const
    {
        return QDir(stacks()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Runs the job on the cloner's queue and waits for it. The tests here call rewrite through
    // this helper but call create directly. They also count on sync handing an exception from the
    // job back to the caller, since cloneErrorOf and EXPECT_THROW are wrapped around it.
    static void onQueue(const std::function<void()> &job) { StackCloner::workQueue().sync(job); }
    // Finds out by writing a probe attribute, where a result of 0 means it was stored. The probe
    // stays on the path afterwards.
    static bool supportsUserAttributes(const QString &path)
    {
        return ExtendedAttributes::set(path, "user.umbel.probe", "1") == 0;
    }
};

TEST_F(StackClonerTest, CreateMakesASignedStackWithItsOwnIdentity)
{
    // A neighbour with an identifier of its own, which has to be still there in the final listing.
    BundleFixture::make(stacks() + QStringLiteral("/Other.app"), {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("der.uzarudi.dazad.other-00000001")}});
    // The spaces around the name are deliberate: both the path and the plist values checked below
    // must use the cleaned "Work".
    const QString bundle = StackCloner::create({QStringLiteral(" Work "), QStringLiteral("#3B82F6")});
    EXPECT_EQ(bundle, stacks() + QStringLiteral("/Work.app"));

    const auto info = BundleInfo::read(bundle);
    // The bundle the stack is copied from serves as the reference for each key that create does
    // not set itself.
    const auto base = BundleInfo::read(buildBundle());
    ASSERT_TRUE(info && base);
    const QString id = info->value(QStringLiteral("CFBundleIdentifier")).toString();
    // Only the shape of the identifier is fixed: the fixed prefix, the name in lower case, a
    // hyphen and eight lower-case hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^der\\.uzarudi\\.dazad\\.work-[0-9a-f]{8}$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(info->value(QStringLiteral("CFBundleName")), QStringLiteral("Work"));
    EXPECT_EQ(info->value(QStringLiteral("CFBundleDisplayName")), QStringLiteral("Work"));
    EXPECT_EQ(info->value(QStringLiteral("UmbelName")), QStringLiteral("Work"));
    EXPECT_EQ(info->value(QStringLiteral("UmbelColor")), QStringLiteral("#3B82F6"));
    EXPECT_EQ(info->value(QStringLiteral("CFBundleIconFile")), QStringLiteral("AppIcon"));
    // The keys create writes itself. The loop below skips them and requires all other keys of the
    // base bundle to arrive unchanged.
    const QStringList written = {QStringLiteral("CFBundleIdentifier"), QStringLiteral("CFBundleName"), QStringLiteral("CFBundleDisplayName"),
                                 QStringLiteral("UmbelName"), QStringLiteral("UmbelColor"), QStringLiteral("CFBundleIconFile")};
    for (auto it = base->begin(); it != base->end(); ++it) {
        if (!written.contains(it.key())) {
            EXPECT_EQ(info->value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    // The loop above finds lost or altered keys but not added ones. Comparing the size with the
    // union of base keys and written keys closes that gap, and the union counts a key present in
    // both sets once.
    EXPECT_EQ(info->size(), (QSet<QString>(base->keyBegin(), base->keyEnd()) + QSet<QString>(written.begin(), written.end())).size());

    // InfoPlist.strings can override the names in Info.plist when the system shows the bundle, so
    // it has to carry the new name as well. Comparing the whole map also rules out further
    // entries.
    const auto strings = PlistCodec::parse(BundleFixture::readFile(bundle + QStringLiteral("/Contents/Resources/Base.lproj/InfoPlist.strings")));
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->toMap(), (QVariantMap{{QStringLiteral("CFBundleName"), QStringLiteral("Work")},
                                              {QStringLiteral("CFBundleDisplayName"), QStringLiteral("Work")}}));
    EXPECT_EQ(IcnsFile::decode(BundleFixture::readFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"))).size(), 10);
    EXPECT_TRUE(StackCloner::isAdHocSigned(bundle));
    EXPECT_EQ(stackFolderEntries(), (QStringList{QStringLiteral("Other.app"), QStringLiteral("Work.app")})) << "nothing staged is left";
}

// The set drops duplicates, so three entries after three creations mean three different
// identifiers. siblingBundleIDs must then find the same set by looking at the folder.
TEST_F(StackClonerTest, BundleIdentifiersNeverRepeatASibling)
{
    QSet<QString> ids;
    for (const char *name : {"Work", "work 2", "Wörk"}) {
        const QString bundle = StackCloner::create({QString::fromUtf8(name), StackIdentity::defaultColor});
        ids.insert(BundleInfo::read(bundle)->value(QStringLiteral("CFBundleIdentifier")).toString());
    }
    EXPECT_EQ(ids.size(), 3);
    EXPECT_EQ(StackCloner::siblingBundleIDs(stacks()), ids);
}

// Covers an exact match, a name that differs only in case, and "Work.", which becomes "Work" once
// cleaned.
TEST_F(StackClonerTest, CreateRefusesATakenNameAndChangesNothing)
{
    StackCloner::create({QStringLiteral("Work"), StackIdentity::defaultColor});
    // The later attempts ask for a different colour, so if one of them wrote into the existing
    // stack these bytes would no longer match.
    const QByteArray before = BundleFixture::readFile(stacks() + QStringLiteral("/Work.app/Contents/Info.plist"));
    for (const char *name : {"Work", "work", "Work."}) {
        const auto error = cloneErrorOf([&] { StackCloner::create({QString::fromUtf8(name), QStringLiteral("#000000")}); });
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->kind(), Kind::alreadyExists) << name;
    }
    EXPECT_EQ(cloneErrorOf([&] { StackCloner::create({QStringLiteral("Work"), {}}); })->description(),
              QStringLiteral("A stack called \u201CWork\u201D already exists in Umbels."));
    EXPECT_EQ(BundleFixture::readFile(stacks() + QStringLiteral("/Work.app/Contents/Info.plist")), before);
    EXPECT_EQ(stackFolderEntries(), QStringList{QStringLiteral("Work.app")});
}

// The lock belongs to a path, so it can be held before the bundle exists. A lock taken by this
// same process blocks create just as a foreign one would, which is what makes the case testable
// without a second process.
TEST_F(StackClonerTest, CreateRefusesWhileAnotherHolderHasTheLock)
{
    QDir().mkpath(stacks());
    auto lock = StackLock::tryAcquire(stacks() + QStringLiteral("/Work.app"));
    ASSERT_TRUE(lock);
    const auto error = cloneErrorOf([&] { StackCloner::create({QStringLiteral("Work"), {}}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("Creating the stack failed: another process is working on \u201CWork\u201D"));
    // Checked while the lock is still held, so this also shows that a lock puts no entry of its
    // own into the stacks folder.
    EXPECT_TRUE(stackFolderEntries().isEmpty());
}

// The stacks folder itself must not appear, so the name has to be validated before create makes
// any folder. The reserved name is matched without regard to case.
TEST_F(StackClonerTest, BadNamesFailBeforeAnythingIsWritten)
{
    EXPECT_EQ(cloneErrorOf([] { StackCloner::create({QStringLiteral("Umbel"), {}}); })->kind(), Kind::reservedName);
    EXPECT_EQ(cloneErrorOf([] { StackCloner::create({QStringLiteral("a/b"), {}}); })->kind(), Kind::invalidName);
    EXPECT_FALSE(QFile::exists(stacks()));
}

TEST_F(StackClonerTest, RewriteRefusesASourceThatWasNeverOpened)
{
    const QString source = BundleFixture::make(path(QStringLiteral("Downloads/Stack.app")));
    // Without user attributes the quarantine mark cannot be stored, and the refusal under test
    // could not come about.
    if (!supportsUserAttributes(source))
        GTEST_SKIP() << "this file system keeps no user attributes";
    ASSERT_EQ(ExtendedAttributes::set(source, "user.com.apple.quarantine", "0083;5f3a1b2c;Browser;"), 0);
    QDir().mkpath(stacks());
    const QString target = stacks() + QStringLiteral("/Stack.app");
    // The edit callback does nothing, so the error can only come from the checks rewrite makes
    // itself. Here the source differs from the target and is declared not to be the running app.
    const auto error = cloneErrorOf([&] { onQueue([&] { StackCloner::rewrite(target, source, {.mustBeNew = true, .fromRunningApp = false}, [](const QString &) {}); }); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::notOpenedYet);
    EXPECT_TRUE(stackFolderEntries().isEmpty());
}

// The resources folder is moved out of the bundle and linked back in. Each path inside still leads
// to the same files, yet rewrite must refuse, because writing through the link would reach outside
// the bundle.
TEST_F(StackClonerTest, RewriteRefusesATamperedBundle)
{
    const QString bundle = StackCloner::create({QStringLiteral("Work"), {}});
    const QString resources = bundle + QStringLiteral("/Contents/Resources");
    ASSERT_EQ(::rename(QFile::encodeName(resources).constData(), QFile::encodeName(path(QStringLiteral("Elsewhere"))).constData()), 0);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Elsewhere")), resources));
    const auto error = cloneErrorOf([&] {
        // Source and target are the same path and mustBeNew is false, which is how these tests ask
        // for a rewrite in place.
        onQueue([&] { StackCloner::rewrite(bundle, bundle, {.mustBeNew = false, .fromRunningApp = true}, [](const QString &) {}); });
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("This stack's app bundle has been changed outside Umbel, so Umbel won't write into it."));
    EXPECT_EQ(stackFolderEntries(), QStringList{QStringLiteral("Work.app")});
}

// A copy of Umbel changed since it was signed would otherwise give stacks that carry the change
// under a fresh, valid signature.
TEST_F(StackClonerTest, CreateRefusesARunningBundleThatFailsItsSignature)
{
    const auto inContents = [](const QString &bundle, const char *relative) {
        return bundle + QStringLiteral("/Contents/") + QLatin1String(relative);
    };
    // The change is applied to a throwaway copy of the built app. refused tells whether create
    // must then fail or produce a signed stack.
    struct Case {
        const char *name;
        std::function<void(const QString &bundle)> change;
        bool refused;
    };
    // The first two rows must succeed: an untouched copy, and one signed again with a key. They
    // show that the refusals further down come from the change itself and not from copying the app
    // or from the kind of signature.
    std::vector<Case> cases{
        {"as built", [](const QString &) {}, false},
        {"signed by a maker",
         [](const QString &b) { CodeSignature::signWithKey(b, SigningKey::generate().privatePem, QStringLiteral("TEAM4K2Q9Z")); },
         false},
        {"feed address set",
         [&](const QString &b) {
             // Editing Info.plist after signing is enough to be refused, even though the result is
             // still a well-formed plist.
             QVariantMap info = BundleInfo::read(b).value_or(QVariantMap());
             info.insert(QStringLiteral("SUFeedURL"), QStringLiteral("https://feed.invalid/appcast.xml"));
             BundleFixture::writeFile(inContents(b, "Info.plist"), BundleInfo::data(info));
         },
         true},
        {"empty folder added", [&](const QString &b) { QDir().mkpath(inContents(b, "PlugIns")); }, true},
        {"set-user-ID bit on the executable",
         [&](const QString &b) { ::chmod(QFile::encodeName(inContents(b, "MacOS/Umbel")).constData(), 04755); }, true},
        {"file planted beside the signature",
         [&](const QString &b) { BundleFixture::writeFile(inContents(b, "_CodeSignature/extra"), "x"); }, true},
        {"signature removed", [&](const QString &b) { Paths::removeRecursively(inContents(b, "_CodeSignature")); }, true},
        // The copy is checked, and a copy turns these back into what was signed.
        {"executable its owner cannot read",
         [&](const QString &b) { ::chmod(QFile::encodeName(inContents(b, "MacOS/Umbel")).constData(), 0311); }, true},
    };
    // Adds the shared list of changes inside Contents, all of which must be refused. They get a
    // path outside the bundle to work with.
    for (const BundleTampering::Change &tampering : BundleTampering::insideContents(path(QStringLiteral("Outside"))))
        cases.push_back({tampering.name, tampering.apply, true});
    for (const auto &c : cases) {
        // A new copy for each row keeps one change from carrying over into the next.
        const QString base = path(QStringLiteral("Base/Umbel.app"));
        ASSERT_TRUE(BundleFixture::copyTree(buildBundle(), base));
        c.change(base);
        // create takes its source from the main bundle path, so this makes the altered copy stand
        // in for the running app.
        MainBundle::setPathForTesting(base);

        const auto error = cloneErrorOf([] { StackCloner::create({QStringLiteral("Work"), {}}); });

        if (c.refused) {
            ASSERT_TRUE(error) << c.name;
            EXPECT_EQ(error->kind(), Kind::changedSinceSigned) << c.name;
            EXPECT_EQ(stackFolderEntries(), QStringList()) << c.name;
        } else {
            // The streamed text is evaluated only if the check fails, that is when an error
            // exists, so reading its description is fine here.
            EXPECT_FALSE(error) << c.name << ": " << error->description().toStdString();
            EXPECT_TRUE(StackCloner::isAdHocSigned(stacks() + QStringLiteral("/Work.app"))) << c.name;
        }
        // The stack has to go before the next row, or create would report the name as taken
        // instead of looking at the signature.
        Paths::removeRecursively(stacks() + QStringLiteral("/Work.app"));
        Paths::removeRecursively(base);
    }
    // The last copy has just been deleted, so the main bundle path is pointed back at a bundle
    // that exists.
    MainBundle::setPathForTesting(buildBundle());
}

TEST_F(StackClonerTest, AFirstFormatStackIsSignedInTheCurrentFormatByItsNextWrite)
{
    const QString bundle = FirstFormatBundle::make(stacks() + QStringLiteral("/Old.app"));
    // A stack in the old format must count as validly signed, otherwise the rewrite below would
    // refuse it as changed.
    ASSERT_TRUE(StackCloner::isAdHocSigned(bundle));
    onQueue([&] {
        StackCloner::rewrite(bundle, bundle, {.mustBeNew = false, .fromRunningApp = true}, [](const QString &staged) {
            BundleFixture::writeFile(staged + QStringLiteral("/Contents/Resources/extra.txt"), "new");
        });
    });
    EXPECT_TRUE(StackCloner::isAdHocSigned(bundle));
    // The signature's directory is itself a property list, so its format version can be read
    // directly.
    const auto directory = PlistCodec::parse(BundleFixture::readFile(bundle + QStringLiteral("/Contents/_CodeSignature/CodeDirectory")));
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->toMap().value(QStringLiteral("version")), qint64(2));
    // An empty folder changes no file, so only a signature that covers folders can notice it.
    QDir().mkpath(bundle + QStringLiteral("/Contents/PlugIns"));
    EXPECT_FALSE(StackCloner::isAdHocSigned(bundle)) << "folders are sealed from now on";
}

// The bundle disappears between staging and the swap. rewrite must then fail rather than put its
// finished copy in place, which would bring back a stack that has been deleted.
TEST_F(StackClonerTest, RewriteOfAVanishedBundleLeavesNothingBehind)
{
    const QString bundle = StackCloner::create({QStringLiteral("Work"), {}});
    const auto error = cloneErrorOf([&] {
        onQueue([&] {
            // The callback ignores the staged copy and deletes the live bundle, the latest moment
            // at which the test can step in.
            StackCloner::rewrite(bundle, bundle, {.mustBeNew = false, .fromRunningApp = true}, [&](const QString &) { Paths::removeRecursively(bundle); });
        });
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("Writing the stack failed: its app bundle is no longer there"));
    EXPECT_TRUE(stackFolderEntries().isEmpty());
}

TEST_F(StackClonerTest, RewriteReplacesContentsAndKeepsTheSignatureValid)
{
    const QString bundle = StackCloner::create({QStringLiteral("Work"), {}});
    onQueue([&] {
        // The callback receives the path of the staged copy and not of the live bundle. What it
        // writes has to be covered by the new signature, so signing must come after the callback.
        StackCloner::rewrite(bundle, bundle, {.mustBeNew = false, .fromRunningApp = true}, [](const QString &staged) {
            BundleFixture::writeFile(staged + QStringLiteral("/Contents/Resources/extra.txt"), "new");
        });
    });
    EXPECT_EQ(BundleFixture::readFile(bundle + QStringLiteral("/Contents/Resources/extra.txt")), "new");
    EXPECT_TRUE(StackCloner::isAdHocSigned(bundle));
    EXPECT_EQ(stackFolderEntries(), QStringList{QStringLiteral("Work.app")});
}

TEST_F(StackClonerTest, AFailedEditLeavesTheBundleAsItWas)
{
    const QString bundle = StackCloner::create({QStringLiteral("Work"), {}});
    const QByteArray before = BundleFixture::readFile(bundle + QStringLiteral("/Contents/Info.plist"));
    // The edit damages the staged plist first and throws afterwards. The live bundle survives
    // because the damage was done to the copy, and the exception has to travel through both
    // rewrite and the queue.
    EXPECT_THROW(onQueue([&] {
                     StackCloner::rewrite(bundle, bundle, {.mustBeNew = false, .fromRunningApp = true}, [](const QString &staged) {
                         BundleFixture::writeFile(staged + QStringLiteral("/Contents/Info.plist"), "broken");
                         throw CloneError::plist();
                     });
                 }),
                 CloneError);
    EXPECT_EQ(BundleFixture::readFile(bundle + QStringLiteral("/Contents/Info.plist")), before);
    EXPECT_TRUE(StackCloner::isAdHocSigned(bundle));
}

// A child process plays the writer that dies halfway. The next create must remove what it left as
// well as make its own stack.
TEST_F(StackClonerTest, StagingLeftByADeadWriterIsSweptByTheNextWrite)
{
    QDir().mkpath(stacks());
    const pid_t child = ::fork();
    if (child == 0) {
        // The folder object is never deleted and _exit runs no destructors, so the staging folder
        // stays on disk as it would after a crash.
        ItemReplacementFolder *leaked = new ItemReplacementFolder(stacks());
        QDir().mkpath(leaked->path() + QStringLiteral("/Half.app/Contents"));
        ::_exit(0);
    }
    // The child must be finished before create runs, since a staging folder counts as abandoned
    // only once its writer is dead.
    int status = 0;
    ::waitpid(child, &status, 0);
    // Makes sure there is something to sweep, as the final check would otherwise pass without
    // proving anything.
    ASSERT_EQ(stackFolderEntries().size(), 1);
    StackCloner::create({QStringLiteral("Work"), {}});
    EXPECT_EQ(stackFolderEntries(), QStringList{QStringLiteral("Work.app")});
}

// A plain file named Work.app takes the name as much as a bundle does. The result carries the
// spelling found on disk, so asking for "WORK" returns the path ending in "Work.app".
TEST_F(StackClonerTest, FileURLFindsItemsOfAnyKindAndCase)
{
    // The stacks folder does not exist yet, and that must read as "not found" rather than as an
    // error.
    EXPECT_FALSE(StackCloner::fileURL(QStringLiteral("Work")));
    QDir().mkpath(stacks());
    BundleFixture::writeFile(stacks() + QStringLiteral("/Work.app"), "a plain file");
    EXPECT_EQ(StackCloner::fileURL(QStringLiteral("Work")), stacks() + QStringLiteral("/Work.app"));
    EXPECT_EQ(StackCloner::fileURL(QStringLiteral("WORK")), stacks() + QStringLiteral("/Work.app"));
    EXPECT_FALSE(StackCloner::fileURL(QStringLiteral("Play")));
}

TEST_F(StackClonerTest, ExclusiveRenameNeverReplaces)
{
    BundleFixture::writeFile(path(QStringLiteral("a/One.app")), "1");
    BundleFixture::writeFile(path(QStringLiteral("b/Two.app")), "2");
    // The message names the occupied target, "Two", without its extension and not the item being
    // moved.
    const auto error = cloneErrorOf([&] { StackCloner::exclusiveRename(path(QStringLiteral("a/One.app")), path(QStringLiteral("b/Two.app"))); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("A stack called \u201CTwo\u201D already exists in Umbels."));
    EXPECT_EQ(BundleFixture::readFile(path(QStringLiteral("b/Two.app"))), "2");
    // Moving the same source to a free name also shows that the refused attempt left it where it
    // was.
    StackCloner::exclusiveRename(path(QStringLiteral("a/One.app")), path(QStringLiteral("b/One.app")));
    EXPECT_EQ(BundleFixture::readFile(path(QStringLiteral("b/One.app"))), "1");
}

} // namespace
