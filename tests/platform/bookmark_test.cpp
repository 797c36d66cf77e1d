// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bookmark.h"

#include "platform/filestamp.h"
#include "platform/paths.h"
#include "support/bookmarkrecord.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Tests make a bundle, take a bookmark of it, change the disk and resolve the bookmark again. A
// result carries the path found and whether the bookmark is stale and should be made anew.
class BookmarkTest : public TestHome {
protected:
    QString makeApp(const QString &relative)
    {
        return BundleFixture::make(path(relative));
    }
    static bool rename(const QString &from, const QString &to)
    {
        // QDir::rename does not create the target's folder, so it is made first.
        QDir().mkpath(QFileInfo(to).path());
        return QDir().rename(from, to);
    }
};

TEST_F(BookmarkTest, AnUnmovedItemResolvesToItsPathAndIsNotStale)
{
    const QString app = makeApp(QStringLiteral("Apps/Work.app"));
    const QByteArray bookmark = Bookmark::create(app);
    ASSERT_FALSE(bookmark.isEmpty());
    const auto resolution = Bookmark::resolve(bookmark);
    ASSERT_TRUE(resolution);
    EXPECT_EQ(resolution->path, app);
    EXPECT_FALSE(resolution->stale);
}

TEST_F(BookmarkTest, AMovedItemIsFoundByItsInodeAndReportedStale)
{
    struct Case {
        const char *from;
        const char *to;
    };
    const Case cases[] = {
        {"Apps/Work.app", "Apps/Renamed.app"},                     // renamed in its folder
        {"Apps/Work.app", "Apps/Renamed/Renamed.app"},             // renamed and moved
        {"Apps/Work.app", "Apps/Office/Tools/Work.app"},           // into a sub-sub-folder
        {"Downloads/Work.app", "Applications/Work.app"},           // to ~/Applications
        {"Downloads/Work.app", "Applications/Games/Work.app"},     // a folder inside it
        {"Downloads/Work.app", "Applications/Umbels/Work.app"},    // the stacks folder
        {"Downloads/Work.app", ".local/share/Trash/files/Work.app"}, // to the Trash
    };
    for (const Case &c : cases) {
        const QString from = path(QString::fromUtf8(c.from));
        const QString to = path(QString::fromUtf8(c.to));
        makeApp(QString::fromUtf8(c.from));
        const QByteArray bookmark = Bookmark::create(from);
        // Without a birth time only the name tells the item from one that took its inode.
        const bool followed = FileStamp::of(from)->birthTime || Paths::lastComponent(from) == Paths::lastComponent(to);
        ASSERT_TRUE(rename(from, to)) << c.to;
        const auto resolution = Bookmark::resolve(bookmark);
        // With no birth time, Apps/Work.app renamed to Apps/Renamed.app must not resolve, while
        // Downloads/Work.app moved to Applications/Work.app still does, as it keeps its name. The
        // stamp is taken before the rename, while the old path exists.
        if (!followed) {
            EXPECT_FALSE(resolution) << c.to;
            Paths::removeRecursively(to);
            continue;
        }
        ASSERT_TRUE(resolution) << c.to;
        EXPECT_EQ(resolution->path, to);
        EXPECT_TRUE(resolution->stale) << c.to;
        // Removed so that the next case starts without a bundle from this one in the folders that
        // are searched.
        Paths::removeRecursively(to);
    }
}

TEST_F(BookmarkTest, AnItemReplacedAtItsPathIsItsSuccessor)
{
    // Updaters replace a bundle with a new copy: same path, new inode.
    const QString app = makeApp(QStringLiteral("Apps/Work.app"));
    const QByteArray bookmark = Bookmark::create(app);
    // Made before the old one goes, so that it cannot inherit the freed inode.
    const QString update = makeApp(QStringLiteral("Update/Work.app"));
    ASSERT_TRUE(Paths::removeRecursively(app));
    ASSERT_TRUE(rename(update, app));
    const auto resolution = Bookmark::resolve(bookmark);
    ASSERT_TRUE(resolution);
    EXPECT_EQ(resolution->path, app);
    // The path is right but the inode kept in the bookmark is not, so the caller is told to renew
    // it.
    EXPECT_TRUE(resolution->stale);
}

