// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stackstore.h"

#include "model/missingappicon.h"
#include "model/stackstoresettings.h"
#include "platform/bookmark.h"
#include "platform/defaults.h"
#include "platform/fileicons.h"
#include "platform/icnsfile.h"
#include "platform/filestamp.h"
#include "platform/paths.h"
#include "support/bookmarkrecord.h"
#include "support/bundlefixture.h"
#include "support/capturinglog.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QBuffer>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Every test here works on the preferences of this one domain, through a StackStore as well as
// directly through Defaults, so what one side writes is what the other side has to find.
const QString domain = QStringLiteral("der.uzarudi.dazad.test");

// The fixture's helpers look at a store from the outside. open() builds a StackStore on the
// domain, while writeEntries(), storedJson(), storedArray() and kept() go to Defaults and pass by
// any store that is open. A test can so plant a stored list, let a store load or change it, and
// compare the entries in memory with what was really written. A restart of the program is played
// by destroying one store and opening the next.
class StackStoreTest : public TestHome {
protected:
    QString app(const QString &relative) { return BundleFixture::make(path(relative)); }
    // A call used as a temporary, as in open()->add(...), destroys its store at the end of the
    // statement. The next open() then has nothing but the stored values to start from.
    std::unique_ptr<StackStore> open() { return std::make_unique<StackStore>(domain); }

    // Takes a QVariant and not bytes, so that a test can also store a value of the wrong type,
    // such as text.
    void writeEntries(const QVariant &value) { Defaults(domain).setValue(StackStoreSettings::entriesKey, value); }
    QByteArray storedJson() const { return Defaults(domain).value(StackStoreSettings::entriesKey).toByteArray(); }
    // Text that is no JSON array gives an empty array here and no error, so a wrong value shows up
    // as a failed size check.
    QJsonArray storedArray() const { return QJsonDocument::fromJson(storedJson()).array(); }
    // Stays an invalid QVariant until a store has set an unreadable list aside; the tests use
    // isValid() to tell that nothing was kept yet.
    QVariant kept() const { return Defaults(domain).value(StackStoreSettings::entriesUnreadableKey); }
    /** One stored entry as JSON text. */
    static QByteArray element(const char *id, const QString &path, const char *name,
                              const std::optional<QByteArray> &bookmark = std::nullopt)
    {
        QJsonObject object{{QStringLiteral("id"), QString::fromLatin1(id)},
                           {QStringLiteral("path"), path},
                           {QStringLiteral("name"), QString::fromUtf8(name)}};
        // Without a bookmark the key is left out altogether; it is not stored as an empty string.
        if (bookmark)
            object.insert(QStringLiteral("bookmark"), QString::fromLatin1(bookmark->toBase64()));
        // The object is written inside an array and the two brackets are cut off again: "[{...}]"
        // becomes "{...}". This relies on the compact form, which puts no line break after the
        // closing bracket. Callers join such pieces with commas inside brackets of their own.
        return QJsonDocument(QJsonArray{object}).toJson(QJsonDocument::Compact).sliced(1).chopped(1);
    }
    /** Every write lands as a new file, so this changes with each one. */
    std::optional<FileStamp> stamp() const { return FileStamp::of(Defaults::fileFor(domain)); }
    // Creates the target's parent folders first, because the rename does not do so. A failure of
    // mkpath is not reported by itself but shows as the false result of the rename, which callers
    // assert on.
    static bool rename(const QString &from, const QString &to)
    {
        QDir().mkpath(QFileInfo(to).path());
        return QDir().rename(from, to);
    }
    // Returns the paths in list order, so one comparison checks the contents and the order
    // together.
    static QStringList urls(const StackStore &store)
    {
        QStringList result;
        for (const StackEntry &entry : store.entries())
            result.append(entry.path);
        return result;
    }
};

