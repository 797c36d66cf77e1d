// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stackstore.h"

#include "model/missingappicon.h"
#include "model/stackstoresettings.h"
#include "platform/defaults.h"
#include "platform/fileicons.h"
#include "platform/filestamp.h"
#include "platform/pngimage.h"
#include "support/bundlefixture.h"
#include "support/capturinglog.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Runs StackStore against real .desktop files in data folders under a temporary home: which files
// count as applications, how an id leads to a file, how the list is saved, and how it follows apps
// that move, change or vanish. The fixture points the XDG variables at its own folders, and the
// tests write entries there, open a store on this settings domain and compare its entries with the
// saved JSON. A store opened later on the same domain loads what the earlier one saved, so tests
// drop a store and open another to imitate a restart.
const QString domain = QStringLiteral("der.uzarudi.dazad.test");
// Changes reach the store through the folders' watcher and the event loop.
constexpr int watchDeadline = 20000;

// The extra lines land in the same group, after Exec, and each must bring its own line break. The
// program is "true" because an entry whose program is not installed does not count as an
// application.
QByteArray entry(const QByteArray &name, const QByteArray &more = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true %U\n" + more;
}

// A square of one colour, so that an icon can be recognised after scaling by a single pixel.
QByteArray png(const QColor &colour, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return PngImage::encode(image);
}

// The middle pixel lies far from the edges, where scaling or padding could change the colour.
QRgb centre(const QImage &image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

/** The user's data folder, and a system and a Flatpak one of the test's own, in that order. */
class DesktopEntriesTest : public TestHome {
protected:
    // Both variables have to be set before a store is opened, as they decide which folders and
    // which entries it sees.
    void SetUp() override
    {
        TestHome::SetUp();
        m_dataDirs = qgetenv("XDG_DATA_DIRS");
        // The Flatpak folder stands first, so its entry wins over a system entry with the same id.
        // The list replaces the machine's own folders, which keeps installed apps out of the
        // results.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(path(QStringLiteral("flatpak")) + u':' + path(QStringLiteral("system"))));
        m_currentDesktop = qgetenv("XDG_CURRENT_DESKTOP");
        // Two desktop names in order of preference; the OnlyShowIn and NotShowIn cases depend on
        // both the names and their order.
        qputenv("XDG_CURRENT_DESKTOP", "Umbel-Test:Other");
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_DIRS", m_dataDirs);
        qputenv("XDG_CURRENT_DESKTOP", m_currentDesktop);
        TestHome::TearDown();
    }

    QString userApps(const QString &file) const { return path(QStringLiteral(".local/share/applications/") + file); }
    QString flatpakApps(const QString &file) const { return path(QStringLiteral("flatpak/applications/") + file); }
    QString systemApps(const QString &file) const { return path(QStringLiteral("system/applications/") + file); }
    // Returns the path it was given, so that a test can write a file and keep its name in one
    // statement.
    static QString write(const QString &file, const QByteArray &contents)
    {
        BundleFixture::writeFile(file, contents);
        return file;
    }
    // Each call makes a new store that loads the saved list. Reset the old one first where a test
    // means to imitate a stack that is not running.
    std::unique_ptr<StackStore> open() { return std::make_unique<StackStore>(domain); }
    // Reads the settings directly rather than through a StackStore, which shows the form on disk
    // and not the store's view of it.
    QJsonArray storedArray() const
    {
        return QJsonDocument::fromJson(Defaults(domain).value(StackStoreSettings::entriesKey).toByteArray()).array();
    }
    // The wait runs the event loop, without which no watcher notice would be delivered, and
    // returns as soon as the condition holds.
    static bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, watchDeadline); }
    /** A red "umbel-test-red" in the user's hicolor theme; answers the path of a blue image file. */
    QString writeIcons() const
    {
        // The theme needs its index file: the icon is looked up through the folder listed there.
        // The blue image lies outside the theme and is reached by its full path alone.
        const QString icons = path(QStringLiteral(".local/share/icons/hicolor"));
        write(icons + QStringLiteral("/index.theme"), "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\n"
                                                      "Size=48\nContext=Applications\nType=Threshold\n");
        write(icons + QStringLiteral("/48x48/apps/umbel-test-red.png"), png(Qt::red, 48));
        return write(path(QStringLiteral("Pictures/blue.png")), png(Qt::blue, 300));
    }

