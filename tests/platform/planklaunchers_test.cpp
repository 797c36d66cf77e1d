// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/planklaunchers.h"

#include "platform/applicationentry.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/plankdockitems.h"
#include "support/bundlefixture.h"
#include "support/fakeplank.h"
#include "support/privatebushome.h"
#include "support/testhome.h"

#include <QDir>
#include <QUrl>

namespace {

// Tests how launchers are pinned in Plank by two routes. While no Plank is on the bus,
// PlankLaunchers reads and writes item files in the folder of dock1; once one runs, the same calls
// go to it over the bus and the files are left alone. Callers pass ids, while files and bus carry
// URIs of the matching entry, so each test also checks the way from one to the other.
const QString work = QStringLiteral("der.uzarudi.dazad.work_1a2b3c4d");
const QString tools = QStringLiteral("der.uzarudi.dazad.tools_5e6f7a8b");

QString uriOf(const QString &file)
{
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
}

class PlankLaunchersTest : public PrivateBusHome {
protected:
    void SetUp() override
    {
        PrivateBusHome::SetUp();
        items = PlankDockItems::folder(QStringLiteral("dock1"));
        // Made up front so that the folder is there for the tests to fill and list.
        QDir().mkpath(items);
    }

    QString entryOf(const QString &id) const { return ApplicationEntry(id).path(); }
    void writeItem(const QString &name, const QByteArray &contents) const
    {
        BundleFixture::writeFile(Paths::join(items, name), contents);
    }

    PlankLaunchers launchers;
    QString items;
};

TEST_F(PlankLaunchersTest, FilesAreReadAndWrittenWhilePlankIsAway)
{
    writeItem(QStringLiteral("firefox.dockitem"), "[PlankDockItemPreferences]\nLauncher=file:///usr/share/applications/firefox.desktop\n");
    // Our id, but an entry in another folder: the user's copy is not ours.
    writeItem(QStringLiteral("elsewhere.dockitem"),
              "[PlankDockItemPreferences]\nLauncher=" + uriOf(path(QStringLiteral("elsewhere/")) + work + QStringLiteral(".desktop")).toUtf8() + '\n');
    // A Launcher key counts only in Plank's own group, so tools is not taken as pinned.
    writeItem(QStringLiteral("other-group.dockitem"), "[Other]\nLauncher=" + uriOf(entryOf(tools)).toUtf8() + '\n');
    // An item is recognized by its launcher, not by its file name, and spaces around "=" are
    // accepted.
    writeItem(QStringLiteral("any-name.dockitem"), "[PlankDockItemPreferences]\nLauncher = " + uriOf(entryOf(work)).toUtf8() + "\n");
    EXPECT_EQ(launchers.pinned(), QStringList{work});

    launchers.pin(tools);
    EXPECT_EQ(BundleFixture::readFile(Paths::join(items, tools + QStringLiteral(".dockitem"))),
              "[PlankDockItemPreferences]\nLauncher=" + uriOf(entryOf(tools)).toUtf8() + '\n');
    EXPECT_EQ(launchers.pinned(), (QStringList{work, tools}));
    launchers.pin(work);
    EXPECT_FALSE(QFile::exists(Paths::join(items, work + QStringLiteral(".dockitem")))) << "pinned already";

    // The item lies in any-name.dockitem, so unpinning has to find the file by its contents. The
    // other four stay, among them the one with our id but a foreign path.
    launchers.unpin(work);
    EXPECT_EQ(QDir(items).entryList(QDir::Files, QDir::Name),
              (QStringList{tools + QStringLiteral(".dockitem"), QStringLiteral("elsewhere.dockitem"),
                           QStringLiteral("firefox.dockitem"), QStringLiteral("other-group.dockitem")}));
}

TEST_F(PlankLaunchersTest, ARunningPlankIsAskedInsteadOfItsFiles)
{
    const QString mail = QStringLiteral("file:///usr/share/applications/mail.desktop");
    // As Plank spells it, which need not be as we would.
    const QString workLauncher = QStringLiteral("file://") + entryOf(work);
    FakePlank plank({{QStringLiteral("dock1"), {mail, workLauncher}}});
    ASSERT_TRUE(plank.ready());
    // This file claims that tools is pinned. It must neither show up in pinned() nor keep
    // pin(tools) from adding the launcher to the running dock.
    writeItem(QStringLiteral("stale.dockitem"), "[PlankDockItemPreferences]\nLauncher=" + uriOf(entryOf(tools)).toUtf8() + '\n');

    // The mail launcher is left out because it is not one of our entries.
    EXPECT_EQ(launchers.pinned(), QStringList{work});
    launchers.pin(tools);
    EXPECT_EQ(plank.launchers(QStringLiteral("dock1")), (QStringList{mail, workLauncher, uriOf(entryOf(tools))}));
    // The launcher has to be removed in the spelling that Plank holds, so it is matched by the
    // entry it names rather than by our own text.
    launchers.unpin(work);
    EXPECT_EQ(plank.launchers(QStringLiteral("dock1")), (QStringList{mail, uriOf(entryOf(tools))}));
    EXPECT_EQ(QDir(items).entryList(QDir::Files), QStringList{QStringLiteral("stale.dockitem")}) << "files are Plank's now";

    plank.hang();
    // A Plank that is there but silent is an error. Falling back to the files would change
    // something that the running dock does not look at.
    EXPECT_THROW(launchers.pin(work), Error);
}

} // namespace
