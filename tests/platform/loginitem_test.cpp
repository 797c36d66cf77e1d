// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopentryformat.h"
#include "platform/loginitem.h"

#include "platform/mainbundle.h"
#include "platform/systemerror.h"
#include "support/bundlefixture.h"
#include "support/desktopfilevalidator.h"
#include "support/hostilefiles.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Checks how a login item is kept as a desktop entry in the autostart folder. Registering writes
// the entry, status() reads it back and compares the program it starts with the item's bundle, and
// unregistering removes it. The tests cover that round trip, entries written by hand, paths that
// are hard to quote, and failures. They share one identifier and so one entry file, which each
// registration overwrites.
class LoginItemTest : public TestHome {
protected:
    QString entryFile() const { return path(QStringLiteral(".config/autostart/der.uzarudi.dazad.test.desktop")); }
    LoginItem itemFor(const QString &bundle) const { return LoginItem(QStringLiteral("der.uzarudi.dazad.test"), bundle); }
};



TEST_F(LoginItemTest, RegisteringWritesAValidEntryThatStartsThisBundle)
{
    const QString bundle = BundleFixture::make(path(QStringLiteral("Applications/Umbels/Work.app")));
    const LoginItem item = itemFor(bundle);
    EXPECT_EQ(item.entryPath(), entryFile());
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);

    item.registerItem();
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    const auto [code, output] = validateDesktopFile(entryFile());
    EXPECT_EQ(code, 0) << output.toStdString();
    // The validator can exit with 0 and still print warnings, so its output has to be empty too.
    EXPECT_TRUE(output.isEmpty()) << output.toStdString();
    const QString text = QString::fromUtf8(BundleFixture::readFile(entryFile()));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // Whole lines are compared, so trailing text or a different quoting of the Exec path would
    // fail.
    for (const QString &line : {QStringLiteral("Type=Application"), QStringLiteral("Name=Work"),
                                QStringLiteral("X-GNOME-Autostart-enabled=true"),
                                QStringLiteral("Exec=\"%1/Contents/MacOS/Umbel\" --login").arg(bundle)})
        EXPECT_TRUE(text.split(u'\n').contains(line)) << line.toStdString();

    item.unregisterItem();
    EXPECT_FALSE(QFile::exists(entryFile()));
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    // Nothing is left to remove by now; unregistering twice is no error.
    EXPECT_NO_THROW(item.unregisterItem());
}

TEST_F(LoginItemTest, AnyBundlePathSurvivesTheExecQuotingAndStaysValid)
{
    // The quote, dollar, backslash and backtick need escaping inside a quoted Exec argument, and a
    // percent sign would start a field code unless doubled. The others try spaces, a leading one
    // included, shell separators and text beyond ASCII.
    const QString names[] = {
        QStringLiteral("With Space.app"),  QStringLiteral("Quote\"Dollar$.app"),  QStringLiteral("Back\\slash.app"),
        QStringLiteral("Percent%f.app"),   QStringLiteral("Tick`semi;amp&.app"), QStringLiteral("Ünïcødé 名前.app"),
        QStringLiteral(" leading.app"),
    };
    for (const QString &name : names) {
        const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/") + name));
        const LoginItem item = itemFor(bundle);
        // The entry of the previous name is still in place, so "enabled" below also shows that it
        // was replaced.
        item.registerItem();
        EXPECT_EQ(item.status(), LoginItem::Status::enabled) << name.toStdString();
        const auto [code, output] = validateDesktopFile(entryFile());
        EXPECT_EQ(code, 0) << name.toStdString() << ": " << output.toStdString();
        // Another bundle with the same identifier does not count as this one.
        EXPECT_EQ(itemFor(path(QStringLiteral("Apps/Other.app"))).status(), LoginItem::Status::notFound);
    }
}

