// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundleinfo.h"
#include "bundles/iconrecords.h"
#include "bundles/renamejournal.h"
#include "bundles/stackcloner.h"
#include "bundles/stackediting.h"
#include "model/cloneerror.h"
#include "model/stacklock.h"
#include "model/stackstoresettings.h"
#include "platform/applicationentry.h"
#include "platform/defaults.h"
#include "platform/desktopentryformat.h"
#include "platform/desktopid.h"
#include "platform/mainbundle.h"
#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/bundletampering.h"
#include "support/capturinglog.h"
#include "support/cloneerrorof.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <vector>

#include <gtest/gtest.h>

namespace {

using Kind = CloneError::Kind;
using StackEditing::Restart;

// The colour make gives each stack. Tests that expect an edit to be refused compare against it to
// see that the old colour is still there.
const QString stackColor = QStringLiteral("#5C6AF9");

class StackEditingTest : public TestHome {
protected:
    static QString stacks() { return StackIdentity::stacksFolder(); }
    static QString stack(const QString &name) { return stacks() + QLatin1Char('/') + name + QStringLiteral(".app"); }
    static QString make(const QString &name) { return StackCloner::create({name, stackColor}); }
    // Lists hidden entries as well, so staging folders left behind by an edit show up in the
    // comparisons.
    static QStringList stackFolderEntries()
    {
        return QDir(stacks()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // An unreadable bundle gives an empty map, so a test fails on the value it compares instead of
    // dereferencing nothing.
    static QVariantMap info(const QString &bundle) { return BundleInfo::read(bundle).value_or(QVariantMap()); }
    // The settings are found through the bundle identifier, which a rename keeps, so the same
    // settings are reached before and after an edit.
    static std::unique_ptr<Defaults> defaultsOf(const QString &bundle)
    {
        return std::make_unique<Defaults>(info(bundle).value(QStringLiteral("CFBundleIdentifier")).toString());
    }
};

// An unpinned stack gets refreshDockName whether or not its name changes. For a pinned one the
// name decides: unchanged gives plain, changed gives dockClick.
TEST_F(StackEditingTest, TheRestartDependsOnRenameAndPin)
{
    struct Case {
        const char *name;
        bool pinned;
        Restart restart;
    } cases[] = {
        {"Work", true, Restart::plain},
        {"Work", false, Restart::refreshDockName},
        {"Play", true, Restart::dockClick},
        {"Play", false, Restart::refreshDockName},
    };
    for (const Case &c : cases) {
        const QString label = QLatin1String(c.name) + (c.pinned ? QStringLiteral(" pinned") : QString());
        // Each row needs a stack called Work under its original name, and the row before may have
        // left it renamed to Play.
        Paths::removeRecursively(stacks());
        const QString bundle = make(QStringLiteral("Work"));
        const QString name = QString::fromUtf8(c.name);
        // restart is asked before the edit and applyIdentity reports after it. Both must agree,
        // since the first announces what the second will do.
        EXPECT_EQ(StackEditing::restart(bundle, name, c.pinned), c.restart) << label.toStdString();

        const StackEditing::Edited edited = StackEditing::applyIdentity({name, stackColor}, bundle, {}, c.pinned);
        EXPECT_EQ(edited.restart, c.restart) << label.toStdString();
        EXPECT_EQ(edited.path, stack(name)) << label.toStdString();
        EXPECT_EQ(stackFolderEntries(), QStringList{name + QStringLiteral(".app")}) << label.toStdString();
        // Of the two names in the table only Play is a real rename, so only there may the flag be
        // set.
        EXPECT_EQ(defaultsOf(edited.path)->boolean(StackStoreSettings::bundleRenamedKey), name != QLatin1String("Work"))
            << label.toStdString();
    }
}

// "a/b" could never be applied, so restart answers as if the name stayed the same instead of
// throwing. " Work. " is cleaned to "Work" before it is compared, so it is no rename either.
TEST_F(StackEditingTest, TheAnnouncedRestartTreatsAnInvalidNameAsNoRename)
{
    const QString bundle = make(QStringLiteral("Work"));
    EXPECT_EQ(StackEditing::restart(bundle, QStringLiteral("a/b"), true), Restart::plain);
    EXPECT_EQ(StackEditing::restart(bundle, QStringLiteral("a/b"), false), Restart::refreshDockName);
    EXPECT_EQ(StackEditing::restart(bundle, QStringLiteral(" Work. "), true), Restart::plain) << "validated first";
}

TEST_F(StackEditingTest, ARenameMovesTheBundleAndKeepsItsIdentifier)
{
    const QString bundle = make(QStringLiteral("Work"));
    const QString identifier = info(bundle).value(QStringLiteral("CFBundleIdentifier")).toString();
    const QString mail = BundleFixture::make(path(QStringLiteral("Apps/Mail.app")),
                                            {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.mail")}});
    // The modification time is part of the icon fingerprint checked further down.
    const QDateTime modified = QFileInfo(mail).lastModified();
    // This lock covers the old path only. The new path needs one of its own, which applyIdentity
    // takes and hands back in its result.
    std::unique_ptr<StackLock> ownLock = StackLock::tryAcquire(bundle); // as the callers hold it
    ASSERT_TRUE(ownLock);

    const StackEditing::Edited edited =
        StackEditing::applyIdentity({QStringLiteral(" Play "), QStringLiteral("#EF4444")}, bundle, {{mail, modified}}, false);

    EXPECT_EQ(edited.path, stack(QStringLiteral("Play")));
    EXPECT_EQ(stackFolderEntries(), QStringList{QStringLiteral("Play.app")});
    const QVariantMap edits = info(edited.path);
    // The identifier must survive the rename because the stack's settings are stored under it.
    EXPECT_EQ(edits.value(QStringLiteral("CFBundleIdentifier")), identifier);
    for (const char *key : {"CFBundleName", "CFBundleDisplayName", "UmbelName"})
        EXPECT_EQ(edits.value(QLatin1String(key)), QStringLiteral("Play")) << key;
    EXPECT_EQ(edits.value(QStringLiteral("UmbelColor")), QStringLiteral("#EF4444"));
    EXPECT_TRUE(StackCloner::isAdHocSigned(edited.path));

    ASSERT_TRUE(edited.lock);
    EXPECT_TRUE(edited.lock->isHeld());
    // The lock in the result is still alive here, so a second attempt on the same path must fail,
    // even within this process.
    EXPECT_FALSE(StackLock::tryAcquire(edited.path)) << "the new location stays locked for the restart";

    Defaults defaults(identifier);
    EXPECT_TRUE(defaults.boolean(StackStoreSettings::bundleRenamedKey));
    // The fingerprint joins the cleaned name, the colour and each item as path@seconds with bars,
    // here "r2|Play|#EF4444|" followed by the path of Mail.app and its modification time. A change
    // to any of these parts gives a different string.
    EXPECT_EQ(defaults.string(QStringLiteral("iconFingerprint")),
              QStringLiteral("r2|Play|#EF4444|") + mail + QLatin1Char('@') + QString::number(modified.toSecsSinceEpoch()));
    EXPECT_TRUE(IconRecords::iconIsRecorded(edited.path, defaults)) << "the stack must not redraw this icon";
}

// "work" and "Work" map to the same lock, which the caller already holds. applyIdentity must
// neither take that for another process nor try to lock the target a second time.
TEST_F(StackEditingTest, ANameThatDiffersOnlyInCaseSharesTheBundlesOwnLock)
{
    const QString bundle = make(QStringLiteral("Work"));
    std::unique_ptr<StackLock> ownLock = StackLock::tryAcquire(bundle);
    ASSERT_TRUE(ownLock);
    const StackEditing::Edited edited = StackEditing::applyIdentity({QStringLiteral("work"), stackColor}, bundle, {}, false);
    EXPECT_EQ(edited.path, stack(QStringLiteral("work")));
    // Empty because no second lock was taken: the caller's own lock covers the new spelling too.
    EXPECT_FALSE(edited.lock);
    // The new spelling must reach the disk, although a lookup that ignores case would already have
    // found the old one.
    EXPECT_EQ(stackFolderEntries(), QStringList{QStringLiteral("work.app")});
}

TEST_F(StackEditingTest, AColourChangeKeepsEverythingButTheColour)
{
    const QString bundle = make(QStringLiteral("Work"));
    const QVariantMap before = info(bundle);
    const QByteArray icon = BundleFixture::readFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"));

    const StackEditing::Edited edited = StackEditing::applyIdentity({QStringLiteral("Work"), QStringLiteral("#22C55E")}, bundle, {}, false);

    EXPECT_EQ(edited.path, bundle);
    EXPECT_FALSE(edited.lock);
    // The expected plist is the old one with a single key replaced, so comparing whole maps
    // catches any other change, a new identifier included.
    QVariantMap expected = before;
    expected.insert(QStringLiteral("UmbelColor"), QStringLiteral("#22C55E"));
    EXPECT_EQ(info(bundle), expected);
    // The icon is drawn in the stack's colour, so it has to be made again even though the name
    // stays.
    EXPECT_NE(BundleFixture::readFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns")), icon);
    EXPECT_TRUE(StackCloner::isAdHocSigned(bundle));
    // Tests for the key's presence and not its value, since an edit without a rename must not
    // write the flag at all.
    EXPECT_FALSE(defaultsOf(bundle)->contains(StackStoreSettings::bundleRenamedKey));
}

// A rename killed between moving the folder and rewriting the bundle leaves a record that
// moves the folder back. An edit of that bundle under the name it now has settles the story;
// the record used to outlive the edit and move the freshly edited stack back afterwards.
TEST_F(StackEditingTest, AnEditUnderTheNameAnInterruptedRenameLeftKeepsThatName)
{
    const QString work = make(QStringLiteral("Work"));
    const QString play = stack(QStringLiteral("Play"));
    // Repeats by hand the first two steps of a rename, the record and the move, and stops there.
    // The folder is then called Play.app while the plist inside still says Work.
    RenameJournal::begin(work, play, {QStringLiteral("Play"), stackColor});
    StackCloner::exclusiveRename(work, play);
    {
        // The lock is confined to this block, so it is released before recover runs, as it would
        // be once the editing process is done.
        std::unique_ptr<StackLock> ownLock = StackLock::tryAcquire(play); // as the callers hold it
        ASSERT_TRUE(ownLock);
        StackEditing::applyIdentity({QStringLiteral("Play"), QStringLiteral("#22C55E")}, play, {}, false);
    }

    // Without the edit this would move Play.app back to Work.app. The edit has settled the record,
    // so there must be nothing left to undo.
    RenameJournal::recover();

    EXPECT_EQ(stackFolderEntries(), QStringList{QStringLiteral("Play.app")});
    EXPECT_EQ(info(play).value(QStringLiteral("UmbelName")), QStringLiteral("Play"));
    EXPECT_EQ(info(play).value(QStringLiteral("UmbelColor")), QStringLiteral("#22C55E"));
    // The record must be gone and not merely ignored, or a later recovery could still act on it.
    EXPECT_EQ(QDir(RenameJournal::folder()).entryList(QDir::Files), QStringList());
}

TEST_F(StackEditingTest, AnOccupiedNameStopsTheEditBeforeAnythingChanges)
{
    const QString bundle = make(QStringLiteral("Work"));
    const QByteArray plist = BundleFixture::readFile(bundle + QStringLiteral("/Contents/Info.plist"));
    // Not a bundle but a plain file: whatever occupies the name blocks the rename.
    BundleFixture::writeFile(stack(QStringLiteral("Play")), "any item");
    // "PLAY" is taken as well because names are compared without regard to case. The error quotes
    // the name as it was typed and not as it is on disk.
    for (const char *name : {"Play", "PLAY"}) {
        const auto error = cloneErrorOf([&] { StackEditing::applyIdentity({QString::fromUtf8(name), stackColor}, bundle, {}, false); });
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->description(), QStringLiteral("A stack called \u201C%1\u201D already exists in Umbels.").arg(QLatin1String(name)));
        EXPECT_EQ(stackFolderEntries(), (QStringList{QStringLiteral("Play.app"), QStringLiteral("Work.app")})) << name;
        EXPECT_EQ(BundleFixture::readFile(bundle + QStringLiteral("/Contents/Info.plist")), plist) << name;
        // The lock taken here is a temporary that goes at the end of the statement, so the second
        // round can lock the same name again.
        EXPECT_TRUE(StackLock::tryAcquire(stack(QString::fromUtf8(name)))) << "the target's lock is given back";
    }
}

// The target name is free on disk but locked, so the edit must stop before it moves anything. The
// stack keeps its old folder name.
TEST_F(StackEditingTest, ANameAnotherProcessWorksOnIsRefused)
{
    const QString bundle = make(QStringLiteral("Work"));
    QDir().mkpath(stacks());
    std::unique_ptr<StackLock> other = StackLock::tryAcquire(stack(QStringLiteral("Play")));
    ASSERT_TRUE(other);
    const auto error = cloneErrorOf([&] { StackEditing::applyIdentity({QStringLiteral("Play"), stackColor}, bundle, {}, false); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("Editing the stack failed: another process is working on \u201CPlay\u201D"));
    EXPECT_EQ(stackFolderEntries(), QStringList{QStringLiteral("Work.app")});
}

TEST_F(StackEditingTest, TheDocksEntryFollowsEveryWriteOfTheBundle)
{
    const QString made = make(QStringLiteral("Work"));
    // The entry is addressed through the bundle identifier and not the name, so this one object
    // stays valid across the rename below.
    const ApplicationEntry entry(DesktopId::fromBundleIdentifier(info(made).value(QStringLiteral("CFBundleIdentifier")).toString()));
    // Reads the entry file again on each call, so the same helpers show its state both before and
    // after the edit.
    const auto key = [&](const QString &name) { return DesktopEntryFormat::keys(BundleFixture::readFile(entry.path())).value(name); };
    // Splits the Exec line into its arguments. Comparing with a one-item list shows that the path
    // to the executable is still a single argument after quoting.
    const auto runs = [&] { return DesktopEntryFormat::execArguments(key(QStringLiteral("Exec"))); };
    EXPECT_EQ(key(QStringLiteral("Name")), QStringLiteral("Work"));
    EXPECT_EQ(runs(), QStringList{made + QStringLiteral("/Contents/MacOS/Umbel")});
    EXPECT_EQ(key(QStringLiteral("Icon")), entry.iconPath());
    // Loaded before the edit, because the edit writes a new image to the same path.
    const QImage drawn(entry.iconPath());
    // A QImage that failed to load has size 0 by 0, so this also guards the comparison at the end
    // against passing on a missing file.
    ASSERT_EQ(drawn.size(), QSize(256, 256));

    const StackEditing::Edited edited = StackEditing::applyIdentity({QStringLiteral("Play"), QStringLiteral("#D0312D")}, made, {}, false);
    EXPECT_EQ(key(QStringLiteral("Name")), QStringLiteral("Play"));
    EXPECT_EQ(runs(), QStringList{edited.path + QStringLiteral("/Contents/MacOS/Umbel")});
    EXPECT_NE(QImage(entry.iconPath()), drawn) << "the new colour shows";
}

TEST_F(StackEditingTest, TheProgramsOwnBundleIsNeverRenamed)
{
    const QString own = path(QStringLiteral("Applications/Umbel.app"));
    // A stack copied to a place outside the stacks folder stands in for the program's own bundle.
    ASSERT_TRUE(BundleFixture::copyTree(make(QStringLiteral("Work")), own));
    EXPECT_FALSE(StackEditing::renameTarget(own, QStringLiteral("Play")));

    // This name has a leading dot and a slash and could not be a file name. It is accepted here
    // because this bundle's folder is never renamed, so only the looser rules apply.
    const StackEditing::Edited edited = StackEditing::applyIdentity({QStringLiteral(".Play/Games"), stackColor}, own, {}, false);
    EXPECT_EQ(edited.path, own);
    EXPECT_EQ(info(own).value(QStringLiteral("UmbelName")), QStringLiteral(".Play/Games"));
    // The copy came from a stack, so CFBundleName was "Work" before. The edit sets it to "Umbel"
    // and keeps the chosen name in UmbelName alone.
    EXPECT_EQ(info(own).value(QStringLiteral("CFBundleName")), QStringLiteral("Umbel"));
    EXPECT_TRUE(StackCloner::isAdHocSigned(own));
    // The length limit holds even for a name that is never used as a file name.
    EXPECT_THROW(StackEditing::applyIdentity({QString(41, QLatin1Char('a')), stackColor}, own, {}, false), CloneError);
}

// Renaming comes first and rewriting second, so a refused rewrite has to move the folder back,
// leave the renamed flag unset and release the lock on the new name.
TEST_F(StackEditingTest, AFailedRewritePutsTheOldNameBack)
{
    const QString bundle = make(QStringLiteral("Work"));
    // A symlinked resources folder makes the rewrite refuse the bundle once it is renamed.
    const QString resources = bundle + QStringLiteral("/Contents/Resources");
    ASSERT_TRUE(QDir().rename(resources, path(QStringLiteral("Elsewhere"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Elsewhere")), resources));

    const auto error = cloneErrorOf([&] { StackEditing::applyIdentity({QStringLiteral("Play"), stackColor}, bundle, {}, false); });
    ASSERT_TRUE(error);
    // The kind is that of the original refusal. Putting the name back succeeded, so the caller
    // learns only why the edit failed.
    EXPECT_EQ(error->kind(), Kind::notOurBundle);
    EXPECT_EQ(stackFolderEntries(), QStringList{QStringLiteral("Work.app")});
    EXPECT_EQ(info(bundle).value(QStringLiteral("UmbelName")), QStringLiteral("Work"));
    EXPECT_FALSE(defaultsOf(bundle)->contains(StackStoreSettings::bundleRenamedKey));
    EXPECT_TRUE(StackLock::tryAcquire(stack(QStringLiteral("Play")))) << "the target's lock is given back";
}

// An edit re-signs the whole bundle, so a stack changed since its signature would come out of
// it valid, the change included. The rewrite checks its copy; a hard link or a linked bundle
// does not survive the copy, and such stacks used to be edited.
TEST_F(StackEditingTest, AStackThatFailsItsSignatureIsNeitherEditedNorResigned)
{
    std::vector<BundleTampering::Change> cases = BundleTampering::insideContents(path(QStringLiteral("Outside")));
    cases.push_back({"file planted beside the signature", [](const QString &b) {
                         BundleFixture::writeFile(b + QStringLiteral("/Contents/_CodeSignature/extra"), "planted");
                     }});
    // The real bundle is moved elsewhere and a link takes its place. Copying would follow such a
    // link and yield an ordinary bundle, so the link has to be noticed on the original.
    cases.push_back({"the bundle itself a symlink", [this](const QString &b) {
                         const QString real = path(QStringLiteral("Elsewhere/Work.app"));
                         // Each case is applied twice, once for each name, and the rename below
                         // does not replace a folder left by the first round.
                         Paths::removeRecursively(real);
                         QDir().mkpath(path(QStringLiteral("Elsewhere")));
                         QDir().rename(b, real);
                         QFile::link(real, b);
                     }});
    for (const auto &c : cases) {
        // "Work" edits in place, while "Play" goes through the rename first. The refusal must hold
        // on both routes, and on the second the old folder name has to come back.
        for (const QString &name : {QStringLiteral("Work"), QStringLiteral("Play")}) {
            const QString label = QLatin1String(c.name) + QStringLiteral(", named ") + name;
            const QString bundle = make(QStringLiteral("Work"));
            c.apply(bundle);

            const auto error = cloneErrorOf([&] { StackEditing::applyIdentity({name, QStringLiteral("#112233")}, bundle, {}, false); });

            ASSERT_TRUE(error) << label.toStdString();
            EXPECT_EQ(error->kind(), Kind::notOurBundle) << label.toStdString();
            EXPECT_EQ(stackFolderEntries(), QStringList{QStringLiteral("Work.app")}) << label.toStdString();
            // The edit asked for another colour, so finding the original one shows that nothing
            // was written.
            EXPECT_EQ(info(bundle).value(QStringLiteral("UmbelColor")), stackColor) << label.toStdString();
            // The stack must still fail its check: the refused edit may not leave it with a new
            // signature that covers the change.
            EXPECT_FALSE(StackCloner::isAdHocSigned(bundle)) << label.toStdString();
            // make refuses a name that is taken, so the stack is removed before the next round.
            Paths::removeRecursively(bundle);
        }
    }
}

TEST_F(StackEditingTest, WhenTheOldNameIsTakenMeanwhileTheStackKeepsTheNewOne)
{
    const QString bundle = make(QStringLiteral("Work"));
    const QString identifier = info(bundle).value(QStringLiteral("CFBundleIdentifier")).toString();
    // Signing fails after something took the old name, so the name cannot be put back.
    BundleFixture::useCodesignScript(path(QStringLiteral("Tools/Umbel.app")),
                                     "#!/bin/sh\nmkdir '" + QFile::encodeName(bundle) + "'\necho 'no signing today' >&2\nexit 1\n");
    // Has to exist before the edit runs, as the message about the failed undo is checked at the
    // end.
    CapturingLog log;

    const auto error = cloneErrorOf([&] { StackEditing::applyIdentity({QStringLiteral("Play"), stackColor}, bundle, {}, false); });

    ASSERT_TRUE(error);
    // This kind tells the caller that the edit failed but the folder has moved all the same. The
    // error therefore carries the new location and its lock.
    ASSERT_EQ(error->kind(), Kind::renamedOnly);
    EXPECT_EQ(error->newLocation(), stack(QStringLiteral("Play")));
    // The text joins the cause, taken from what the script wrote to its error output, with the
    // state the stack was left in.
    EXPECT_EQ(error->description(),
              QStringLiteral("codesign failed: no signing today The stack is now called \u201CPlay\u201D and keeps its previous look."));
    ASSERT_TRUE(error->lock());
    EXPECT_TRUE(error->lock()->isHeld());
    EXPECT_FALSE(StackLock::tryAcquire(stack(QStringLiteral("Play")))) << "the lock travels with the error";
    // Only the folder moved. The plist inside keeps the old name because the rewrite never
    // replaced it.
    EXPECT_EQ(info(stack(QStringLiteral("Play"))).value(QStringLiteral("UmbelName")), QStringLiteral("Work"));
    // Set despite the error, because the flag records the changed folder name and that change has
    // stayed.
    EXPECT_TRUE(Defaults(identifier).boolean(StackStoreSettings::bundleRenamedKey));
    // The failed undo goes to the log, while the error shown to the user is about the edit itself.
    // The script's mkdir had occupied "Work", which is why that name appears here.
    EXPECT_TRUE(log.lines().contains(QStringLiteral(
        "Umbel: could not put the old name back after a failed edit: A stack called \u201CWork\u201D already exists in Umbels.")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
}

// nameProblem returns the text to show, or nothing if the name can be used. When Work is being
// edited its own name does not count as taken, even typed as " work. ", which is cleaned and then
// differs only in case. Play belongs to another stack and is refused either way.
TEST_F(StackEditingTest, NameProblemsAsTheEditorShowsThem)
{
    const QString work = make(QStringLiteral("Work"));
    make(QStringLiteral("Play"));
    const QString taken = QStringLiteral("A stack called \u201C%1\u201D already exists in Umbels.");
    struct Case {
        const char *name;
        bool editingWork;
        std::optional<QString> problem;
    } cases[] = {
        {"Fresh", false, std::nullopt},
        {"Play", false, taken.arg(QLatin1String("Play"))},
        {"play", false, taken.arg(QLatin1String("play"))},
        {"umbel", false, CloneError::reservedName().description()},
        {"a:b", false, CloneError::invalidName().description()},
        {"Work", true, std::nullopt},
        {" work. ", true, std::nullopt},
        {"Play", true, taken.arg(QLatin1String("Play"))},
        {"Fresh", true, std::nullopt},
    };
    for (const Case &c : cases) {
        // No path means a new stack is being created, so there is no bundle whose own name could
        // be excused.
        const auto editing = c.editingWork ? std::optional(work) : std::nullopt;
        EXPECT_EQ(StackEditing::nameProblem(QString::fromUtf8(c.name), editing), c.problem)
            << c.name << (c.editingWork ? " editing" : " creating");
    }

    const QString own = path(QStringLiteral("Applications/Umbel.app"));
    ASSERT_TRUE(BundleFixture::copyTree(work, own));
    EXPECT_EQ(StackEditing::nameProblem(QStringLiteral("Play"), own), std::nullopt) << "never renamed, so never taken";
    // Even where no rename can happen, a name of 41 characters is still reported as invalid.
    EXPECT_EQ(StackEditing::nameProblem(QString(41, QLatin1Char('a')), own), CloneError::invalidName().description());
}

// An empty result means the folder stays where it is. The last check adds a slash to the bundle
// path, which must not make an unchanged name look like a rename.
TEST_F(StackEditingTest, RenameTargetsAreInTheStacksFolder)
{
    const QString work = make(QStringLiteral("Work"));
    EXPECT_EQ(StackEditing::renameTarget(work, QStringLiteral("Work")), std::nullopt);
    EXPECT_EQ(StackEditing::renameTarget(work, QStringLiteral("Play")), stack(QStringLiteral("Play")));
    EXPECT_EQ(StackEditing::renameTarget(work + QLatin1Char('/'), QStringLiteral("Work")), std::nullopt);
}

// Two files with equal bytes are still different files, while a link and the file it leads to are
// the same one. A missing file or an absent second path gives false and not an error.
TEST_F(StackEditingTest, SameFileComparesTheFilesNotThePaths)
{
    BundleFixture::writeFile(path(QStringLiteral("a")), "same bytes");
    BundleFixture::writeFile(path(QStringLiteral("b")), "same bytes");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("a")), path(QStringLiteral("link"))));
    EXPECT_TRUE(StackEditing::isSameFile(path(QStringLiteral("a")), path(QStringLiteral("a"))));
    EXPECT_TRUE(StackEditing::isSameFile(path(QStringLiteral("link")), path(QStringLiteral("a"))));
    EXPECT_FALSE(StackEditing::isSameFile(path(QStringLiteral("a")), path(QStringLiteral("b"))));
    EXPECT_FALSE(StackEditing::isSameFile(path(QStringLiteral("a")), path(QStringLiteral("missing"))));
    EXPECT_FALSE(StackEditing::isSameFile(path(QStringLiteral("a")), std::nullopt));
}

} // namespace
