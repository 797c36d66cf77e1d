// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/cloneerror.h"
#include "model/dockpins.h"
#include "platform/bookmark.h"
#include "platform/defaults.h"
#include "platform/paths.h"
#include "support/bookmarkrecord.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString appsKey = QStringLiteral("persistent-apps");

/** A tile as the Dock writes it, with keys this program never reads. */
QVariantMap dockTile(const std::optional<QByteArray> &book, const std::optional<QString> &url, qint64 guid)
{
    // Location data sits at two levels: the URL text inside file-data, the bookmark beside it in
    // tile-data. The guid also goes into the label, so tiles for the same bundle can still be told
    // apart when arrays are compared.
    QVariantMap fileData{{QStringLiteral("_CFURLStringType"), qint64(15)}};
    // An absent argument leaves the key out altogether instead of storing an empty value.
    if (url)
        fileData.insert(QStringLiteral("_CFURLString"), *url);
    QVariantMap data{{QStringLiteral("file-data"), fileData},
                     {QStringLiteral("file-label"), QStringLiteral("label %1").arg(guid)},
                     {QStringLiteral("file-type"), qint64(41)},
                     {QStringLiteral("is-beta"), false}};
    if (book)
        data.insert(QStringLiteral("book"), *book);
    return {{QStringLiteral("GUID"), guid},
            {QStringLiteral("tile-type"), QStringLiteral("file-tile")},
            {QStringLiteral("tile-data"), data}};
}

QString fileURL(const QString &bundle)
{
    return QUrl::fromLocalFile(bundle + QLatin1Char('/')).toString(QUrl::FullyEncoded);
}

// Resolves to no file, so a tile that carries it can be placed by its URL text alone.
const QByteArray deadBookmark = QByteArrayLiteral("no longer a bookmark of anything");

class DockPinsTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        work = BundleFixture::make(path(QStringLiteral("Applications/Umbels/Work.app")));
        mail = BundleFixture::make(path(QStringLiteral("Applications/Mail.app")));
        // Only a path; no bundle is made there, so tests can name an app that doesn't exist.
        gone = path(QStringLiteral("Applications/Umbels/Gone.app"));
    }

    // Replaces the whole array instead of adding to it, so a second call in a test describes a
    // fresh Dock.
    void pin(const QVariantList &tiles) { ASSERT_TRUE(dock.setValue(appsKey, tiles)); }
    // A missing value or one that isn't an array also comes back as an empty list here; tests of
    // malformed values compare the raw value instead.
    QVariantList pinned() { return dock.value(appsKey).toList(); }

    Defaults dock{QStringLiteral("com.apple.dock")};
    QString work;
    QString mail;
    QString gone;
};

TEST_F(DockPinsTest, LocationsComeFromTheBookmarkElseTheURLText)
{
    // Gone.app's bookmark is dead, so its URL text places it; Mail's live bookmark wins over
    // a URL text that points somewhere else.
    pin({dockTile(Bookmark::create(mail), fileURL(gone), 1), dockTile(deadBookmark, fileURL(work), 2),
         dockTile(std::nullopt, std::nullopt, 3), dockTile(std::nullopt, QStringLiteral("https://example.com/Work.app/"), 4),
         dockTile(deadBookmark, std::nullopt, 5)});

    // Of the five tiles two have a location: the first by its bookmark, the second by its URL
    // text. The others drop out, having neither, a URL that is no local file, or a dead bookmark
    // without text.
    const QStringList urls = DockPins::pinnedURLs();
    ASSERT_EQ(urls.size(), 2);
    // Standardized because a path resolved from a bookmark may be spelled differently, while the
    // URL text's spelling, slash included, is passed through.
    EXPECT_EQ(Paths::standardized(urls[0]), mail);
    EXPECT_EQ(urls[1], work + QLatin1Char('/'));

    EXPECT_TRUE(DockPins::isPinned(mail));
    EXPECT_TRUE(DockPins::isPinned(work));
    EXPECT_FALSE(DockPins::isPinned(gone));
    const auto tile = DockPins::tile(work);
    ASSERT_TRUE(tile);
    // The tile holds the stored values as they are, even a bookmark that leads nowhere, because
    // unpin finds the tile again by comparing them.
    EXPECT_EQ(tile->bookmark, deadBookmark);
    EXPECT_EQ(tile->urlText, fileURL(work));
    EXPECT_FALSE(DockPins::tile(gone));
}