TEST_F(LoginItemTest, ExecValuesReadBackAsTheirArguments)
{
    struct Case {
        QString exec;
        QStringList arguments;
    };
    // Inside quotes a backslash makes the next character literal, so the second row comes back as
    // /a"b$c\d`e. Outside quotes the field code %U is dropped and the two spaces before it add no
    // empty argument. A doubled percent sign gives a single one, as in 100%.app.
    const Case cases[] = {
        {QStringLiteral("\"/a b/Umbel\" --login"), {QStringLiteral("/a b/Umbel"), QStringLiteral("--login")}},
        {QStringLiteral("\"/a\\\"b\\$c\\\\d\\`e\""), {QStringLiteral("/a\"b$c\\d`e")}},
        {QStringLiteral("/usr/bin/app  %U --flag"), {QStringLiteral("/usr/bin/app"), QStringLiteral("--flag")}},
        {QStringLiteral("\"/x/100%%.app\""), {QStringLiteral("/x/100%.app")}},
        {QStringLiteral("\"\""), {QString()}},
        {QString(), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesktopEntryFormat::execArguments(c.exec), c.arguments) << c.exec.toStdString();
}

TEST_F(LoginItemTest, StatusFollowsTheEntry)
{
    const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/Work.app")));
    struct Case {
        const char *name;
        QByteArray contents;
        LoginItem::Status expected;
    };
    // Ends with a newline so that it can stand before another group as well as at the end of a
    // file.
    const QByteArray exec = "Exec=\"" + QFile::encodeName(bundle) + "/Contents/MacOS/Umbel\" --login\n";
    // The two negative answers differ: notFound means that an entry exists but does not start this
    // bundle, notRegistered that the entry is hidden or switched off even though its Exec line is
    // right. An Exec line counts only inside the [Desktop Entry] group.
    const Case cases[] = {
        {"this bundle", "[Desktop Entry]\nType=Application\nName=Work\n" + exec, LoginItem::Status::enabled},
        {"through a link", "[Desktop Entry]\nExec=" + QFile::encodeName(path(QStringLiteral("link"))) + "/Contents/MacOS/Umbel\n",
         LoginItem::Status::enabled},
        {"renamed bundle", "[Desktop Entry]\nExec=\"/old/Work.app/Contents/MacOS/Umbel\" --login\n",
         LoginItem::Status::notFound},
        {"no Exec", "[Desktop Entry]\nType=Application\n", LoginItem::Status::notFound},
        {"Exec in another group", "[Other]\n" + exec + "[Desktop Entry]\nType=Application\n", LoginItem::Status::notFound},
        {"hidden", "[Desktop Entry]\nHidden=true\n" + exec, LoginItem::Status::notRegistered},
        {"switched off", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n" + exec, LoginItem::Status::notRegistered},
    };
    // The second row names the bundle through this link and must still be enabled, so the paths
    // have to be compared with links resolved.
    ASSERT_TRUE(QFile::link(bundle, path(QStringLiteral("link"))));
    for (const Case &c : cases) {
        BundleFixture::writeFile(entryFile(), c.contents);
        EXPECT_EQ(itemFor(bundle).status(), c.expected) << c.name;
    }
    // Something else in the entry's place is no entry that starts this bundle; reading it
    // must neither wait nor fill the memory.
    for (const HostileFiles::Kind kind : HostileFiles::kinds) {
        // Clears the file of the last row above, and then the item of the previous kind, so that
        // the next one can be made at the same path.
        QFile::remove(entryFile());
        HostileFiles::make(entryFile(), kind);
        EXPECT_EQ(itemFor(bundle).status(), LoginItem::Status::notFound) << HostileFiles::name(kind);
    }
}

TEST_F(LoginItemTest, FailuresAreSystemErrors)
{
    const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/Work.app")));
    // A file where the autostart folder belongs.
    BundleFixture::writeFile(path(QStringLiteral(".config/autostart")), "x");
    // The folder cannot be made where a file stands, so registering throws, while status() on the
    // same item answers without an exception.
    EXPECT_THROW(itemFor(bundle).registerItem(), SystemError);
    EXPECT_EQ(itemFor(bundle).status(), LoginItem::Status::notRegistered);
    // An identifier that cannot name a file.
    const LoginItem unnamed(QStringLiteral("../evil"), bundle);
    // With "../evil" the entry would land outside the autostart folder. Such an item has an empty
    // path, refuses to register and counts as not registered.
    EXPECT_TRUE(unnamed.entryPath().isEmpty());
    EXPECT_THROW(unnamed.registerItem(), SystemError);
    EXPECT_EQ(unnamed.status(), LoginItem::Status::notRegistered);
}

TEST_F(LoginItemTest, TheMainAppsItemIsNamedByItsBundleIdentifier)
{
    const QString bundle = BundleFixture::make(path(QStringLiteral("Applications/Umbels/Work.app")),
                                               {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("der.uzarudi.dazad.work")}});
    // Must come before mainApp(), which takes both the bundle and its identifier from this path.
    MainBundle::setPathForTesting(bundle);
    const LoginItem item = LoginItem::mainApp();
    EXPECT_EQ(item.entryPath(), path(QStringLiteral(".config/autostart/der.uzarudi.dazad.work.desktop")));
    item.registerItem();
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
}

TEST_F(LoginItemTest, SettingsOpenTheAutostartFolderWhenTheDesktopCan)
{
    QStringList launched;
    // Stands in for starting a process: it records the command line and reports success, so no
    // program runs.
    const auto launcher = [&](const QString &program, const QStringList &arguments) {
        launched = QStringList{program} + arguments;
        return true;
    };
    const QString bin = path(QStringLiteral("bin"));
    const QByteArray oldPath = qgetenv("PATH");
    // PATH now names only a folder that does not exist yet, so no opener can be found and the
    // launcher must not be called.
    qputenv("PATH", QFile::encodeName(bin));
    LoginItem::openSystemSettings(launcher);
    EXPECT_TRUE(launched.isEmpty());

    BundleFixture::writeFile(bin + QStringLiteral("/xdg-open"), "#!/bin/sh\n");
    // The execute bit makes the stub count as a program in a PATH search; its contents are never
    // run here.
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    LoginItem::openSystemSettings(launcher);
    // The environment belongs to the whole process, so PATH is put back before later tests need
    // it.
    qputenv("PATH", oldPath);
    EXPECT_EQ(launched, (QStringList{bin + QStringLiteral("/xdg-open"), path(QStringLiteral(".config/autostart"))}));
}

} // namespace