private:
    QByteArray m_dataDirs;
    QByteArray m_currentDesktop;
};

TEST_F(DesktopEntriesTest, WhatCountsAsAnApplication)
{
    // Valid at the top, so that size is the reason for refusing it. Comment lines of 1003 bytes
    // are added until it reaches 10 << 20, or 10485760, bytes.
    QByteArray large = "[Desktop Entry]\nType=Application\nName=Large\nExec=true\n";
    while (large.size() < 10 << 20)
        large += "# " + QByteArray(1000, 'x') + '\n';
    struct Case {
        const char *name;
        QString file;
        QByteArray contents;
        bool isApp;
    };
    const Case cases[] = {
        {"application", QStringLiteral("plain.desktop"), entry("Plain"), true},
        {"not shown elsewhere", QStringLiteral("elsewhere.desktop"), entry("X", "NotShowIn=NoSuchDesktop;\n"), true},
        {"link", QStringLiteral("link.desktop"), "[Desktop Entry]\nType=Link\nName=L\nURL=https://example.org\n", false},
        {"no display", QStringLiteral("nodisplay.desktop"), entry("X", "NoDisplay=true\n"), false},
        {"hidden", QStringLiteral("hidden.desktop"), entry("X", "Hidden=true\n"), false},
        {"only in another desktop", QStringLiteral("only.desktop"), entry("X", "OnlyShowIn=NoSuchDesktop;\n"), false},
        // The current desktops are "Umbel-Test:Other".
        {"only in one of this session's desktops", QStringLiteral("onlyhere.desktop"), entry("X", "OnlyShowIn=Other;\n"), true},
        {"not shown in one of this session's desktops", QStringLiteral("nothere.desktop"), entry("X", "NotShowIn=Other;\n"),
         false},
        {"the first current desktop a list names decides", QStringLiteral("first.desktop"),
         entry("X", "OnlyShowIn=Other;\nNotShowIn=Umbel-Test;\n"), false},
        {"empty OnlyShowIn", QStringLiteral("onlynowhere.desktop"), entry("X", "OnlyShowIn=\n"), false},
        {"no Exec", QStringLiteral("noexec.desktop"), "[Desktop Entry]\nType=Application\nName=X\n", false},
        {"program not installed", QStringLiteral("gone.desktop"),
         "[Desktop Entry]\nType=Application\nName=X\nExec=/nonexistent/program\n", false},
        {"TryExec not installed", QStringLiteral("tryexec.desktop"), entry("X", "TryExec=/nonexistent/program\n"), false},
        {"unbalanced quote in Exec", QStringLiteral("quote.desktop"),
         "[Desktop Entry]\nType=Application\nName=X\nExec=\"true\n", false},
        {"another group first", QStringLiteral("group.desktop"), "[Other]\nX=1\n" + entry("X"), false},
        {"Type missing", QStringLiteral("notype.desktop"), "[Desktop Entry]\nName=X\nExec=true\n", false},
        {"bad syntax", QStringLiteral("syntax.desktop"), "this is no key file\n[Desktop Entry\nName\n", false},
        {"binary", QStringLiteral("binary.desktop"), png(Qt::red, 16), false},
        {"10 MB of text", QStringLiteral("large.desktop"), large, false},
    };
    for (const Case &c : cases)
        write(systemApps(c.file), c.contents);
    write(path(QStringLiteral("notes.txt")), "text");

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the saved list, so that the entry added by the case before is not loaded again
        // and the counts below start from none.
        QFile::remove(Defaults::fileFor(domain));
        auto store = open();
        CapturingLog log;
        // The file's path, its URI and its id all name it.
        for (const QString &item : {systemApps(c.file), QStringLiteral("application://") + c.file, c.file})
            EXPECT_EQ(StackStore::isApplication(item), c.isApp) << item.toStdString();
        // add() returns how many entries it took on, here one or none.
        EXPECT_EQ(store->add({systemApps(c.file)}), c.isApp ? 1 : 0);
        EXPECT_EQ(store->entries().size(), c.isApp ? 1 : 0);
        if (!c.isApp) {
            // One line, although isApplication() has just refused the same file three times: the
            // question is silent and add() does the logging. The assertion also guards the index
            // on the next line.
            ASSERT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Umbel: not added: ~/system/applications/") + c.file + u':'))
                << log.lines()[0].toStdString();
        }
    }

    // Neither documents nor names of nothing count, and they are not logged.
    CapturingLog log;
    // Refused for different reasons: a document by path and by name, a URI without an id, one that
    // climbs out of the folder, an id without its ending although plain.desktop is installed, and
    // an ending without a name.
    for (const QString &item : {path(QStringLiteral("notes.txt")), QStringLiteral("notes.txt"),
                                QStringLiteral("application://"), QStringLiteral("application://../x.desktop"),
                                QStringLiteral("plain"), QStringLiteral(".desktop")})
        EXPECT_FALSE(StackStore::isApplication(item)) << item.toStdString();
    EXPECT_EQ(open()->add({path(QStringLiteral("notes.txt"))}), 0);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(DesktopEntriesTest, AnIdNamesTheEntryTheFirstDataFolderHolds)
{
    write(systemApps(QStringLiteral("org.example.Mail.desktop")), entry("System Mail"));
    write(flatpakApps(QStringLiteral("org.example.Mail.desktop")), entry("Flatpak Mail"));
    // A subfolder's slash is a '-' of the id.
    write(systemApps(QStringLiteral("vendor/tool.desktop")), entry("Vendor Tool"));
    // A copy elsewhere, such as on the desktop, names the installed entry by its file name.
    const QString copy = write(path(QStringLiteral("Desktop/org.example.Mail.desktop")), entry("Copy"));

    auto store = open();
    // Four items but two apps: the copy and the URI both lead to org.example.Mail.desktop, and the
    // id and the path both lead to vendor-tool.desktop. Each app is added once, in the order of
    // its first mention.
    EXPECT_EQ(store->add({copy, QStringLiteral("vendor-tool.desktop"),
                          QStringLiteral("application://org.example.Mail.desktop"), systemApps(QStringLiteral("vendor/tool.desktop"))}),
              2);
    ASSERT_EQ(store->entries().size(), 2);
    // The installed entry's path is kept, not that of the copy that was passed in.
    EXPECT_EQ(store->entries()[0].path, flatpakApps(QStringLiteral("org.example.Mail.desktop")));
    EXPECT_EQ(store->entries()[0].name, QStringLiteral("Flatpak Mail"));
    EXPECT_EQ(store->entries()[0].desktopId, QStringLiteral("org.example.Mail.desktop"));
    EXPECT_EQ(store->entries()[1].desktopId, QStringLiteral("vendor-tool.desktop"));
    EXPECT_EQ(store->entries()[1].path, systemApps(QStringLiteral("vendor/tool.desktop")));

    // A user's own copy overrides both, and a stack that starts finds it and saves its path.
    store.reset();
    // Written while no store is open, so the new path has to be found on loading and not through
    // the watcher.
    write(userApps(QStringLiteral("org.example.Mail.desktop")), entry("My Mail"));
    store = open();
    EXPECT_EQ(store->entries()[0].path, userApps(QStringLiteral("org.example.Mail.desktop")));
    EXPECT_EQ(store->entries()[0].name, QStringLiteral("My Mail"));
    // value(0) gives an empty string for an empty list, so a lost list fails the comparison
    // instead of stopping the run.
    EXPECT_EQ(StackStore::storedPaths(domain).value(0), userApps(QStringLiteral("org.example.Mail.desktop")));

    // Another process reading the list while the stack is away sees where the id leads now.
    store.reset();
    ASSERT_TRUE(QFile::remove(userApps(QStringLiteral("org.example.Mail.desktop"))));
    // The saved path now names a deleted file. The right answer can come only from looking the id
    // up again, as no store is open to correct the list.
    EXPECT_EQ(StackStore::storedPaths(domain).value(0), flatpakApps(QStringLiteral("org.example.Mail.desktop")));
}