TEST_F(BookmarkTest, AnInodeNumberTakenOverByANewItemDoesNotResolve)
{
    // Bar.app got the inode number of the deleted Foo.app, in the same folder; the bookmark
    // of Foo must not lead to Bar.
    const QString bar = makeApp(QStringLiteral("Applications/Bar.app"));
    const BookmarkRecord::Item barItem = BookmarkRecord::of(bar);
    // One less than the real birth time, so it is sure to differ. Where the file system gives
    // none, a fixed number takes its place.
    const qint64 otherBirth = barItem.birthTime.value_or(1700000000000000000) - 1;
    // Keeps Bar's inode and changes only path and name, which gives the record of a deleted item
    // without having to wait for a number to be used again.
    BookmarkRecord::Item foo = barItem;
    foo.path = path(QStringLiteral("Applications/Foo.app"));
    foo.name = QStringLiteral("Foo.app");
    BookmarkRecord::Item fooWithBirth = foo;
    fooWithBirth.birthTime = otherBirth;
    BookmarkRecord::Item fooWithoutBirth = foo;
    fooWithoutBirth.birthTime.reset();
    // Bar itself, moved away from Downloads, is still found by the same records.
    BookmarkRecord::Item moved = barItem;
    // The path is out of date but the name is still Bar.app, so the name alone has to be enough
    // where no birth time was kept.
    moved.path = path(QStringLiteral("Downloads/Bar.app"));
    BookmarkRecord::Item movedWithoutBirth = moved;
    movedWithoutBirth.birthTime.reset();

    struct Case {
        const char *name;
        QByteArray bookmark;
        bool found;
    };
    const Case cases[] = {
        {"another birth time", BookmarkRecord::secondVersion(fooWithBirth), false},
        {"no birth time kept, another name", BookmarkRecord::secondVersion(fooWithoutBirth), false},
        {"first version, another name", BookmarkRecord::firstVersion(foo), false},
        {"moved, no birth time kept", BookmarkRecord::secondVersion(movedWithoutBirth), true},
        {"moved, first version", BookmarkRecord::firstVersion(moved), true},
    };
    // The same file on disk serves all the records; only what each one remembers decides whether
    // Bar is accepted.
    for (const Case &c : cases) {
        const auto resolution = Bookmark::resolve(c.bookmark);
        EXPECT_EQ(resolution.has_value(), c.found) << c.name;
        if (resolution && c.found) {
            EXPECT_EQ(resolution->path, bar) << c.name;
        }
    }
}

TEST_F(BookmarkTest, ADeletedFilesBookmarkIgnoresTheFileThatReusesItsInode)
{
    // The file system hands a freed inode number to the next new file, often at once; try a
    // few times, as nothing guarantees it.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Each attempt has names of its own, so a file left by an earlier one is never
        // overwritten.
        const QString foo = path(QStringLiteral("Apps/Foo%1").arg(attempt));
        const QString bar = path(QStringLiteral("Apps/Bar%1").arg(attempt));
        BundleFixture::writeFile(foo, "old");
        const QByteArray bookmark = Bookmark::create(foo);
        // Read before the removal, as afterwards there is no file to ask.
        const quint64 inode = FileStamp::of(foo)->inode;
        ASSERT_TRUE(QFile::remove(foo));
        BundleFixture::writeFile(bar, "new");
        // The number was not used again, so this attempt shows nothing and the next one tries.
        if (FileStamp::of(bar)->inode != inode)
            continue;
        const auto resolution = Bookmark::resolve(bookmark);
        // The message is built only when the check fails, which is when there is a resolution to
        // read the path from.
        EXPECT_FALSE(resolution) << resolution->path.toStdString();
        return;
    }
    // Skipped, not passed, because the situation never came up.
    GTEST_SKIP() << "this file system handed out no freed inode number";
}