// Follows two apps from add() to the entries in memory, on to the stored JSON, and back into a
// second store, which must come up with equal entries.
TEST_F(StackStoreTest, AddedAppsAreSavedAsJsonThatReadsBackIdentically)
{
    const QString work = app(QStringLiteral("Applications/Work.app"));
    const QString tools = app(QStringLiteral("Apps/Tools.app"));
    auto store = open();
    QSignalSpy changes(store.get(), &StackStore::entriesChanged);
    EXPECT_EQ(store->add({work, tools}), 2);
    // One add() may signal more than once, so only a lower bound is checked.
    EXPECT_GE(changes.count(), 1);
    ASSERT_EQ(store->entries().size(), 2);
    EXPECT_EQ(store->entries()[0].name, QStringLiteral("Work"));
    EXPECT_EQ(store->entries()[1].path, tools);
    EXPECT_FALSE(store->entries()[0].isMissing);
    EXPECT_TRUE(store->entries()[0].modified);
    EXPECT_EQ(store->entries()[0].icon.size(), QSize(64, 64));

    const QJsonArray stored = storedArray();
    ASSERT_EQ(stored.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const QJsonObject object = stored[i].toObject();
        const StackEntry &entry = store->entries()[i];
        // QJsonObject hands out its keys sorted, hence the alphabetical list. Comparing the whole
        // list also catches a key too many, which separate lookups would miss.
        EXPECT_EQ(object.keys(), (QStringList{QStringLiteral("bookmark"), QStringLiteral("id"), QStringLiteral("name"),
                                               QStringLiteral("path")}));
        // Ids are stored in capitals and without braces, while QUuid::toString gives small
        // letters.
        EXPECT_EQ(object[QStringLiteral("id")].toString(), entry.id.toString(QUuid::WithoutBraces).toUpper());
        EXPECT_EQ(object[QStringLiteral("path")].toString(), entry.path);
        EXPECT_EQ(object[QStringLiteral("name")].toString(), entry.name);
        // JSON has no type for raw bytes, so the bookmark is stored as Base64 text and must decode
        // to something.
        EXPECT_FALSE(QByteArray::fromBase64(object[QStringLiteral("bookmark")].toString().toLatin1()).isEmpty());
    }

    // Copied before the reset, because the entries are gone once the store is destroyed.
    const QList<StackEntry> before = store->entries();
    store.reset();
    const QByteArray saved = storedJson();
    auto reopened = open();
    EXPECT_EQ(reopened->entries(), before);
    EXPECT_EQ(reopened->entries()[1].name, QStringLiteral("Tools"));
    EXPECT_EQ(storedJson(), saved); // nothing moved, nothing rewritten
}