TEST_F(DesktopEntriesTest, AListWrittenBeforeDesktopEntriesLoadsAndKeepsItsForm)
{
    const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/Work.app")));
    // As the store wrote it before desktop entries: no kind, a bookmark.
    open()->add({bundle});
    const QJsonObject oldElement = storedArray()[0].toObject();
    // QJsonObject returns its keys sorted, so the expected names stand in alphabetical order here
    // and below.
    ASSERT_EQ(oldElement.keys(), (QStringList{QStringLiteral("bookmark"), QStringLiteral("id"), QStringLiteral("name"),
                                               QStringLiteral("path")}));

    write(systemApps(QStringLiteral("mail.desktop")), entry("Mail"));
    auto store = open();
    ASSERT_EQ(store->entries().size(), 1);
    EXPECT_FALSE(store->entries()[0].isDesktopEntry());
    EXPECT_EQ(store->add({QStringLiteral("mail.desktop")}), 1);
    // A copy, because it is compared with another store's list after this store is gone.
    const QList<StackEntry> before = store->entries();

    const QJsonArray saved = storedArray();
    ASSERT_EQ(saved.size(), 2);
    // Adding an entry writes the whole list again, and the older element must come through
    // unchanged, its bookmark included and no kind added.
    EXPECT_EQ(saved[0].toObject(), oldElement);
    const QJsonObject added = saved[1].toObject();
    // A desktop entry is saved with its id and a kind in place of a bookmark.
    EXPECT_EQ(added.keys(), (QStringList{QStringLiteral("desktopId"), QStringLiteral("id"), QStringLiteral("kind"),
                                          QStringLiteral("name"), QStringLiteral("path")}));
    EXPECT_EQ(added[QStringLiteral("kind")].toString(), QStringLiteral("desktopEntry"));
    EXPECT_EQ(added[QStringLiteral("desktopId")].toString(), QStringLiteral("mail.desktop"));
    EXPECT_EQ(added[QStringLiteral("path")].toString(), systemApps(QStringLiteral("mail.desktop")));

    store.reset();
    EXPECT_EQ(open()->entries(), before);
    // Both forms give a path: the bundle's own, and the one the desktop id leads to.
    EXPECT_EQ(StackStore::storedPaths(domain), (QStringList{bundle, systemApps(QStringLiteral("mail.desktop"))}));
}

