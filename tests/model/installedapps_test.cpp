// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/installedapps.h"

#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs InstalledApps::list() against desktop entry files the tests write themselves and compares
// names, ids, paths and translated texts. The fixture points XDG_DATA_DIRS at two folders below
// the test home, entry() builds a file's text, write() puts it in a data folder's applications
// directory, and list() then scans what is there. Files and LANGUAGE must therefore be in place
// before the call. The environment belongs to the whole process, so TearDown puts back what SetUp
// saved.
QByteArray entry(const QByteArray &name, const QByteArray &more = {})
{
    // The extra text follows the last key, so its lines still belong to the [Desktop Entry] group.
    // Each extra line has to bring its own line break.
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true %U\n" + more;
}

/** The user's applications folder and two system ones of the test's own, in that order. */
class InstalledAppsTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        // Both variables are saved before anything changes them, since a test may set LANGUAGE at
        // any point.
        m_dataDirs = qgetenv("XDG_DATA_DIRS");
        m_language = qgetenv("LANGUAGE");
        // The colon separates the folders and the first one ranks higher, so "local" beats
        // "system". The variable takes bytes, hence the file name encoding.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(path(QStringLiteral("local")) + u':' + path(QStringLiteral("system"))));
    }
    void TearDown() override
    {
        // An unset variable was saved as an empty array, so it comes back as an empty one.
        qputenv("XDG_DATA_DIRS", m_dataDirs);
        qputenv("LANGUAGE", m_language);
        TestHome::TearDown();
    }

    // The folder is relative to the test home, and the file may name a subfolder too, as in
    // "kde/konsole.desktop".
    void write(const QString &folder, const QString &file, const QByteArray &contents) const
    {
        BundleFixture::writeFile(path(folder + QStringLiteral("/applications/") + file), contents);
    }
    // Keeps the order of the list, so comparing the result also checks the sorting.
    static QStringList idsOf(const QList<InstalledApp> &apps)
    {
        QStringList ids;
        for (const InstalledApp &app : apps)
            ids.append(app.id);
        return ids;
    }
    static QStringList namesOf(const QList<InstalledApp> &apps)
    {
        QStringList names;
        for (const InstalledApp &app : apps)
            names.append(app.info.name);
        return names;
    }

private:
    QByteArray m_dataDirs;
    QByteArray m_language;
};