// Eight items that must add nothing. The first four are no applications: a document, a folder, a
// folder that only has the .app ending, and a path where nothing exists. The other four all lead
// to the app already in the list: its own path, a link to the bundle, a path through a linked
// folder, and a path with dots in it.
TEST_F(StackStoreTest, DocumentsFoldersAndAppsAlreadyThereAddNothingAndSaveNothing)
{
    const QString work = app(QStringLiteral("Apps/Work.app"));
    BundleFixture::writeFile(path(QStringLiteral("notes.txt")), "text");
    QDir().mkpath(path(QStringLiteral("Folder")));
    QDir().mkpath(path(QStringLiteral("Empty.app")));
    ASSERT_TRUE(QFile::link(work, path(QStringLiteral("Link.app"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Apps")), path(QStringLiteral("AppsLink"))));
    auto store = open();
    ASSERT_EQ(store->add({work}), 1);

    const QString cases[] = {
        path(QStringLiteral("notes.txt")),       path(QStringLiteral("Folder")),
        path(QStringLiteral("Empty.app")),       path(QStringLiteral("missing.app")),
        work,                                    path(QStringLiteral("Link.app")),
        path(QStringLiteral("AppsLink/Work.app")), path(QStringLiteral("Apps/../Apps/./Work.app")),
    };
    for (const QString &item : cases) {
        // Taken anew for each item. An equal stamp afterwards shows that nothing was written at
        // all; comparing the JSON alone would let a rewrite with the same contents pass.
        const auto before = stamp();
        EXPECT_EQ(store->add({item}), 0) << item.toStdString();
        EXPECT_EQ(stamp(), before) << item.toStdString();
    }
    EXPECT_EQ(urls(*store), QStringList{work});

    // The same app twice in one call counts once.
    const QString tools = app(QStringLiteral("Apps/Tools.app"));
    // Three paths go in and lead to one new app, so the result is 1, and the entry has the plain
    // path that came first.
    EXPECT_EQ(store->add({tools, path(QStringLiteral("AppsLink/Tools.app")), tools}), 1);
    EXPECT_EQ(urls(*store), (QStringList{work, tools}));
}

// The stored path is out of date when the second store loads, so only the bookmark can lead to the
// app's new place.
TEST_F(StackStoreTest, AnAppMovedWhileClosedIsFoundAndItsNewPathSavedAtOnce)
{
    const QString before = app(QStringLiteral("Downloads/Work.app"));
    const QString after = path(QStringLiteral("Applications/Office/Work.app"));
    open()->add({before});
    // Read before the second open(), which replaces the stored bookmark.
    const QByteArray oldBookmark = QByteArray::fromBase64(storedArray()[0][QStringLiteral("bookmark")].toString().toLatin1());
    ASSERT_TRUE(rename(before, after));

    auto store = open();
    ASSERT_EQ(store->entries().size(), 1);
    EXPECT_EQ(store->entries()[0].path, after);
    EXPECT_FALSE(store->entries()[0].isMissing);
    // No change was made to the second store, so whatever is new in the stored list was written by
    // loading it.
    const QJsonObject saved = storedArray()[0].toObject();
    EXPECT_EQ(saved[QStringLiteral("path")].toString(), after);
    // A fresh bookmark, so the next start needs no search.
    EXPECT_NE(QByteArray::fromBase64(saved[QStringLiteral("bookmark")].toString().toLatin1()), oldBookmark);
}

// Three ways to lose an app: moved to the trash, deleted, and still in its place but without its
// Info.plist. All three must keep their entry, show the name from the stored list and get the
// placeholder icon.
TEST_F(StackStoreTest, AnAppInTheTrashOrGoneShowsAsMissingWithItsLastName)
{
    const QString trashed = app(QStringLiteral("Apps/Work.app"));
    const QString deleted = app(QStringLiteral("Apps/Tools.app"));
    const QString plain = app(QStringLiteral("Apps/Plain.app"));
    open()->add({trashed, deleted, plain});
    ASSERT_TRUE(rename(trashed, path(QStringLiteral(".local/share/Trash/files/Work.app"))));
    ASSERT_TRUE(Paths::removeRecursively(deleted));
    // No longer an application: its Info.plist is gone.
    ASSERT_TRUE(QFile::remove(plain + QStringLiteral("/Contents/Info.plist")));

    auto store = open();
    ASSERT_EQ(store->entries().size(), 3);
    const QString names[] = {QStringLiteral("Work"), QStringLiteral("Tools"), QStringLiteral("Plain")};
    // QImage compares by contents, so the entries need not share this very image object.
    const QImage missingIcon = MissingAppIcon::image(1.0);
    for (qsizetype i = 0; i < 3; ++i) {
        const StackEntry &entry = store->entries()[i];
        EXPECT_TRUE(entry.isMissing) << i;
        EXPECT_EQ(entry.name, names[i]);
        EXPECT_FALSE(entry.modified);
        EXPECT_EQ(entry.icon, missingIcon);
    }
    // The path has followed the bundle into the trash. Being found is therefore not enough: a
    // bundle that exists there still counts as missing.
    EXPECT_EQ(store->entries()[0].path, path(QStringLiteral(".local/share/Trash/files/Work.app")));
}

// None of these elements has a bookmark, so the stored path alone must be enough to load an entry.
// Three elements go in and two entries come out, as two of them share an id.
TEST_F(StackStoreTest, HandWrittenEntriesLoadAsDescribed)
{
    const QString work = app(QStringLiteral("Apps/Work.app"));
    const QByteArray one = "{\"id\":\"11111111-2222-3333-4444-555555555555\",\"path\":\"" + QFile::encodeName(work)
        + "\",\"name\":\"First\"}";
    // Has the id of the element before it but another path and name, so the checks below can tell
    // which of the two was taken.
    const QByteArray twin = R"({"id":"11111111-2222-3333-4444-555555555555","path":"/elsewhere/Old.app","name":"Second"})";
    const QByteArray gone = R"({"id":"22222222-2222-3333-4444-555555555555","path":"/elsewhere/Old.app","name":"Old Name"})";

    writeEntries("[" + one + "," + twin + "," + gone + "]");
    auto store = open();
    ASSERT_EQ(store->entries().size(), 2);
    EXPECT_EQ(store->entries()[0].path, work); // the first of two equal ids wins
    // For an app that is found, the name comes from the app and replaces the stored "First". For
    // the missing one the stored name is all there is, so "Old Name" stays.
    EXPECT_EQ(store->entries()[0].name, QStringLiteral("Work"));
    EXPECT_TRUE(store->entries()[1].isMissing);
    EXPECT_EQ(store->entries()[1].name, QStringLiteral("Old Name"));
}

// Runs three unreadable values against three kinds of change, nine rounds in all. Loading must
// leave the stored value alone. The first write then sets the old value aside under
// entriesUnreadableKey before the new list takes its place, and later writes must not set anything
// aside again.
TEST_F(StackStoreTest, AnUnreadableStoredListIsKeptBeforeAChangeReplacesIt)
{
    const QString work = app(QStringLiteral("Apps/Work.app"));
    const QString tools = app(QStringLiteral("Apps/Tools.app"));
    const QByteArray readable = element("11111111-2222-3333-4444-555555555555", work, "Work");
    struct Stored {
        const char *name;
        QVariant value;
        QStringList readablePaths;
    };
    // Three degrees of damage: a list with one bad element, whose good element must still load;
    // bytes that are no JSON; and a value of the wrong type. The last one would parse as an empty
    // list, yet counts as unreadable because it is text and not bytes.
    const Stored storedValues[] = {
        {"one element without a name",
         QByteArray("[" + readable + R"(,{"id":"22222222-2222-3333-4444-555555555555","path":"/x.app"}])"), {work}},
        {"no JSON", QByteArray("not json at all"), {}},
        {"text instead of data", QStringLiteral("[]"), {}},
    };
    struct Change {
        const char *name;
        // The lambdas below capture nothing and so convert to a plain function pointer; that is
        // why the store and the path are passed as arguments.
        void (*apply)(StackStore &store, const QString &tools);
        bool adds;
    };
    // Removing an unknown id and calling save() leave the entries as they are, but both still
    // write the list. That is enough to replace the unreadable value, so it must have been set
    // aside by then.
    const Change changes[] = {
        {"add", [](StackStore &store, const QString &tools) { store.add({tools}); }, true},
        {"remove", [](StackStore &store, const QString &) { store.remove(QUuid::createUuid()); }, false},
        {"reorder", [](StackStore &store, const QString &) { store.save(); }, false},
    };
    for (const Stored &stored : storedValues) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(stored.name) + ", " + change.name);
            // Deletes the whole preferences file, so that neither a list nor a kept value from the
            // round before is left.
            QFile::remove(Defaults::fileFor(domain));
            writeEntries(stored.value);
            // Stands before open() so that it also catches what is logged while loading, and lives
            // to the end of the round, so the count below covers both stores.
            CapturingLog log;
            auto store = open();
            EXPECT_EQ(urls(*store), stored.readablePaths);
            EXPECT_EQ(Defaults(domain).value(StackStoreSettings::entriesKey), stored.value) << "nothing written yet";
            EXPECT_FALSE(kept().isValid());

            change.apply(*store, tools);
            // The old value is kept inside a list and with its type: text stays text and bytes
            // stay bytes.
            EXPECT_EQ(kept(), QVariantList{stored.value});
            // For the list with one bad element, adding gives {work, tools}, while the other two
            // changes leave {work}. For the two values with nothing readable, it is {tools} or an
            // empty list.
            EXPECT_EQ(StackStore::storedPaths(domain), stored.readablePaths + (change.adds ? QStringList{tools} : QStringList{}));
            // From here on the stored list is readable. Another save, and a new store that loads
            // and saves, must neither keep a second value nor log a second line.
            store->save();
            store.reset();
            open()->save();
            EXPECT_EQ(kept(), QVariantList{stored.value});
            EXPECT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines().value(0).startsWith(QStringLiteral("Umbel: some stored apps could not be read; ")));
        }
    }
}