TEST_F(DesktopEntriesTest, AnAppThatMovesOrGoesIsFollowedWhileTheStackRuns)
{
    const QString system = write(systemApps(QStringLiteral("org.example.Editor.desktop")), entry("Editor"));
    const QString flatpak = flatpakApps(QStringLiteral("org.example.Editor.desktop"));
    auto store = open();
    ASSERT_EQ(store->add({system}), 1);
    // The entry's own id has to survive the move, which shows that it was updated in place and not
    // removed and added again.
    const QUuid id = store->entries()[0].id;
    // Fetches the entry anew on each call, since the store changes its list while the test waits.
    const auto firstPath = [&] { return store->entries()[0].path; };

    // Moved from the system packages to Flatpak: no restart, no panel opening needed.
    write(flatpak, entry("Editor"));
    // The new file is written before the old one goes, so the id leads to some file at each moment
    // and the app does not pass through the missing state.
    ASSERT_TRUE(QFile::remove(system));
    ASSERT_TRUE(waitFor([&] { return firstPath() == flatpak; }));
    EXPECT_EQ(store->entries()[0].id, id);
    EXPECT_FALSE(store->entries()[0].isMissing);
    // The new path has been saved as well, not just updated in memory.
    EXPECT_EQ(StackStore::storedPaths(domain), QStringList{flatpak});

    // Uninstalled: missing, with its last name, the missing-app icon and its last path.
    ASSERT_TRUE(QFile::remove(flatpak));
    // A vanished app keeps its place in the list and is marked as missing, which lets it come back
    // later under the same entry.
    ASSERT_TRUE(waitFor([&] { return store->entries()[0].isMissing; }));
    EXPECT_EQ(store->entries()[0].name, QStringLiteral("Editor"));
    EXPECT_EQ(store->entries()[0].icon, MissingAppIcon::image(1.0));
    EXPECT_EQ(firstPath(), flatpak);

    // Reinstalled into the user's folder, which did not even exist before.
    const QString user = write(userApps(QStringLiteral("org.example.Editor.desktop")), entry("Editor 2"));
    ASSERT_TRUE(waitFor([&] { return !store->entries()[0].isMissing; }));
    EXPECT_EQ(firstPath(), user);
    EXPECT_EQ(store->entries()[0].name, QStringLiteral("Editor 2"));

    // Hidden by the user's own copy, as desktop menus would hide it.
    write(user, entry("Editor 2", "NoDisplay=true\n"));
    store->refresh();
    // The file is still there, but an entry that no longer counts as an application is treated
    // like an uninstalled one.
    EXPECT_TRUE(store->entries()[0].isMissing);
}