TEST_F(DockPinsTest, TheTileOfADeletedAppDoesNotPinTheAppThatTookItsInode)
{
    // Foo.app was pinned, then deleted; Mail.app got its inode number in the same folder.
    const QString foo = path(QStringLiteral("Applications/Foo.app"));
    const BookmarkRecord::Item fooItem = BookmarkRecord::predecessorOf(mail, foo);
    // Both record formats have to be refused as bookmarks of Mail.app, after which the URL text
    // places the tile at Foo.app.
    for (const QByteArray &book : {BookmarkRecord::firstVersion(fooItem), BookmarkRecord::secondVersion(fooItem)}) {
        pin({dockTile(book, fileURL(foo), 1)});
        EXPECT_FALSE(DockPins::isPinned(mail));
        EXPECT_FALSE(DockPins::tile(mail));
        EXPECT_EQ(DockPins::pinnedURLs(), QStringList{foo + QLatin1Char('/')});
        // Had the bookmark been taken for Mail.app, its disagreement with the URL text would look
        // like a rename from Foo to Mail.
        EXPECT_TRUE(DockPins::renamePending().isEmpty());
    }
}

TEST_F(DockPinsTest, BundlesCompareWithSymbolicLinksResolved)
{
    pin({dockTile(std::nullopt, fileURL(work), 1)});
    // The tile names the real path, and the questions come through a link and through a path with
    // a redundant "/./"; both must lead to the same bundle.
    const QString link = path(QStringLiteral("Linked.app"));
    ASSERT_TRUE(QFile::link(work, link));
    EXPECT_TRUE(DockPins::isPinned(link));
    EXPECT_TRUE(DockPins::isPinned(work + QStringLiteral("/./")));
}

TEST_F(DockPinsTest, AnythingButAnArrayOfDictionariesPinsNothing)
{
    // The first two arrays hold a good tile for Work next to a bad element, so they show that one
    // bad element voids the whole array instead of being skipped.
    const QVariant malformed[] = {
        QVariantList{dockTile(std::nullopt, fileURL(work), 1), QStringLiteral("not a tile")},
        QVariantList{dockTile(std::nullopt, fileURL(work), 1), QVariantList{}},
        QStringLiteral("not an array"),
    };
    const DockPins::Tile workTile{std::nullopt, fileURL(work)};
    for (const QVariant &value : malformed) {
        ASSERT_TRUE(dock.setValue(appsKey, value));
        EXPECT_TRUE(DockPins::pinnedURLs().isEmpty());
        EXPECT_FALSE(DockPins::isPinned(work));
        EXPECT_TRUE(DockPins::renamePending().isEmpty());
        try {
            DockPins::unpin(workTile);
            ADD_FAILURE() << "unpinned from a malformed array";
        } catch (const CloneError &error) {
            EXPECT_EQ(error.description(), QStringLiteral("Dock failed: the stack's icon wasn't found in the Dock"));
        }
        // The refused unpinning must leave the malformed value exactly as it was, not tidy it up.
        EXPECT_EQ(dock.value(appsKey), value);
    }
}

TEST_F(DockPinsTest, RenameIsPendingUntilTheDockShowsTheNewName)
{
    // Taken before the rename, so that it is the old bookmark that has to find the bundle under
    // its new name.
    const QByteArray book = Bookmark::create(work);
    ASSERT_FALSE(book.isEmpty());
    pin({dockTile(book, fileURL(work), 1), dockTile(Bookmark::create(mail), fileURL(mail), 2)});
    EXPECT_TRUE(DockPins::renamePending().isEmpty());

    const QString tools = path(QStringLiteral("Applications/Umbels/Tools.app"));
    // The bookmark now leads to Tools.app while the URL text still says Work.app, and this
    // disagreement makes the rename pending. Mail's two values agree, so it isn't listed.
    ASSERT_TRUE(QDir().rename(work, tools));
    ASSERT_EQ(DockPins::renamePending(), QStringList{tools});
    // The bookmark follows the rename, so the stack is still pinned under its new name.
    EXPECT_TRUE(DockPins::isPinned(tools));

    // The Dock refreshed the tile.
    pin({dockTile(Bookmark::create(tools), fileURL(tools), 1), dockTile(Bookmark::create(mail), fileURL(mail), 2)});
    EXPECT_TRUE(DockPins::renamePending().isEmpty());
}

