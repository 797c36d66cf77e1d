// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plasmalaunchers.h"

#include "platform/applicationentry.h"
#include "platform/error.h"
#include "platform/plasmaappletsrc.h"
#include "support/bundlefixture.h"
#include "support/fakebusservice.h"
#include "support/privatebushome.h"
#include "support/testhome.h"

#include <QMutex>
#include <QUrl>

namespace {

// Tests how launchers are pinned in Plasma's task managers, with Plasma away and with it running.
// Away, unpinning edits Plasma's settings file directly and pinning fails; running, both send a
// script to plasmashell and leave the file untouched. The settings text is generated for each
// case, so that the expected file differs from the input in nothing but the launcher lists.
const QString work = QStringLiteral("der.uzarudi.dazad.work_1a2b3c4d");

/** A file as Plasma writes it, with a second task manager, launchers outside a task
 *  manager's group, a CRLF line and no final line break. */
QByteArray appletsrc(const QByteArray &panelLaunchers, const QByteArray &desktopLaunchers)
{
    return "[ActionPlugins][0]\nRightButton;NoModifier=org.kde.contextmenu\n\n"
           "[Containments][2][Applets][5][Configuration][General]\r\n"
           "groupingStrategy=0\nlaunchers="
        + panelLaunchers
        + "\nshowOnlyCurrentDesktop=false\n\n"
          "[Containments][2][Applets][5][Configuration][General][Extra]\nlaunchers=applications:"
        + work.toUtf8()
        + ".desktop\n\n"
          "[Containments][7][Applets][9][Configuration][General]\nlaunchers = "
        + desktopLaunchers;
}

class PlasmaLaunchersTest : public PrivateBusHome {
protected:
    void SetUp() override
    {
        PrivateBusHome::SetUp();
        // A launcher can name the entry by id or, as here, by the URI of its file. Both forms have
        // to be recognized.
        workUri = QUrl::fromLocalFile(ApplicationEntry(work).path()).toString(QUrl::FullyEncoded).toUtf8();
    }

    PlasmaLaunchers plasma;
    QByteArray workUri;
};

TEST_F(PlasmaLaunchersTest, TheFileLosesOnlyTheStacksLaunchersWhilePlasmaIsAway)
{
    const QByteArray ours = "applications:" + work.toUtf8() + ".desktop";
    // The columns are the two launcher lists before and after unpinning. A comma written as "\,"
    // belongs to the file name and does not split the list. "alone, twice" needs all duplicates
    // gone, leaving an empty value. Only "by file, in both" ends with a line break, which must
    // survive just as its absence does elsewhere.
    const struct {
        const char *name;
        QByteArray panel;
        QByteArray desktop;
        QByteArray panelAfter;
        QByteArray desktopAfter;
    } cases[] = {
        {"by id, among others", "applications:org.kde.dolphin.desktop," + ours + ",preferred://browser", "",
         "applications:org.kde.dolphin.desktop,preferred://browser", ""},
        {"by file, in both", workUri, "file:///usr/share/applications/a\\,b.desktop," + workUri + "\n",
         "", "file:///usr/share/applications/a\\,b.desktop\n"},
        {"alone, twice", ours + "," + ours, ours, "", ""},
        {"not pinned", "applications:org.kde.dolphin.desktop", "", "applications:org.kde.dolphin.desktop", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BundleFixture::writeFile(PlasmaAppletsRc::path(), appletsrc(c.panel, c.desktop));
        // A row whose lists change is one where the launcher was pinned, so the expected state
        // follows from the table: "not pinned" has equal columns and gives false.
        const bool pinned = c.panel != c.panelAfter || c.desktop != c.desktopAfter;
        EXPECT_EQ(plasma.pinned().contains(work), pinned);

        // The whole file is compared afterwards, byte for byte, so the CRLF header and the spaces
        // in "launchers = " must come through unchanged as well.
        plasma.unpin(work);

        // The [Extra] group is no task manager's: its line stays.
        EXPECT_EQ(BundleFixture::readFile(PlasmaAppletsRc::path()), appletsrc(c.panelAfter, c.desktopAfter));
        // The [Extra] group still names the launcher at this point, so reading has to skip that
        // group just as writing does.
        EXPECT_FALSE(plasma.pinned().contains(work));
    }
    EXPECT_THROW(plasma.pin(work), Error) << "pinning needs plasmashell";
}

TEST_F(PlasmaLaunchersTest, ARunningPlasmaGetsAScriptWithTheIdQuoted)
{
    QMutex mutex;
    QStringList scripts;
    FakeBusService shell(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"), [&](const QDBusMessage &call) {
        const QMutexLocker lock(&mutex);
        // Other calls get the same empty reply but are not recorded, so they cannot disturb the
        // count of scripts.
        if (call.interface() == QLatin1String("org.kde.PlasmaShell") && call.member() == QLatin1String("evaluateScript"))
            scripts.append(call.arguments().value(0).toString());
        return std::optional<QVariantList>(QVariantList{});
    });
    ASSERT_TRUE(shell.ready());
    // The launcher is already in the file, and pinning must send its script all the same: with
    // Plasma running the file does not decide.
    const QByteArray file = appletsrc("applications:" + work.toUtf8() + ".desktop", "");
    BundleFixture::writeFile(PlasmaAppletsRc::path(), file);

    plasma.pin(work);
    plasma.unpin(work);
    EXPECT_EQ(BundleFixture::readFile(PlasmaAppletsRc::path()), file) << "plasmashell writes its file itself";
    // Each script starts with both forms of the launcher, so that it can find the item whichever
    // way it was pinned.
    const QString ours = QStringLiteral("var ours = [\"applications:") + work + QStringLiteral(".desktop\",\"")
        + QString::fromUtf8(workUri) + QStringLiteral("\"];\n");
    // This has to stop the test on a mismatch, because the next lines index both scripts.
    ASSERT_EQ(scripts, (QStringList{PlasmaLaunchers::script(work, true), PlasmaLaunchers::script(work, false)}));
    EXPECT_TRUE(scripts[0].startsWith(ours + QStringLiteral("var pin = true;\n"))) << scripts[0].toStdString();
    EXPECT_TRUE(scripts[1].startsWith(ours + QStringLiteral("var pin = false;\n"))) << scripts[1].toStdString();

    // The id ends up inside a quoted JavaScript string. The first one would close the quote and
    // add code, and U+2028 is a line terminator in that language. A hyphen or a missing dot is
    // refused too.
    for (const QString &hostile : {QStringLiteral("der.uzarudi.dazad.x\"];evil();//"), QStringLiteral("der.uzarudi.dazad.x-y"),
                                   QStringLiteral("der.uzarudi.dazad.x\u2028y"), QStringLiteral("nodot")}) {
        EXPECT_TRUE(PlasmaLaunchers::script(hostile, true).isEmpty()) << hostile.toStdString();
        EXPECT_THROW(plasma.pin(hostile), Error);
    }
    // Still the two from before: a refused id throws without anything being sent.
    EXPECT_EQ(scripts.size(), 2) << "no script carries a hostile id";
}

} // namespace
