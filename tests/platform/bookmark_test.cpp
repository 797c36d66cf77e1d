// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bookmark.h"

#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class BookmarkTest : public TestHome {
protected:
    QString makeApp(const QString &relative)
    {
        return BundleFixture::make(path(relative));
    }
    static bool rename(const QString &from, const QString &to)
    {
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
        ASSERT_TRUE(rename(from, to)) << c.to;
        const auto resolution = Bookmark::resolve(bookmark);
        ASSERT_TRUE(resolution) << c.to;
        EXPECT_EQ(resolution->path, to);
        EXPECT_TRUE(resolution->stale) << c.to;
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
    EXPECT_TRUE(resolution->stale);
}

TEST_F(BookmarkTest, NothingWhenTheItemIsGoneOrOutOfReach)
{
    const QString app = makeApp(QStringLiteral("Apps/Work.app"));
    const QByteArray bookmark = Bookmark::create(app);
    // Deeper than the search goes, and moved out of every folder it looks in.
    ASSERT_TRUE(rename(app, path(QStringLiteral("Apps/a/b/c/Work.app"))));
    EXPECT_FALSE(Bookmark::resolve(bookmark));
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
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Applications")), path(QStringLiteral("Applications/loop"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Apps")), path(QStringLiteral("Apps/up"))));
    ASSERT_TRUE(rename(app, path(QStringLiteral("Applications/Work.app"))));
    const auto resolution = Bookmark::resolve(bookmark);
    ASSERT_TRUE(resolution);
    EXPECT_EQ(resolution->path, path(QStringLiteral("Applications/Work.app")));
}

TEST_F(BookmarkTest, BytesThatAreNoBookmarkResolveToNothing)
{
    const QString app = makeApp(QStringLiteral("Apps/Work.app"));
    const QByteArray good = Bookmark::create(app);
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
    EXPECT_TRUE(Bookmark::create(path(QStringLiteral("missing.app"))).isEmpty());
}

} // namespace