TEST_F(DesktopEntriesTest, RefreshOfUnchangedEntriesReloadsNoIconAndWritesNothing)
{
    write(systemApps(QStringLiteral("a.desktop")), entry("A"));
    write(systemApps(QStringLiteral("b.desktop")), entry("B"));
    auto store = open();
    ASSERT_EQ(store->add({QStringLiteral("a.desktop"), QStringLiteral("b.desktop")}), 2);
    // The baselines are taken after add(), which itself saves the list and loads icons. The load
    // count is not tied to one store, so only its growth from here on means anything.
    const auto saved = FileStamp::of(Defaults::fileFor(domain));
    const quint64 loads = FileIcons::loadCount();
    QSignalSpy changes(store.get(), &StackStore::entriesChanged);
    // Run twice, so that a first refresh which left something changed behind would show in the
    // second.
    store->refresh();
    store->refresh();
    EXPECT_EQ(FileIcons::loadCount(), loads);
    EXPECT_EQ(FileStamp::of(Defaults::fileFor(domain)), saved);
    EXPECT_EQ(changes.count(), 0);

    // Edited in place: only that one is read and drawn again.
    write(systemApps(QStringLiteral("b.desktop")), entry("B renamed"));
    // Moves the access and modification times ten seconds ahead, so that the file's stamp differs
    // even if it was rewritten within the same clock tick as before.
    const timespec later[2] = {{::time(nullptr) + 10, 0}, {::time(nullptr) + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(systemApps(QStringLiteral("b.desktop"))).constData(), later, 0), 0);
    store->refresh();
    // One load more, for b.desktop; the unchanged a.desktop keeps the icon it has.
    EXPECT_EQ(FileIcons::loadCount(), loads + 1);
    EXPECT_EQ(store->entries()[1].name, QStringLiteral("B renamed"));
}

TEST_F(DesktopEntriesTest, NameAndIconAreTheDesktopsOwn)
{
    const QString blue = writeIcons();
    write(systemApps(QStringLiteral("themed.desktop")), entry("Themed", "Icon=umbel-test-red\n"));
    write(systemApps(QStringLiteral("absolute.desktop")), entry("Absolute", "Icon=" + QFile::encodeName(blue) + '\n'));
    // The name carries a file extension, which theme names should not have, and still has to find
    // the red icon.
    write(systemApps(QStringLiteral("extension.desktop")), entry("Extension", "Icon=umbel-test-red.png\n"));
    write(systemApps(QStringLiteral("unknown.desktop")), entry("Unknown", "Icon=umbel-no-such-icon\n"));
    write(systemApps(QStringLiteral("german.desktop")), entry("Calculator", "Name[de]=Rechner\n"));

    const QByteArray language = qgetenv("LANGUAGE");
    // Set before the store opens and put back right after add(), as the names are read then.
    // Restoring it ahead of the next assertion matters, because a failure there leaves the test at
    // once.
    qputenv("LANGUAGE", "de");
    auto store = open();
    EXPECT_EQ(store->add({QStringLiteral("themed.desktop"), QStringLiteral("absolute.desktop"),
                          QStringLiteral("extension.desktop"), QStringLiteral("unknown.desktop"),
                          QStringLiteral("german.desktop")}),
              5);
    qputenv("LANGUAGE", language);
    ASSERT_EQ(store->entries().size(), 5);
    const QList<StackEntry> &entries = store->entries();
    for (const StackEntry &entry : entries)
        EXPECT_EQ(entry.icon.size(), QSize(64, 64)) << entry.name.toStdString();
    EXPECT_EQ(centre(entries[0].icon), QColor(Qt::red).rgb());
    EXPECT_EQ(centre(entries[1].icon), QColor(Qt::blue).rgb());
    EXPECT_EQ(centre(entries[2].icon), QColor(Qt::red).rgb());
    // An icon name that the theme lacks gives the same picture as a file that does not exist.
    EXPECT_EQ(entries[3].icon, FileIcons::icon(QStringLiteral("/nonexistent"), 1.0));
    EXPECT_EQ(entries[4].name, QStringLiteral("Rechner"));
    // What the catalog and the edit tool draw for the stack's icon.
    EXPECT_EQ(StackStore::icon(entries[0].path), entries[0].icon);
}

