// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundleinfo.h"
#include "bundles/stackcloner.h"
#include "model/stackidentity.h"
#include "platform/icnsfile.h"
#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/hostilefiles.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"

#include <QDir>
#include <QImageReader>
#include <QRegularExpression>


namespace {

// Runs the built program with --new-stack and --edit-stack, compares exit code, standard output
// and standard error with exact texts, and then looks at what lies in the stacks folder. A success
// prints the new bundle's path and nothing on standard error; a refusal exits with 1, prints its
// reason on standard error and leaves standard output empty. The bundles are judged through
// BundleInfo, IcnsFile and StackCloner, so these tests also hold the tool and the program's own
// readers to one format. Wrong command lines are table rows run by a single parameterised test.
const QByteArray newUsage = "Usage: Umbel --new-stack <name> [--color <#RRGGBB>]\n";
const QByteArray editUsage = "Usage: Umbel --edit-stack <path> [--name <name>] [--color <#RRGGBB>]\n";

class NewStackCommand : public TestHome {};

TEST_F(NewStackCommand, CreatesAVerifyingStackAndPrintsItsPath)
{
    const ProcessResult result = runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Work"), QStringLiteral("--color"), QStringLiteral("#3B82F6")});
    const QString bundle = home() + QStringLiteral("/Applications/Umbels/Work.app");
    EXPECT_EQ(result.err, QByteArray());
    EXPECT_EQ(result.out, bundle.toUtf8() + '\n');
    ASSERT_EQ(result.exitCode, 0);

    const auto info = BundleInfo::read(bundle);
    ASSERT_TRUE(info);
    // The last eight hex digits are not fixed, so only the shape is checked: the name Work gives a
    // lower-case "work-" and then the digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^der\\.uzarudi\\.dazad\\.work-[0-9a-f]{8}$"))
                    .match(info->value(QStringLiteral("CFBundleIdentifier")).toString())
                    .hasMatch());
    EXPECT_EQ(info->value(QStringLiteral("UmbelColor")), QStringLiteral("#3B82F6"));
    EXPECT_TRUE(QFile::exists(bundle + QStringLiteral("/Contents/Resources/Base.lproj/InfoPlist.strings")));

    const QString icon = bundle + QStringLiteral("/Contents/Resources/AppIcon.icns");
    // The images are counted twice, by the project's decoder and by Qt's reader, so an icon that
    // only IcnsFile understands would fail here.
    EXPECT_EQ(IcnsFile::decode(BundleFixture::readFile(icon)).size(), 10);
    QImageReader reader(icon, "icns");
    EXPECT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    EXPECT_EQ(reader.imageCount(), 10);

    // Two separate checks must agree: the one in the library and the codesign helper run as a
    // process, which answers with exit code 0.
    EXPECT_TRUE(StackCloner::isAdHocSigned(bundle));
    EXPECT_EQ(runProcess(buildHelper(QStringLiteral("codesign")), {QStringLiteral("--verify"), bundle}).exitCode, 0);
}