TEST_F(StackStoreTest, EveryUnreadableListStaysKept)
{
    // Whatever stood under the key before is kept too.
    Defaults(domain).setValue(StackStoreSettings::entriesUnreadableKey, QStringLiteral("put there by hand"));
    // These parse as JSON arrays, but a number is no entry. The second "[7]" equals one already
    // kept, so three unreadable lists leave only two new values behind.
    const QByteArray broken[] = {"[7]", "[8]", "[7]"};
    for (const QByteArray &json : broken) {
        writeEntries(json);
        open()->save();
    }
    // The text that stood there was no list; it becomes the first element, and the unreadable
    // lists follow in the order in which they were met.
    EXPECT_EQ(kept(), (QVariantList{QStringLiteral("put there by hand"), QByteArray("[7]"), QByteArray("[8]")}));
}

// An inode number is free for reuse once its file is deleted, so a match on it does not prove that
// the same app was found. The store must not let Foo's entry turn into Bar.
TEST_F(StackStoreTest, ADeletedAppStaysMissingWhenAnotherAppTakesItsInode)
{
    // Foo.app was deleted and Bar.app got its inode number in the same folder.
    const QString bar = app(QStringLiteral("Applications/Bar.app"));
    const QString foo = path(QStringLiteral("Applications/Foo.app"));
    // A file system cannot be asked for a particular inode number. Foo is therefore never created,
    // and its record is derived from Bar, which does exist.
    const BookmarkRecord::Item fooItem = BookmarkRecord::predecessorOf(bar, foo);
    struct Case {
        const char *name;
        QByteArray fooBookmark;
    };
    const Case cases[] = {
        {"bookmark of the first version", BookmarkRecord::firstVersion(fooItem)},
        {"bookmark with a birth time", BookmarkRecord::secondVersion(fooItem)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Foo stands first with the derived bookmark, Bar second with a real one. If Foo's
        // bookmark were taken for Bar, the paths below would no longer read foo, bar.
        writeEntries("[" + element("11111111-2222-3333-4444-555555555555", foo, "Foo", c.fooBookmark) + ","
                     + element("22222222-2222-3333-4444-555555555555", bar, "Bar", Bookmark::create(bar)) + "]");
        auto store = open();
        ASSERT_EQ(urls(*store), (QStringList{foo, bar}));
        EXPECT_TRUE(store->entries()[0].isMissing);
        EXPECT_EQ(store->entries()[0].name, QStringLiteral("Foo"));
        EXPECT_FALSE(store->entries()[1].isMissing);
        // The bookmarks may be looked at again on a refresh, so the mix-up must not happen there
        // either, nor reach the stored list.
        store->refresh();
        store->save();
        EXPECT_EQ(StackStore::storedPaths(domain), (QStringList{foo, bar}));
    }
}

// The app has not moved, so the old form of its bookmark is the one reason for the store to write
// while loading.
TEST_F(StackStoreTest, FirstVersionBookmarksResolveAndAreRenewedAtOnce)
{
    const QString work = app(QStringLiteral("Apps/Work.app"));
    const QByteArray old = BookmarkRecord::firstVersion(BookmarkRecord::of(work));
    writeEntries("[" + element("11111111-2222-3333-4444-555555555555", work, "Work", old) + "]");

    auto store = open();
    ASSERT_EQ(urls(*store), QStringList{work});
    EXPECT_FALSE(store->entries()[0].isMissing);
    const QByteArray saved = QByteArray::fromBase64(storedArray()[0][QStringLiteral("bookmark")].toString().toLatin1());
    EXPECT_NE(saved, old);
    // Being different is not enough: the new bookmark must resolve to the same app and must not
    // count as stale.
    const auto resolution = Bookmark::resolve(saved);
    ASSERT_TRUE(resolution);
    EXPECT_EQ(resolution->path, work);
    EXPECT_FALSE(resolution->stale);
}

// move() and restoreOrder() change the order in memory and write nothing; the stamp taken after
// add() must still hold at the end.
TEST_F(StackStoreTest, MovingAndRestoringTheOrderStayInMemory)
{
    auto store = open();
    store->add({app(QStringLiteral("A.app")), app(QStringLiteral("B.app")), app(QStringLiteral("C.app")),
                app(QStringLiteral("D.app"))});
    QList<QUuid> ids;
    // Gathered while the order is A, B, C, D, so from here on ids[0] stands for A and ids[3] for
    // D, wherever they are moved.
    for (const StackEntry &entry : store->entries())
        ids.append(entry.id);
    const auto names = [&] {
        QString result;
        for (const StackEntry &entry : store->entries())
            result += entry.name;
        return result;
    };
    const auto saved = stamp();

    struct MoveCase {
        int from;
        int to;
        const char *expected;
    };
    // The moved entry ends up at the index that the target had. Moving A to C's place takes A out,
    // leaving BCD, and puts it in at index 2: BCAD. Moving D to B's place puts it at index 1:
    // ADBC. An entry moved onto itself changes nothing.
    const MoveCase moves[] = {{0, 2, "BCAD"}, {3, 1, "ADBC"}, {0, 0, "ABCD"}};
    for (const MoveCase &c : moves) {
        // Puts ABCD back before each case, so that the cases do not build on one another.
        store->restoreOrder(ids);
        store->move(ids[c.from], ids[c.to]);
        EXPECT_EQ(names(), QString::fromUtf8(c.expected));
    }
    store->move(QUuid::createUuid(), ids[0]);
    EXPECT_EQ(names(), QStringLiteral("ABCD"));

    // Brings the list into an order that differs from all those tried below, so an order taken by
    // mistake would show.
    store->move(ids[0], ids[3]);
    ASSERT_EQ(names(), QStringLiteral("BCDA"));
    // An order is taken only if it names each entry exactly once. The second and third have the
    // right length of four, so counting is not enough, and the third holds known ids only but
    // lacks D.
    const QList<QUuid> orders[] = {
        {ids[0], ids[1], ids[2]},                            // one missing
        {ids[0], ids[1], ids[2], QUuid::createUuid()},       // an unknown one
        {ids[0], ids[0], ids[1], ids[2]},                    // a repeat standing in for a lost one
    };
    for (const QList<QUuid> &order : orders) {
        store->restoreOrder(order);
        EXPECT_EQ(names(), QStringLiteral("BCDA"));
    }
    store->restoreOrder(ids);
    EXPECT_EQ(names(), QStringLiteral("ABCD"));
    EXPECT_EQ(stamp(), saved);
}

// Gives nine apps one plain colour each, so that an icon handed to the wrong entry shows as a
// wrong colour.
TEST_F(StackStoreTest, EachLoadedAppGetsItsOwnIcon)
{
    QStringList apps;
    QList<QColor> colours;
    for (int i = 0; i < 9; ++i) {
        // Hues from 0 to 320 in steps of 40; the circle closes at 360, so no two apps get the same
        // colour.
        colours.append(QColor::fromHsv(i * 40, 200, 200).toRgb());
        QImage image(128, 128, QImage::Format_ARGB32);
        image.fill(colours.last());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/%1.app").arg(i)),
                                                   {{QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon")}});
        // The file name has to be the CFBundleIconFile value with .icns added, or the bundle's
        // icon would not be found.
        BundleFixture::writeFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"), IcnsFile::encode({{"ic07", png}}));
        apps.append(bundle);
    }
    open()->add(apps);

    // A new store draws every icon while loading, several at once.
    const auto store = open();
    ASSERT_EQ(store->entries().size(), apps.size());
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const QImage &icon = store->entries()[i].icon;
        // The middle of the picture is checked because the edges may be altered when an icon is
        // drawn at another size.
        EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2).rgb(), colours[i].rgb()) << i;
    }
}

