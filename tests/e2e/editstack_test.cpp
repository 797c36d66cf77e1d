// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundleinfo.h"
#include "bundles/stackcloner.h"
#include "model/runningapps.h"
#include "model/stackidentity.h"
#include "model/stacklock.h"
#include "model/stackstoresettings.h"
#include "model/storedentry.h"
#include "platform/defaults.h"
#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/childprocess.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

namespace {

// Runs the built program with --edit-stack and compares its exit code, both output streams and the
// bundle on disk with what is expected. A test makes a stack with makeStack(), reads what it needs
// from it, edits it in a child process and reads the bundle again. Exit code 2 is expected where
// the stack can't be edited as it is (busy, running, not ad-hoc signed), and 1 where the request
// fails for another reason, such as a foreign bundle or an occupied name. Locks, restart tokens
// and defaults are shared between the test and the child, so the test can set them up or inspect
// them.
class EditStackCommand : public TestHome {
protected:
    // The tool prints the bundle path and a line break, so the trimmed output is the path. ASSERT
    // macros can't be used in a function that returns a value; after a failed create the test goes
    // on with whatever was printed.
    QString makeStack()
    {
        const ProcessResult made = runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Work")});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        return QString::fromUtf8(made.out).trimmed();
    }
    // The new name is fixed, so after a successful edit the bundle is at stack("Play") and the
    // path passed in no longer exists.
    static ProcessResult edit(const QString &bundle)
    {
        return runUmbel({QStringLiteral("--edit-stack"), bundle, QStringLiteral("--name"), QStringLiteral("Play")});
    }
    // An unreadable bundle gives an empty map, so a comparison fails in the test instead of an
    // empty optional being dereferenced.
    static QVariantMap info(const QString &bundle) { return BundleInfo::read(bundle).value_or(QVariantMap()); }
    static QString identifier(const QString &bundle) { return info(bundle).value(QStringLiteral("CFBundleIdentifier")).toString(); }
    static QString stack(const QString &name) { return StackIdentity::stacksFolder() + QLatin1Char('/') + name + QStringLiteral(".app"); }
    // The codesign helper is started only if the bundle counts as ad-hoc signed; both checks must
    // pass.
    static bool verifies(const QString &bundle)
    {
        return StackCloner::isAdHocSigned(bundle)
            && runProcess(buildHelper(QStringLiteral("codesign")), {QStringLiteral("--verify"), bundle}).exitCode == 0;
    }
};

TEST_F(EditStackCommand, ABusyStackIsRefusedAndItsTokenStays)
{
    const QString bundle = makeStack();
    // The test process holds the lock until the end of the test, so the child meets a lock that
    // belongs to another process.
    auto lock = StackLock::tryAcquire(bundle);
    ASSERT_TRUE(lock);
    ASSERT_TRUE(StackLock::createToken(bundle));
    const ProcessResult result = edit(bundle);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_EQ(result.err, QByteArray("The stack is busy (another process holds it).\n"));
    // A refused edit must not use up the token, since the process holding the lock may still need
    // it.
    EXPECT_TRUE(StackLock::hasToken(bundle));
}

// A file where the lock folder should be is no other process at work: saying "busy" sent the
// user to look for one.
TEST_F(EditStackCommand, AnUnusableLockFolderIsReportedAsItIs)
{
    const QString bundle = makeStack();
    // A file can't be written where a folder is, so the folder goes first. The stack is made
    // before that, while locking still works.
    ASSERT_TRUE(Paths::removeRecursively(StackLock::folder()));
    BundleFixture::writeFile(StackLock::folder(), "not a folder");
    const ProcessResult result = edit(bundle);
    EXPECT_EQ(result.exitCode, 1);
    // Errno 20 is ENOTDIR on Linux. The home folder is printed as ~, so the expected text doesn't
    // depend on where the test home is.
    EXPECT_EQ(result.err, QByteArray("Using the lock folder ~/.local/share/Umbel/Locks: Not a directory (errno 20)\n"));
    EXPECT_TRUE(QFileInfo::exists(bundle));
}

// Names keep what the naming rules allow, but what the tool prints can neither break a line
// apart nor be reordered on screen, and invisible characters do not hide the reserved name.
TEST_F(EditStackCommand, NamesArePrintedSafelyAndCheckedAsTheyLook)
{
    // U+202E turns the text after it right to left, so on screen this name would look like
    // "Workexe.png".
    const QString rtl = QStringLiteral("Work\u202Egnp.exe");
    const ProcessResult made = runUmbel({QStringLiteral("--new-stack"), rtl});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_EQ(made.out, (StackIdentity::stacksFolder() + QStringLiteral("/Work\\u{202E}gnp.exe.app\n")).toUtf8());
    EXPECT_TRUE(QFileInfo::exists(stack(rtl)));

    // U+200B, U+2066 and U+2069 take no space on screen, so the first two names look like the
    // reserved one, in either case of letters. In the third, a letter is 1 byte and each accent 2,
    // so 7 bytes times 40 gives the 280.
    const struct {
        QString name;
        QByteArray message;
    } refused[] = {
        {QStringLiteral("Um\u200Bbel"), "\u201CUmbel\u201D is the name of the app itself; pick another one.\n"},
        {QStringLiteral("\u2066umbel\u2069"), "\u201CUmbel\u201D is the name of the app itself; pick another one.\n"},
        // 40 characters, each a letter with three accents: 280 bytes, more than a file name holds.
        {QStringLiteral("a\u0301\u0302\u0303").repeated(40),
         "Give the stack a name: up to 40 characters, no / or :, not starting with a dot.\n"},
    };
    for (const auto &c : refused) {
        const ProcessResult result = runUmbel({QStringLiteral("--new-stack"), c.name});
        EXPECT_EQ(result.exitCode, 1) << qPrintable(c.name);
        EXPECT_EQ(result.err, c.message) << qPrintable(c.name);
    }
}

// Fixture bundles get this message for their identifier, although the next test shows that one
// with an accepted identifier fails on its signature: the identifier is judged first.
TEST_F(EditStackCommand, OnlyUmbelBundlesAreEdited)
{
    struct Case {
        const char *label;
        QVariantMap info;
    } cases[] = {
        {"other identifier", {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.example.tool")}}},
        {"identifier not text", {{QStringLiteral("CFBundleIdentifier"), 12}}},
    };
    for (const Case &c : cases) {
        const QString bundle = BundleFixture::make(path(QStringLiteral("Other.app")), c.info);
        const ProcessResult result = edit(bundle);
        EXPECT_EQ(result.exitCode, 1) << c.label;
        EXPECT_EQ(result.err, "Not an Umbel bundle: " + bundle.toUtf8() + '\n') << c.label;
    }
    const ProcessResult missing = edit(path(QStringLiteral("Missing.app")));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Not an Umbel bundle: " + path(QStringLiteral("Missing.app")).toUtf8() + '\n');
}

TEST_F(EditStackCommand, ABundleThatIsNotAdHocSignedIsRefused)
{
    // The identifier gets this bundle past the check for foreign ones, which leaves the signature
    // as the reason to refuse.
    const QString bundle = BundleFixture::make(path(QStringLiteral("Umbel.app")),
                                               {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("der.uzarudi.dazad")}});
    const ProcessResult result = edit(bundle);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, QByteArray("This Umbel can't be edited (not ad-hoc signed).\n"));
}

TEST_F(EditStackCommand, RemovesAPendingRestartTokenOnceTheLockIsHeld)
{
    const QString bundle = makeStack();
    // Nobody holds the lock here, unlike in the busy test, so the edit gets far enough to clear
    // the token.
    ASSERT_TRUE(StackLock::createToken(bundle));
    edit(bundle);
    EXPECT_FALSE(StackLock::hasToken(bundle));
}

TEST_F(EditStackCommand, ARenamePrintsTheNewPathAndKeepsTheIdentifier)
{
    const QString bundle = makeStack();
    // Identifier and colour are read before the edit, because the old path is gone afterwards.
    const QString id = identifier(bundle);
    const QVariant color = info(bundle).value(QStringLiteral("UmbelColor"));

    const ProcessResult result = edit(bundle);

    EXPECT_EQ(result.err, QByteArray());
    EXPECT_EQ(result.out, stack(QStringLiteral("Play")).toUtf8() + '\n');
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_FALSE(QFile::exists(bundle));
    const QVariantMap edited = info(stack(QStringLiteral("Play")));
    EXPECT_EQ(edited.value(QStringLiteral("CFBundleIdentifier")), id);
    EXPECT_EQ(edited.value(QStringLiteral("UmbelName")), QStringLiteral("Play"));
    EXPECT_EQ(edited.value(QStringLiteral("UmbelColor")), color) << "only --name keeps the colour";
    EXPECT_TRUE(verifies(stack(QStringLiteral("Play"))));
    // The flag is stored under the bundle identifier, which a rename keeps, so the renamed stack
    // finds it in its own defaults.
    EXPECT_TRUE(Defaults(id).boolean(StackStoreSettings::bundleRenamedKey));
}

TEST_F(EditStackCommand, ARecolourRedrawsTheIconAndKeepsEveryOtherKey)
{
    const QString bundle = makeStack();
    const QVariantMap before = info(bundle);
    const QString icon = bundle + QStringLiteral("/Contents/Resources/AppIcon.icns");
    const QByteArray oldIcon = BundleFixture::readFile(icon);

    const ProcessResult result = runUmbel({QStringLiteral("--edit-stack"), bundle, QStringLiteral("--color"), QStringLiteral("#EF4444")});

    EXPECT_EQ(result.err, QByteArray());
    EXPECT_EQ(result.out, bundle.toUtf8() + '\n');
    ASSERT_EQ(result.exitCode, 0);
    // The whole old map with one value replaced is the expectation, so a key that is lost, added
    // or changed by the edit fails the test.
    QVariantMap expected = before;
    expected.insert(QStringLiteral("UmbelColor"), QStringLiteral("#EF4444"));
    EXPECT_EQ(info(bundle), expected);
    EXPECT_NE(BundleFixture::readFile(icon), oldIcon);
    EXPECT_TRUE(verifies(bundle));
    // The key must be absent, not just false: a recolour is no rename.
    EXPECT_FALSE(Defaults(identifier(bundle)).contains(StackStoreSettings::bundleRenamedKey));
}

TEST_F(EditStackCommand, TheNewIconIsRecordedForTheStacksOwnApps)
{
    const QString bundle = makeStack();
    const QString mail = BundleFixture::make(path(QStringLiteral("Apps/Mail.app")),
                                             {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.mail")}});
    // Gone.app is never created, so the list has one app that is missing and one that exists.
    const QList<StoredEntry> entries{{QUuid::createUuid(), std::nullopt, path(QStringLiteral("Apps/Gone.app")), QStringLiteral("Gone")},
                                     {QUuid::createUuid(), std::nullopt, mail, QStringLiteral("Mail")}};
    Defaults stackDefaults(identifier(bundle));
    ASSERT_TRUE(stackDefaults.setValue(StackStoreSettings::entriesKey, StoredEntry::encode(entries)));

    ASSERT_EQ(runUmbel({QStringLiteral("--edit-stack"), bundle, QStringLiteral("--color"), QStringLiteral("#EF4444")}).exitCode, 0);

    // The child wrote the fingerprint after this object was set up, so the values are synchronized
    // before reading.
    stackDefaults.synchronize();
    // The parts are joined with "|": "r2", the name, the new colour, then the app's path, "@" and
    // its modification time in whole seconds. The missing Gone.app adds nothing.
    EXPECT_EQ(stackDefaults.string(QStringLiteral("iconFingerprint")),
              QStringLiteral("r2|Work|#EF4444|") + mail + QLatin1Char('@')
                  + QString::number(QFileInfo(mail).lastModified().toSecsSinceEpoch()));
}

TEST_F(EditStackCommand, ARunningStackIsRefused)
{
    const QString bundle = makeStack();
    // A real program inside the bundle, signed again so that only the running check can refuse.
    const QString sleeper = bundle + QStringLiteral("/Contents/MacOS/sleeper");
    // QFile::copy also copies the permissions, so the copy can be executed.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), sleeper));
    ASSERT_EQ(runProcess(buildHelper(QStringLiteral("codesign")), {QStringLiteral("--force"), QStringLiteral("--sign"), QStringLiteral("-"), bundle}).exitCode, 0);
    ASSERT_TRUE(StackCloner::isAdHocSigned(bundle));
    const QByteArray plist = BundleFixture::readFile(bundle + QStringLiteral("/Contents/Info.plist"));
    ChildProcess running(sleeper);
    ASSERT_GT(running.pid(), 0);
    const QDeadlineTimer deadline(5000);
    // A started process may take a moment to show up in the lookup, so it is polled every 20 ms
    // for up to 5 seconds. The assertion after the loop tells a find from a timeout.
    while (!RunningApps::app(Paths::canonical(bundle)) && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(RunningApps::app(Paths::canonical(bundle)));

    const ProcessResult result = edit(bundle);

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_EQ(result.err, QByteArray("The stack is running; quit it first.\n"));
    // The refusal must come before anything is written, so the plist is still the same byte for
    // byte.
    EXPECT_EQ(BundleFixture::readFile(bundle + QStringLiteral("/Contents/Info.plist")), plist);
    EXPECT_FALSE(QFile::exists(stack(QStringLiteral("Play"))));
}

// The editing process runs from inside the bundle it edits, so the running check must not take the
// caller itself for a running stack.
TEST_F(EditStackCommand, AStacksOwnExecutableMayEditIt)
{
    const QString bundle = makeStack();
    const ProcessResult result = runProcess(bundle + QStringLiteral("/Contents/MacOS/Umbel"),
                                            {QStringLiteral("--edit-stack"), bundle, QStringLiteral("--color"), QStringLiteral("#112233")});
    EXPECT_EQ(result.err, QByteArray());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, bundle.toUtf8() + '\n');
}

TEST_F(EditStackCommand, AnOccupiedNameIsRefused)
{
    const QString bundle = makeStack();
    ASSERT_EQ(runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Play")}).exitCode, 0);
    // Both plists are kept as bytes, because a refused rename may change neither the stack being
    // renamed nor the one that has the name.
    const QByteArray work = BundleFixture::readFile(bundle + QStringLiteral("/Contents/Info.plist"));
    const QByteArray play = BundleFixture::readFile(stack(QStringLiteral("Play")) + QStringLiteral("/Contents/Info.plist"));

    const ProcessResult result = edit(bundle);

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_EQ(result.err, QStringLiteral("A stack called \u201CPlay\u201D already exists in Umbels.\n").toUtf8());
    EXPECT_EQ(BundleFixture::readFile(bundle + QStringLiteral("/Contents/Info.plist")), work);
    EXPECT_EQ(BundleFixture::readFile(stack(QStringLiteral("Play")) + QStringLiteral("/Contents/Info.plist")), play);
}

} // namespace