TEST_F(BookmarkTest, FirstVersionBookmarksResolveAndAskToBeRenewed)
{
    const QString app = makeApp(QStringLiteral("Apps/Work.app"));
    // The item has not moved, yet the result is stale: the old format alone is a reason to have
    // the bookmark written again.
    const auto resolution = Bookmark::resolve(BookmarkRecord::firstVersion(BookmarkRecord::of(app)));
    ASSERT_TRUE(resolution);
    EXPECT_EQ(resolution->path, app);
    EXPECT_TRUE(resolution->stale);
}

TEST_F(BookmarkTest, NothingWhenTheItemIsGoneOrOutOfReach)
{
    const QString app = makeApp(QStringLiteral("Apps/Work.app"));
    const QByteArray bookmark = Bookmark::create(app);
    // Deeper than the search goes, and moved out of every folder it looks in.
    ASSERT_TRUE(rename(app, path(QStringLiteral("Apps/a/b/c/Work.app"))));
    // Three folders down from Apps is too deep, whereas the move to Apps/Office/Tools above, two
    // folders down, is found.
    EXPECT_FALSE(Bookmark::resolve(bookmark));
    // Now the depth is no obstacle, but the folder is not one that is searched.
    ASSERT_TRUE(rename(path(QStringLiteral("Apps/a/b/c/Work.app")), path(QStringLiteral("Elsewhere/Work.app"))));
    EXPECT_FALSE(Bookmark::resolve(bookmark));
    ASSERT_TRUE(Paths::removeRecursively(path(QStringLiteral("Elsewhere"))));
    EXPECT_FALSE(Bookmark::resolve(bookmark));
}

TEST_F(BookmarkTest, TheSearchSurvivesLinkLoops)
{
    const QString app = makeApp(QStringLiteral("Apps/Work.app"));
    const QByteArray bookmark = Bookmark::create(app);
    QDir().mkpath(path(QStringLiteral("Applications")));
    // Each link points back at the folder that holds it, so a search that followed links would go
    // round without end.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Applications")), path(QStringLiteral("Applications/loop"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Apps")), path(QStringLiteral("Apps/up"))));
    // Moved away from its old path, so that resolving has to search the folders with the links in
    // them.
    ASSERT_TRUE(rename(app, path(QStringLiteral("Applications/Work.app"))));
    const auto resolution = Bookmark::resolve(bookmark);
    ASSERT_TRUE(resolution);
    // The path has to be the direct one, with no "loop" part in it.
    EXPECT_EQ(resolution->path, path(QStringLiteral("Applications/Work.app")));
}

TEST_F(BookmarkTest, BytesThatAreNoBookmarkResolveToNothing)
{
    const QString app = makeApp(QStringLiteral("Apps/Work.app"));
    const QByteArray good = Bookmark::create(app);
    // Cut and changed from a good bookmark, so each case has one thing wrong. The first four bytes
    // are the magic and the fifth is the version, which is why the last two cases replace those
    // places.
    const QByteArray cases[] = {
        {},
        QByteArray("garbage"),
        good.first(good.size() - 1),                      // truncated
        good + QByteArray(1, 'x'),                         // trailing bytes
        QByteArray("XXXX") + good.sliced(4),               // wrong magic
        good.first(4) + QByteArray(1, '\x7f') + good.sliced(5), // unknown version
    };
    for (const QByteArray &bytes : cases)
        EXPECT_FALSE(Bookmark::resolve(bytes)) << bytes.toHex().toStdString();
    // An item that does not exist gives empty bytes, which are also the first case above, so
    // storing and resolving them leads to nothing.
    EXPECT_TRUE(Bookmark::create(path(QStringLiteral("missing.app"))).isEmpty());
}

} // namespace