TEST_F(DesktopEntriesTest, ALoadedStoreDrawsThemeIconsWhenShownOrSoonAfter)
{
    const QString blue = writeIcons();
    QStringList ids;
    // Thirty themed entries at 0 to 29, followed by one with an image file at 30: enough that the
    // two drawn on request leave many waiting.
    for (int i = 0; i < 30; ++i) {
        ids.append(QStringLiteral("themed%1.desktop").arg(i));
        write(systemApps(ids.last()), entry("Themed " + QByteArray::number(i), "Icon=umbel-test-red\n"));
    }
    write(systemApps(QStringLiteral("absolute.desktop")), entry("Absolute", "Icon=" + QFile::encodeName(blue) + '\n'));
    ids.append(QStringLiteral("absolute.desktop"));
    open()->add(ids);

    // Names, image files and the first items' theme icons at once; the rest as the loop turns.
    auto store = open();
    // A reference to the store's own list, so the change of order made below can be seen through
    // it.
    const QList<StackEntry> &entries = store->entries();
    ASSERT_EQ(entries.size(), 31);
    EXPECT_EQ(entries[29].name, QStringLiteral("Themed 29"));
    EXPECT_EQ(centre(entries[30].icon), QColor(Qt::blue).rgb());
    // The event loop has not turned since the store was opened, so nothing has drawn the theme
    // icons yet.
    EXPECT_TRUE(entries[0].icon.isNull());
    QSignalSpy drawn(store.get(), &StackStore::iconsChanged);
    store->drawThemedIcons(2);
    // Two icons were drawn by the call itself, and one signal reports both.
    EXPECT_EQ(drawn.count(), 1);
    EXPECT_EQ(centre(entries[0].icon), QColor(Qt::red).rgb());
    EXPECT_EQ(centre(entries[1].icon), QColor(Qt::red).rgb());
    EXPECT_TRUE(entries[2].icon.isNull());
    // One still waiting moves to the top, before those drawn already.
    store->move(entries[29].id, entries[0].id);
    ASSERT_EQ(entries[0].name, QStringLiteral("Themed 29"));

    // An entry read afresh meanwhile keeps its new icon.
    write(systemApps(QStringLiteral("themed5.desktop")), entry("Themed 5", "Icon=" + QFile::encodeName(blue) + '\n'));
    const timespec later[2] = {{::time(nullptr) + 10, 0}, {::time(nullptr) + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(systemApps(QStringLiteral("themed5.desktop"))).constData(), later, 0), 0);
    store->refresh();
    // Themed 29 now stands at 0 and pushed the others down by one, so Themed 5 is at 6. Its icon
    // is an image file now and is there without waiting for the loop.
    EXPECT_EQ(centre(store->entries()[6].icon), QColor(Qt::blue).rgb());

    ASSERT_TRUE(waitFor([&] {
        return std::none_of(store->entries().cbegin(), store->entries().cend(),
                            [](const StackEntry &e) { return e.icon.isNull(); });
    }));
    // The first thirty are the themed entries in their new order; the one with the image file is
    // still last. Themed 5 would be red here if the drawing queued for its former icon name had
    // overwritten the new picture.
    for (const StackEntry &entry : store->entries().first(30))
        EXPECT_EQ(centre(entry.icon), QColor(entry.name == QStringLiteral("Themed 5") ? Qt::blue : Qt::red).rgb())
            << entry.name.toStdString();
    // One signal came from drawThemedIcons() and at least one from the loop; how many batches the
    // loop needs is left open.
    EXPECT_GE(drawn.count(), 2);
}

} // namespace