TEST_F(NewStackCommand, DefaultColourIsUsedWithoutColorOption)
{
    ASSERT_EQ(runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Tools")}).exitCode, 0);
    const auto info = BundleInfo::read(StackIdentity::stacksFolder() + QStringLiteral("/Tools.app"));
    ASSERT_TRUE(info);
    // The default is written into the bundle like a chosen colour; the key is not left out.
    EXPECT_EQ(info->value(QStringLiteral("UmbelColor")), QStringLiteral("#5C6AF9"));
}

TEST_F(NewStackCommand, ChangingAnyByteBreaksTheSignature)
{
    ASSERT_EQ(runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Work")}).exitCode, 0);
    const QString bundle = StackIdentity::stacksFolder() + QStringLiteral("/Work.app");
    // One file of each kind: the property list, the main program, the icon, a localised text and a
    // nested helper. Each gets a fresh copy, so a round tests one changed byte and no more.
    for (const char *file : {"Contents/Info.plist", "Contents/MacOS/Umbel", "Contents/Resources/AppIcon.icns",
                             "Contents/Resources/Base.lproj/InfoPlist.strings", "Contents/Helpers/codesign"}) {
        const QString copy = path(QStringLiteral("copy.app"));
        ASSERT_TRUE(BundleFixture::copyTree(bundle, copy));
        QFile target(copy + QLatin1Char('/') + QLatin1String(file));
        ASSERT_TRUE(target.open(QIODevice::ReadWrite)) << file;
        target.seek(target.size() / 2);
        char byte = 0;
        target.getChar(&byte);
        // getChar moved the position on by one, so without this second seek the next byte would be
        // overwritten instead.
        target.seek(target.size() / 2);
        // Flipping the lowest bit changes the byte whatever it was (0x41 becomes 0x40) and keeps
        // the file's length, so size alone cannot give the change away.
        target.putChar(char(byte ^ 1));
        // Closing flushes the buffered byte to disk before the signature is checked.
        target.close();
        EXPECT_FALSE(StackCloner::isAdHocSigned(copy)) << file;
        // The next round copies to the same path, so this copy has to go first.
        QDir(copy).removeRecursively();
    }
    // The untouched original still verifies, which shows that the check does not simply refuse
    // everything.
    EXPECT_TRUE(StackCloner::isAdHocSigned(bundle));
}

TEST_F(NewStackCommand, AChangedCopyOfUmbelMakesNoStack)
{
    const QString copy = path(QStringLiteral("Apps/Umbel.app"));
    ASSERT_TRUE(BundleFixture::copyTree(buildBundle(), copy));
    // Nothing that was signed is altered here; the added file alone must be enough for a refusal.
    BundleFixture::writeFile(copy + QStringLiteral("/Contents/Resources/payload.sh"), "#!/bin/sh\necho planted\n");

    // The changed copy's own executable is started, not the built one, because the program judges
    // the bundle it runs from.
    const ProcessResult result = runProcess(copy + QStringLiteral("/Contents/MacOS/Umbel"), {QStringLiteral("--new-stack"), QStringLiteral("Work")});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_EQ(result.err, QByteArray("This copy of Umbel has been changed since it was signed, so Umbel won't make stacks "
                                     "from it. Install Umbel again.\n"));
    EXPECT_FALSE(Paths::exists(StackIdentity::stacksFolder() + QStringLiteral("/Work.app")));
}

// One row of the table: the arguments and what they must produce. The label becomes part of the
// test's name, so it has to be unique and made of letters, digits and underscores.
struct UsageCase {
    const char *label;
    QStringList arguments;
    int exitCode;
    QByteArray err;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// UsageCase; without it a failing row would be shown as raw bytes.
void PrintTo(const UsageCase &c, std::ostream *out)
{
    *out << c.label;
}

// The parameter comes through WithParamInterface because TestHome already brings the test base
// class, which TestWithParam would add a second time.
class CommandLineUsage : public TestHome, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CommandLineUsage, WritesTheExactTextAndExitCode)
{
    const UsageCase &c = GetParam();
    const ProcessResult result = runUmbel(c.arguments);
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // Matters most for a row such as color_last, where the name Work is valid and only a later
    // option is wrong: nothing may be created before the whole command line is accepted.
    EXPECT_FALSE(QFile::exists(StackIdentity::stacksFolder() + QStringLiteral("/Work.app")));
}

const QString nn = QStringLiteral("--new-stack");
const QString ee = QStringLiteral("--edit-stack");
const QString cc = QStringLiteral("--color");

// An option in the place of a value counts as a missing value: --new-stack followed by --color
// reports the same as --new-stack at the end. When both commands appear, the complaint and the
// usage text are those of --new-stack. An edit with a path but no change prints the usage alone.
// Bad names get one sentence without usage, and the reserved name is matched regardless of case,
// as "umbel" shows.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineUsage,
    ::testing::Values(
        UsageCase{"new_last", {nn}, 1, "--new-stack needs a value.\n" + newUsage},
        UsageCase{"new_then_option", {nn, cc, QStringLiteral("#112233")}, 1, "--new-stack needs a value.\n" + newUsage},
        UsageCase{"color_last", {nn, QStringLiteral("Work"), cc}, 1, "--color needs a value.\n" + newUsage},
        UsageCase{"edit_and_new_use_new_usage", {ee, nn}, 1, "--new-stack needs a value.\n" + newUsage},
        UsageCase{"edit_last", {ee}, 1, "--edit-stack needs a value.\n" + editUsage},
        UsageCase{"edit_color_last", {ee, QStringLiteral("/x.app"), cc}, 1, "--color needs a value.\n" + editUsage},
        UsageCase{"edit_name_dash", {ee, QStringLiteral("/x.app"), QStringLiteral("--name"), QStringLiteral("--quiet")}, 1,
                  "--name needs a value.\n" + editUsage},
        UsageCase{"edit_alone", {ee, QStringLiteral("/x.app")}, 1, editUsage},
        UsageCase{"reserved", {nn, QStringLiteral("umbel")}, 1, "\u201CUmbel\u201D is the name of the app itself; pick another one.\n"},
        UsageCase{"dot", {nn, QStringLiteral(".Work")}, 1,
                  "Give the stack a name: up to 40 characters, no / or :, not starting with a dot.\n"},
        UsageCase{"slash", {nn, QStringLiteral("Wo/rk")}, 1,
                  "Give the stack a name: up to 40 characters, no / or :, not starting with a dot.\n"}),
    [](const ::testing::TestParamInfo<UsageCase> &info) { return std::string(info.param.label); });

TEST_F(NewStackCommand, OnlyTheFirstOccurrenceCountsAndCreateWinsOverEdit)
{
    // The repeats are dropped without a complaint: First and #010203 are used, Second and #FFFFFF
    // are not. The edit of a path that leads nowhere would fail if it were tried, so exit code 0
    // shows that it was not.
    const ProcessResult result = runUmbel({QStringLiteral("--edit-stack"), QStringLiteral("/nowhere.app"), nn, QStringLiteral("First"),
                                           nn, QStringLiteral("Second"), cc, QStringLiteral("#010203"), cc, QStringLiteral("#FFFFFF")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const auto info = BundleInfo::read(StackIdentity::stacksFolder() + QStringLiteral("/First.app"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value(QStringLiteral("UmbelColor")), QStringLiteral("#010203"));
    EXPECT_FALSE(QFile::exists(StackIdentity::stacksFolder() + QStringLiteral("/Second.app")));
}

TEST_F(NewStackCommand, HostileInfoFilesOfOtherFoldersDoNotStopIt)
{
    // Creating reads the identifier of every folder beside the new stack.
    const QString folder = StackIdentity::stacksFolder();
    // Nesting this deep can exhaust the call stack of a parser that recurses for each element.
    BundleFixture::writeFile(folder + QStringLiteral("/Deep.app/Contents/Info.plist"), HostileFiles::nestedXml(20000));
    // Opening a pipe for reading normally blocks until someone writes to it, so a plain read would
    // hang the command.
    HostileFiles::make(folder + QStringLiteral("/Pipe.app/Contents/Info.plist"), HostileFiles::Kind::fifo);
    const ProcessResult result = runUmbel({nn, QStringLiteral("Work")});
    // The unreadable neighbours are passed over silently, without even a warning.
    EXPECT_EQ(result.err, QByteArray());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(BundleInfo::read(folder + QStringLiteral("/Work.app")));
}

TEST_F(NewStackCommand, AnExistingStackIsReported)
{
    ASSERT_EQ(runUmbel({nn, QStringLiteral("Work")}).exitCode, 0);
    const ProcessResult again = runUmbel({nn, QStringLiteral("Work")});
    EXPECT_EQ(again.exitCode, 1);
    // No path is printed for the stack that is already there, so a caller cannot take it for a new
    // one.
    EXPECT_EQ(again.out, QByteArray());
    EXPECT_EQ(again.err, QByteArray("A stack called \u201CWork\u201D already exists in Umbels.\n"));
}

// A base app installed read-only (from a package or a disk image) copies into read-only
// staging folders unless the copy gives the owner write access: the write then failed every
// time and each attempt left a staging copy nobody could remove. Root ignores permission bits,
// so as root the tool runs without the capabilities that let it.
TEST_F(NewStackCommand, AReadOnlyBaseAppMakesAStackAndLeavesNoStagingCopy)
{
    const QString base = path(QStringLiteral("ReadOnly/Umbel.app"));
    // Only the parent is made: if Umbel.app existed already, cp would put its copy inside it.
    QDir().mkpath(path(QStringLiteral("ReadOnly")));
    ASSERT_EQ(runProcess(QStringLiteral("cp"), {QStringLiteral("-a"), buildBundle(), base}).exitCode, 0);
    // Write access goes only after the copy is complete, since read-only folders could not be
    // filled.
    ASSERT_EQ(runProcess(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), base}).exitCode, 0);
    // The second run shows that the first left nothing behind that gets in its way.
    for (const char *name : {"Work", "Play"}) {
        const ProcessResult result = runBoundByPermissions(base + QStringLiteral("/Contents/MacOS/Umbel"), {nn, QString::fromLatin1(name)});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
    EXPECT_TRUE(StackCloner::isAdHocSigned(StackIdentity::stacksFolder() + QStringLiteral("/Play.app")));
    // Hidden entries are included so that a staging folder with a leading dot would show up. The
    // list comes sorted by name, hence Play before Work although Work was made first.
    EXPECT_EQ(QDir(StackIdentity::stacksFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Play.app"), QStringLiteral("Work.app")}));
    // Removing a file needs write access to its folder, so this lets the test's home be cleared
    // away.
    runProcess(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), base});
}

} // namespace