TEST_F(DockPinsTest, UnpinWritesExactlyTheOtherTilesAndRestartsTheDock)
{
    const QString marker = path(QStringLiteral("restarted"));
    // These two settings have nothing to do with pins; they are there to show that the write keeps
    // the rest of the preferences.
    ASSERT_TRUE(dock.setValue(QStringLiteral("orientation"), QStringLiteral("left")));
    ASSERT_TRUE(dock.setValue(QStringLiteral("tilesize"), qint64(48)));
    // The command is a program with its arguments. Touch creates the marker, so the file's
    // existence proves that the command ran.
    ASSERT_TRUE(dock.setValue(QStringLiteral("umbel-restart-command"),
                              QVariantList{QStringLiteral("/usr/bin/touch"), marker}));
    // The third tile differs from the second only by its missing bookmark, so it stays.
    const QVariantList before{dockTile(Bookmark::create(mail), fileURL(mail), 1), dockTile(deadBookmark, fileURL(work), 2),
                              dockTile(std::nullopt, fileURL(work), 3), dockTile(std::nullopt, fileURL(gone), 4)};
    pin(before);
    QVariantMap others = dock.dictionary();
    others.remove(appsKey);

    // Two tiles lead to Work, and the first one found, with the dead bookmark, is returned. Unpin
    // then matches bookmark and URL text together, which leaves the tile without a bookmark in
    // place.
    const auto tile = DockPins::tile(work);
    ASSERT_TRUE(tile);
    DockPins::unpin(*tile);

    EXPECT_EQ(pinned(), (QVariantList{before[0], before[2], before[3]}));
    QVariantMap after = dock.dictionary();
    after.remove(appsKey);
    EXPECT_EQ(after, others);
    // Checked right after unpin returns, so the command must have finished by then, not merely
    // been started.
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(DockPinsTest, DuplicateTilesAreNotUnpinned)
{
    const QString marker = path(QStringLiteral("restarted"));
    ASSERT_TRUE(dock.setValue(QStringLiteral("umbel-restart-command"),
                              QVariantList{QStringLiteral("/usr/bin/touch"), marker}));
    // The tiles differ only in GUID and label, which DockPins::Tile doesn't carry. Either could be
    // meant, so the match is refused with the same error as a missing tile.
    const QVariantList before{dockTile(std::nullopt, fileURL(work), 1), dockTile(std::nullopt, fileURL(work), 2)};
    pin(before);

    const auto tile = DockPins::tile(work);
    ASSERT_TRUE(tile);
    try {
        DockPins::unpin(*tile);
        ADD_FAILURE() << "unpinned one of two equal tiles";
    } catch (const CloneError &error) {
        EXPECT_EQ(error.description(), QStringLiteral("Dock failed: the stack's icon wasn't found in the Dock"));
    }
    EXPECT_EQ(pinned(), before);
    // Nothing was written, so there is no reason to restart the Dock.
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(DockPinsTest, OnlyAnAbsoluteCommandOfTextsRestartsTheDock)
{
    const QString marker = path(QStringLiteral("restarted"));
    // In turn: no value, an empty list, a program without an absolute path, an argument that is a
    // number, and a text instead of a list. Each counts as no command at all, so the unpinning
    // succeeds without a restart.
    const QVariant commands[] = {
        QVariant(),
        QVariantList{},
        QVariantList{QStringLiteral("touch"), marker},
        QVariantList{QStringLiteral("/usr/bin/touch"), marker, qint64(5)},
        QStringLiteral("/usr/bin/touch"),
    };
    for (const QVariant &command : commands) {
        ASSERT_TRUE(dock.setValue(QStringLiteral("umbel-restart-command"), command));
        // Put back in each round, since the previous one unpinned it.
        pin({dockTile(std::nullopt, fileURL(work), 1)});
        EXPECT_NO_THROW(DockPins::unpin({std::nullopt, fileURL(work)}));
        EXPECT_TRUE(pinned().isEmpty());
        EXPECT_FALSE(QFile::exists(marker));
    }
}

TEST_F(DockPinsTest, AFailedRestartIsPassedOnAfterTheWrite)
{
    // The first command runs and exits with a failure; the second can't be started at all.
    const QVariantList commands[] = {
        {QStringLiteral("/bin/false")},
        {path(QStringLiteral("no-such-tool"))},
    };
    for (const QVariantList &command : commands) {
        ASSERT_TRUE(dock.setValue(QStringLiteral("umbel-restart-command"), command));
        pin({dockTile(std::nullopt, fileURL(work), 1)});
        EXPECT_THROW(DockPins::unpin({std::nullopt, fileURL(work)}), Error) << command.first().toString().toStdString();
        // The tile is gone despite the error, so a caller can't take an exception from unpin to
        // mean that nothing changed.
        EXPECT_TRUE(pinned().isEmpty());
    }
}

TEST_F(DockPinsTest, ProcessesUnpinningAtOnceLoseNoneOfEachOthersChanges)
{
    // Each process unpins its own tiles, one after the other, while the other does the same.
    constexpr int processes = 2;
    constexpr int tilesEach = 8;
    // Gives each process its own set of paths, such as P0-3.app and P1-3.app, so the two never try
    // to remove the same tile.
    const auto urlOf = [&](int process, int index) {
        return fileURL(path(QStringLiteral("Applications/Umbels/P%1-%2.app").arg(process).arg(index)));
    };
    QVariantList tiles;
    // Numbers the tiles 0 to 15 without overlap: process 1 with index 3 gives 1 * 8 + 3 = 11.
    for (int p = 0; p < processes; ++p)
        for (int i = 0; i < tilesEach; ++i)
            tiles.append(dockTile(std::nullopt, urlOf(p, i), p * tilesEach + i));
    // Belongs to neither process and must be the only tile left at the end.
    const QVariantMap keptTile = dockTile(std::nullopt, fileURL(mail), 99);
    tiles.append(keptTile);
    pin(tiles);

    // The pipe serves as a starting gate. Nothing is ever written to it; the children wait in read
    // until the last write end is closed, which the parent does once both are forked, so their
    // unpinnings overlap.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit and so never returns into the test, where it would go on
        // to run the parent's checks and the fixture's tear-down.
        if (child == 0) {
            ::close(go[1]);
            char start = 0;
            const bool started = ::read(go[0], &start, 1) == 0; // every writer closed: go
            // Failures are gathered here and reported by the exit status, because an assertion
            // that fails in the child wouldn't be seen by the parent.
            bool ok = started;
            for (int i = 0; i < tilesEach; ++i) {
                try {
                    DockPins::unpin({std::nullopt, urlOf(p, i)});
                } catch (...) {
                    ok = false;
                }
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    // Both children must be done before the array is compared, and a status of 0 means that every
    // unpinning in that process succeeded.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // If a process wrote back an array it had read before the other's change, tiles already
    // removed would show up here again.
    EXPECT_EQ(pinned(), QVariantList{keptTile});
}

TEST_F(DockPinsTest, UnreadablePreferencesFailUnpinningAndStayAsTheyAre)
{
    const QString file = Defaults::fileFor(QStringLiteral("com.apple.dock"));
    struct Case {
        const char *name;
        void (*breakFile)(const QString &file);
    };
    const Case cases[] = {
        {"no property list", [](const QString &file) { BundleFixture::writeFile(file, "<plist><dict><key>persistent"); }},
        {"a folder", [](const QString &file) { QDir().mkpath(file + QStringLiteral("/inside")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case or the set-up left, as the next case may need a file where
        // a folder was.
        Paths::removeRecursively(file);
        c.breakFile(file);
        // Noted before the attempt so the state can be compared afterwards; a folder has no
        // contents to read, so only its kind is checked.
        const bool folder = QFileInfo(file).isDir();
        const QByteArray contents = folder ? QByteArray() : BundleFixture::readFile(file);
        try {
            DockPins::unpin({std::nullopt, fileURL(work)});
            ADD_FAILURE() << "unpinned from unreadable preferences";
        } catch (const CloneError &error) {
            EXPECT_EQ(error.description(), QStringLiteral("Dock failed: preferences unavailable"));
        }
        EXPECT_EQ(QFileInfo(file).isDir(), folder);
        if (!folder) {
            EXPECT_EQ(BundleFixture::readFile(file), contents);
        }
    }
}

TEST_F(DockPinsTest, UnwritablePreferencesFailUnpinning)
{
    pin({dockTile(std::nullopt, fileURL(work), 1)});
    // The write takes a lock on this file first; a folder in its place makes every write fail.
    const QString lock = Defaults::fileFor(QStringLiteral("com.apple.dock")) + QStringLiteral(".lock");
    // A folder can't be created where a file exists, so a lock left by the pin above has to go
    // first. The result is ignored because there may be none.
    QFile::remove(lock);
    ASSERT_TRUE(QDir().mkpath(lock));
    try {
        DockPins::unpin({std::nullopt, fileURL(work)});
        ADD_FAILURE() << "unpinned without writing";
    } catch (const CloneError &error) {
        EXPECT_EQ(error.description(), QStringLiteral("Dock failed: preferences unavailable"));
    }
    // The tile can still be read and is still there: the lock's folder stands in the way of
    // writing only.
    EXPECT_EQ(pinned().size(), 1);
}

} // namespace