TEST_F(InstalledAppsTest, ListsWhatMenusShowOncePerIdSortedByName)
{
    const QString user = QStringLiteral(".local/share");
    const QString local = QStringLiteral("local");
    const QString system = QStringLiteral("system");
    write(system, QStringLiteral("zeta.desktop"), entry("Zeta"));
    write(system, QStringLiteral("alpha.desktop"), entry("alpha"));
    write(system, QStringLiteral("app.desktop"), entry("App"));
    // The id is the path below the applications folder with each slash turned into a dash, here
    // "kde-konsole.desktop".
    write(system, QStringLiteral("kde/konsole.desktop"), entry("Konsole"));
    // Menus never show these.
    write(system, QStringLiteral("nodisplay.desktop"), entry("NoDisplay", "NoDisplay=true\n"));
    write(system, QStringLiteral("hidden.desktop"), entry("Hidden", "Hidden=true\n"));
    write(system, QStringLiteral("elsewhere.desktop"), entry("Elsewhere", "OnlyShowIn=NoSuchDesktop;\n"));
    // TryExec names a program that does not exist, which marks the application as not installed
    // although its entry is there.
    write(system, QStringLiteral("uninstalled.desktop"), entry("Gone", "TryExec=/nonexistent/program\n"));
    write(system, QStringLiteral("link.desktop"), "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n");
    // The contents are a valid entry. Only the file's ending keeps it out.
    write(system, QStringLiteral("notes.txt"), entry("Notes"));
    // Not shown in a desktop nobody runs: shown here.
    write(system, QStringLiteral("notthere.desktop"), entry("Not There", "NotShowIn=NoSuchDesktop;\n"));
    // The user's own entry takes the place of the system's, also to hide it.
    write(system, QStringLiteral("editor.desktop"), entry("System Editor"));
    write(user, QStringLiteral("editor.desktop"), entry("My Editor"));
    write(system, QStringLiteral("unwanted.desktop"), entry("Unwanted"));
    // The user's file settles the id even though it is hidden. The search must not go on to the
    // system's visible entry.
    write(user, QStringLiteral("unwanted.desktop"), entry("Unwanted", "Hidden=true\n"));
    // The earlier data folder wins over the later.
    write(system, QStringLiteral("viewer.desktop"), entry("System Viewer"));
    write(local, QStringLiteral("viewer.desktop"), entry("Local Viewer"));

    const QList<InstalledApp> apps = InstalledApps::list();

    // "alpha" stands before "App" because sorting ignores case. By plain character codes the
    // capital A would come first.
    EXPECT_EQ(namesOf(apps), (QStringList{QStringLiteral("alpha"), QStringLiteral("App"),
                                          QStringLiteral("Konsole"), QStringLiteral("Local Viewer"),
                                          QStringLiteral("My Editor"), QStringLiteral("Not There"),
                                          QStringLiteral("Zeta")}));
    // The ids follow the order of the names, not their own: "viewer.desktop" precedes
    // "editor.desktop" because "Local Viewer" sorts before "My Editor".
    EXPECT_EQ(idsOf(apps), (QStringList{QStringLiteral("alpha.desktop"), QStringLiteral("app.desktop"), QStringLiteral("kde-konsole.desktop"),
                                        QStringLiteral("viewer.desktop"), QStringLiteral("editor.desktop"),
                                        QStringLiteral("notthere.desktop"), QStringLiteral("zeta.desktop")}));
    // Position 2 is Konsole and position 4 is My Editor in the order above. The path is that of
    // the file that won, so the editor's lies in the user's folder.
    EXPECT_EQ(apps[2].path, path(QStringLiteral("system/applications/kde/konsole.desktop")));
    EXPECT_EQ(apps[4].path, path(QStringLiteral(".local/share/applications/editor.desktop")));
}

TEST_F(InstalledAppsTest, NamesSearchWordsAndSortingFollowTheUsersLanguage)
{
    // The icon has no German variant, so the German list must fall back to the plain key.
    write(QStringLiteral("system"), QStringLiteral("files.desktop"),
          entry("Files", "Name[de]=Dateien\nGenericName=File Manager\nGenericName[de]=Dateimanager\n"
                         "Keywords=folder;explorer;\nKeywords[de]=Ordner;\nIcon=system-file-manager\n"));
    write(QStringLiteral("system"), QStringLiteral("calendar.desktop"), entry("Calendar", "Name[de]=Kalender\n"));

    // Both lists are made in one process, so the language has to be looked up anew for each call
    // and not kept from the first.
    qputenv("LANGUAGE", "de");
    const QList<InstalledApp> german = InstalledApps::list();
    // The checks below index into the list, so a wrong size has to end the test here.
    ASSERT_EQ(german.size(), 2);
    EXPECT_EQ(namesOf(german), (QStringList{QStringLiteral("Dateien"), QStringLiteral("Kalender")}));
    EXPECT_EQ(german[0].info.genericName, QStringLiteral("Dateimanager"));
    EXPECT_EQ(german[0].info.keywords, QStringList{QStringLiteral("Ordner")});
    EXPECT_EQ(german[0].info.icon, QStringLiteral("system-file-manager"));

    qputenv("LANGUAGE", "en");
    const QList<InstalledApp> english = InstalledApps::list();
    // The same two files change places: files.desktop is first as "Dateien" but second as "Files",
    // after "Calendar".
    EXPECT_EQ(namesOf(english), (QStringList{QStringLiteral("Calendar"), QStringLiteral("Files")}));
    // The semicolon at the end closes the last keyword and adds no empty third one.
    EXPECT_EQ(english[1].info.keywords, (QStringList{QStringLiteral("folder"), QStringLiteral("explorer")}));
}

} // namespace
