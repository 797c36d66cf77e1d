// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/applicationentry.h"
#include "platform/desktopentryformat.h"
#include "platform/filestamp.h"
#include "platform/paths.h"
#include "support/desktopfilevalidator.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>

namespace {

/** The keys of a key file's group, values as they stand. */
QHash<QString, QString> keysOf(const QString &file, const QByteArray &group)
{
    // Gives an empty hash when the file cannot be opened or its first line is not exactly the
    // group's header. Later headers are not looked for, so this suits files with a single group.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = f.readAll().split('\n');
    QHash<QString, QString> keys;
    if (lines.isEmpty() || lines.first() != group)
        return keys;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype equals = line.indexOf('=');
        // Splits at the first equals sign, so "Exec=/a b=c" gives the key "Exec" and the value "/a
        // b=c". Blank lines and lines that begin with the sign are skipped.
        if (equals > 0)
            keys.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return keys;
}

/** The words a POSIX shell makes of the line, which quotes but expands nothing. */
QStringList shellSplit(const QString &line)
{
    // "set --" makes the words the shell's positional parameters, and printf ends each with a NUL,
    // a byte no argument can contain. For "/a b" in quotes followed by --x the output splits into
    // "/a b", "--x" and an empty rest, which removeLast() drops. With no output at all the split
    // still gives one empty string, so there is something to drop.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("set -- ") + line + QStringLiteral("; printf '%s\\0' \"$@\"")});
    shell.waitForFinished();
    QStringList words = QString::fromUtf8(shell.readAllStandardOutput()).split(QChar(0));
    words.removeLast();
    return words;
}

// Tests write entries for one fixed id and read them back from disk. file() spells the expected
// place out by hand, so it also checks the path that ApplicationEntry works out for itself.
class ApplicationEntryTest : public TestHome {
protected:
    static inline const QString id = QStringLiteral("der.uzarudi.dazad.work_1a2b3c4d");
    QString file() const { return path(QStringLiteral(".local/share/applications/") + id + QStringLiteral(".desktop")); }
    QByteArray read() const
    {
        // A file that is missing or unreadable gives no bytes, so the key comparisons fail instead
        // of the test stopping here.
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ApplicationEntryTest, AnyNameAndHomeSurviveTheQuotingAndValidate)
{
    // Quote, dollar, backslash and backtick need escaping inside a quoted Exec argument, a percent
    // sign begins a field code there, a leading space could be stripped from a value, and the
    // accented and Chinese letters need UTF-8.
    const QString names[] = {
        QStringLiteral("Work"),          QStringLiteral("With Space"),     QStringLiteral("Quote\"Dollar$"),
        QStringLiteral("Back\\slash"),   QStringLiteral("Percent%f"),      QStringLiteral("Ünïcødé 名前"),
        QStringLiteral(" leading"),      QStringLiteral("Tick`semi;amp&"),
    };
    for (const QString &name : names) {
        // The name goes into the folder and the file name, so the same characters pass through the
        // quoting of Exec and Icon as well as Name. Neither path has to exist, as only the text is
        // compared.
        const QString executable = path(name + QStringLiteral("/Applications/Umbels/") + name + QStringLiteral(".app/Contents/MacOS/Umbel"));
        const QString icon = path(name + QStringLiteral("/.local/share/umbel/icons/") + id + QStringLiteral(".png"));
        ASSERT_TRUE(ApplicationEntry::write({id, name, executable, icon, {}}));
        ASSERT_EQ(ApplicationEntry(id).path(), file());
        const auto [code, output] = validateDesktopFile(file());
        EXPECT_EQ(code, 0) << name.toStdString() << ": " << output.toStdString();
        const auto keys = DesktopEntryFormat::keys(read());
        EXPECT_EQ(keys.value(QStringLiteral("Name")), name);
        EXPECT_EQ(keys.value(QStringLiteral("StartupWMClass")), id);
        EXPECT_EQ(keys.value(QStringLiteral("Icon")), icon) << name.toStdString();
        // Unquoting has to give exactly one word. A path with a space that was written without
        // quotes would come back as several.
        EXPECT_EQ(DesktopEntryFormat::execArguments(keys.value(QStringLiteral("Exec"))), QStringList{executable})
            << name.toStdString();

        // The bus starts the same executable as its service, split as a shell splits.
        const QString service = ApplicationEntry(id).servicePath();
        // Only the name with the backslash comes here. Earlier names wrote a service for the same
        // id, so write() also has to remove the one left from before. The entry must then not
        // claim DBusActivatable, or a launcher would ask the bus for a name that nothing can
        // start.
        if (executable.contains(u'\\')) {
            EXPECT_FALSE(QFileInfo::exists(service)) << "the bus could not read the path back";
            EXPECT_FALSE(keys.contains(QStringLiteral("DBusActivatable")));
            continue;
        }
        EXPECT_EQ(keys.value(QStringLiteral("DBusActivatable")), QStringLiteral("true")) << name.toStdString();
        const auto serviceKeys = keysOf(service, "[D-BUS Service]");
        EXPECT_EQ(serviceKeys.value(QStringLiteral("Name")), id);
        // The service's Exec line is read by shell rules, unlike the entry's, so a real shell
        // splits it. The parentheses around the list keep the macro from taking its commas as
        // separators of arguments.
        EXPECT_EQ(shellSplit(serviceKeys.value(QStringLiteral("Exec"))),
                  (QStringList{executable, QStringLiteral("--gapplication-service")}))
            << name.toStdString();
    }
}

TEST_F(ApplicationEntryTest, ActionsRunTheExecutableWithTheirIdAndValidate)
{
    // The second name has quotes and a percent sign. They are special in Exec but plain text in
    // Name, so they have to come back unchanged.
    const QList<ApplicationEntry::Action> actions{{QStringLiteral("new-stack"), QStringLiteral("New Stack…")},
                                                  {QStringLiteral("manage-stacks"), QStringLiteral("Manage \"Stacks\" 100%")}};
    // With and without the bus's service (a backslash in the path leaves it out), so the
    // validator sees the Exec lines that a dock without bus activation runs.
    for (const QString &folder : {QStringLiteral("With Space"), QStringLiteral("Back\\slash")}) {
        const QString executable = path(folder + QStringLiteral("/Work.app/Contents/MacOS/Umbel"));
        ASSERT_TRUE(ApplicationEntry::write({id, QStringLiteral("Work"), executable, {}, actions}));
        const auto [code, output] = validateDesktopFile(file());
        EXPECT_EQ(code, 0) << folder.toStdString() << ": " << output.toStdString();
        // The validator's exit code is 0 even when it prints warnings, so its output is searched
        // too.
        EXPECT_FALSE(output.contains(QStringLiteral("warning"))) << output.toStdString();
        const QByteArray contents = read();
        EXPECT_EQ(DesktopEntryFormat::keys(contents).value(QStringLiteral("Actions")), QStringLiteral("new-stack;manage-stacks;"));
        for (const ApplicationEntry::Action &action : actions) {
            // Each action has a group of its own, such as "Desktop Action new-stack", and its id
            // has to match an item of the Actions list checked above.
            const auto keys = DesktopEntryFormat::keys(contents, QStringLiteral("Desktop Action ") + action.id);
            EXPECT_EQ(keys.value(QStringLiteral("Name")), action.name);
            const QStringList arguments = DesktopEntryFormat::execArguments(keys.value(QStringLiteral("Exec")));
            EXPECT_EQ(arguments, (QStringList{executable, ApplicationEntry::actionArgument(action.id)}));
            // Closes the circle: without the executable, the arguments are what the started
            // program is given, and they have to lead back to the same id.
            EXPECT_EQ(ApplicationEntry::requestedAction(arguments.mid(1)), action.id);
        }
    }
    // Ordinary options and file names ask for no action and give an empty text.
    EXPECT_EQ(ApplicationEntry::requestedAction({QStringLiteral("--quiet"), QStringLiteral("/a/file")}), QString());
}

TEST_F(ApplicationEntryTest, AnUnchangedEntryIsNotWrittenAgain)
{
    const ApplicationEntry::Fields fields{id, QStringLiteral("Work"), QStringLiteral("/a/Umbel"), {}, {}};
    ASSERT_TRUE(ApplicationEntry::write(fields));
    // A file replaced through a rename gets a new inode, so an equal inode after the second write
    // shows that the file was left in place.
    const auto before = FileStamp::of(file());
    ASSERT_TRUE(ApplicationEntry::write(fields));
    EXPECT_TRUE(before && FileStamp::of(file()) && before->inode == FileStamp::of(file())->inode);

    // One changed field is enough for the same id to be written again.
    ASSERT_TRUE(ApplicationEntry::write({id, QStringLiteral("Play"), QStringLiteral("/a/Umbel"), {}, {}}));
    EXPECT_EQ(DesktopEntryFormat::keys(read()).value(QStringLiteral("Name")), QStringLiteral("Play"));
}

TEST_F(ApplicationEntryTest, TheIconIsReplacedWholeBesideTheEntries)
{
    const ApplicationEntry entry(id);
    EXPECT_EQ(entry.iconPath(), path(QStringLiteral(".local/share/umbel/icons/") + id + QStringLiteral(".png")));
    // The second round replaces the first icon and checks transparency. Blue is at its full value,
    // so it survives the premultiplied format exactly: 255 at alpha 128 is stored as 128 and comes
    // back as 255. A middling value might be off by one.
    for (const QColor colour : {QColor(Qt::red), QColor(0, 0, 255, 128)}) {
        QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        ASSERT_TRUE(entry.writeIcon(image));
        // A file that cannot be loaded gives a null image, which the size check catches before a
        // pixel is read.
        const QImage written(entry.iconPath());
        ASSERT_EQ(written.size(), QSize(256, 256));
        EXPECT_EQ(written.pixelColor(100, 100), colour);
    }
    // Hidden files are listed too, since a temporary file may begin with a dot.
    EXPECT_EQ(QDir(Paths::parent(entry.iconPath())).entryList(QDir::Files | QDir::Hidden),
              QStringList{id + QStringLiteral(".png")})
        << "nothing half-written left beside it";
    EXPECT_FALSE(entry.writeIcon(QImage()));
}

TEST_F(ApplicationEntryTest, AnIdThatCannotNameAFileWritesNothing)
{
    // Such an id would climb out of the entries' folder. The empty path tells a caller that there
    // is no place for it, and write() fails for the same id.
    EXPECT_EQ(ApplicationEntry(QStringLiteral("../evil")).path(), QString());
    EXPECT_EQ(ApplicationEntry(QStringLiteral("../evil")).iconPath(), QString());
    EXPECT_FALSE(ApplicationEntry::write({QStringLiteral("../evil"), QStringLiteral("X"), QStringLiteral("/a/Umbel"), {}, {}}));
}

} // namespace