TEST_F(StackStoreTest, RemovingSavesEvenWhenNothingMatched)
{
    auto store = open();
    store->add({app(QStringLiteral("A.app")), app(QStringLiteral("B.app"))});
    // Copied, because remove() changes the list that the id is read from.
    const QUuid first = store->entries()[0].id;
    store->remove(first);
    EXPECT_EQ(store->entries().size(), 1);
    EXPECT_EQ(storedArray().size(), 1);
    // Another writer stored a list of its own meanwhile; the store's list goes over it.
    writeEntries(QByteArray("[]"));
    // The id matches no entry. The stored array must still go from none back to one element, which
    // shows that the write does not depend on a match.
    store->remove(QUuid::createUuid());
    EXPECT_EQ(store->entries().size(), 1);
    EXPECT_EQ(storedArray().size(), 1);
}

// Checks three things that could betray needless work: icon loads, a new preferences file and a
// change signal. The starting values are taken after add(), which causes all of them itself.
TEST_F(StackStoreTest, RefreshOfUnchangedAppsReloadsNoIconAndWritesNothing)
{
    auto store = open();
    store->add({app(QStringLiteral("Apps/A.app")), app(QStringLiteral("Apps/B.app")), app(QStringLiteral("Apps/C.app"))});
    const auto saved = stamp();
    // The counter belongs to FileIcons and not to the store, so only its difference says anything.
    const quint64 loads = FileIcons::loadCount();
    QSignalSpy changes(store.get(), &StackStore::entriesChanged);
    store->refresh();
    store->refresh();
    EXPECT_EQ(FileIcons::loadCount(), loads);
    EXPECT_EQ(stamp(), saved);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(StackStoreTest, RefreshReloadsOnlyWhatChangedAndSavesIt)
{
    // Z, unchanged before the first change, is kept as it was.
    const QString z = app(QStringLiteral("Apps/Z.app"));
    const QString a = app(QStringLiteral("Apps/A.app"));
    const QString b = app(QStringLiteral("Apps/B.app"));
    const QString c = app(QStringLiteral("Apps/C.app"));
    auto store = open();
    store->add({z, a, b, c});
    // A copy and not a reference, as it has to keep the state from before the refresh.
    const StackEntry unchanged = store->entries()[0];
    const QUuid bId = store->entries()[2].id;

    // A changed on disk, B moved, C deleted.
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    // Sets the access and modification times of the bundle folder itself. A whole hour makes the
    // change visible even where file times are coarse.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(a).constData(), anHourAgo, 0), 0);
    const QString movedB = path(QStringLiteral("Apps/Sub/B.app"));
    ASSERT_TRUE(rename(b, movedB));
    ASSERT_TRUE(Paths::removeRecursively(c));

    const auto saved = stamp();
    const quint64 loads = FileIcons::loadCount();
    store->refresh();
    EXPECT_EQ(FileIcons::loadCount(), loads + 2); // A and B; C gets the missing icon
    EXPECT_NE(stamp(), saved);
    // Entries keep their places whatever happened to them: B shows its new path, and C keeps the
    // last path it had.
    EXPECT_EQ(urls(*store), (QStringList{z, a, movedB, c}));
    EXPECT_EQ(store->entries()[0], unchanged);
    // A moved app remains the same entry, so an id held elsewhere still points to it.
    EXPECT_EQ(store->entries()[2].id, bId);
    EXPECT_TRUE(store->entries()[3].isMissing);
    EXPECT_EQ(store->entries()[3].name, QStringLiteral("C"));
    EXPECT_EQ(StackStore::storedPaths(domain), (QStringList{z, a, movedB, c}));
}

// These static functions read the state of a domain without a store being made for it.
TEST_F(StackStoreTest, OtherStacksStoredStateIsReadable)
{
    const QString other = QStringLiteral("der.uzarudi.dazad.other");
    EXPECT_TRUE(StackStore::storedPaths(other).isEmpty());
    EXPECT_EQ(StackStore::storedLayout(other), StackLayout::grid);
    // Text that cannot serve as a domain, here one that climbs out of its folder, gives no
    // Defaults, and storedPaths() answers it with an empty list.
    EXPECT_FALSE(StackStore::defaults(QStringLiteral("../bad")));
    EXPECT_TRUE(StackStore::storedPaths(QStringLiteral("../bad")).isEmpty());

    Defaults(other).setValue(StackStoreSettings::layoutKey, QStringLiteral("list"));
    Defaults(other).setValue(StackStoreSettings::entriesKey,
                             QByteArray(R"([{"id":"11111111-2222-3333-4444-555555555555","path":"/x/A.app","name":"A"},)"
                                        R"({"id":"21111111-2222-3333-4444-555555555555","path":"/y/B.app","name":"B"}])"));
    // Neither app exists on disk. The paths are returned as stored, without a check whether
    // anything is there.
    EXPECT_EQ(StackStore::storedPaths(other), (QStringList{QStringLiteral("/x/A.app"), QStringLiteral("/y/B.app")}));
    EXPECT_EQ(StackStore::storedLayout(other), StackLayout::list);
    // An unreadable element costs only itself.
    Defaults(other).setValue(StackStoreSettings::entriesKey,
                             QByteArray(R"([{"id":"11111111-2222-3333-4444-555555555555","path":"/x/A.app"},)"
                                        R"({"id":"21111111-2222-3333-4444-555555555555","path":"/y/B.app","name":"B"}])"));
    // The first element has no name and is dropped, although its path could be read.
    EXPECT_EQ(StackStore::storedPaths(other), QStringList{QStringLiteral("/y/B.app")});
    Defaults(other).setValue(StackStoreSettings::entriesKey, QStringLiteral("text, not data"));
    EXPECT_TRUE(StackStore::storedPaths(other).isEmpty());
}

} // namespace
