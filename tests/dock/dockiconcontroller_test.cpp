// SPDX-License-Identifier: GPL-3.0-or-later
#include "dock/dockiconcontroller.h"

#include "bundles/iconrecords.h"
#include "bundles/stackcloner.h"
#include "model/stackstore.h"
#include "platform/applicationbundle.h"
#include "platform/defaults.h"
#include "platform/docktile.h"
#include "platform/icnsfile.h"
#include "platform/mainbundle.h"
#include "support/bundlefixture.h"
#include "support/capturinglog.h"
#include "support/recordingtile.h"
#include "support/testhome.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

/** Tells one version of a file from another: a rewrite makes a new file. */
struct FileVersion {
    // Kept together with the time, because a file system may give a freed inode number to the next
    // file it makes.
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const FileVersion &other) const
    {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileVersion versionOf(const QString &file)
{
    // Zeroed because the result of stat is not looked at: a file that isn't there gives the zero
    // version. The word struct is needed, as stat also names the function.
    struct stat info {};
    ::stat(QFile::encodeName(file).constData(), &info);
    return {info.st_ino, info.st_mtim};
}

void setModified(const QString &path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Gives each test a stack of its own and a tile that records what it is shown. Controllers made in
// one test share that tile, so its count adds up their draws.
class DockIconControllerTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        own = StackCloner::create({QStringLiteral("Work"), StackIdentity::defaultColor});
        // The controller is told no bundle path; it works on the main bundle, which from here on
        // is the new stack. This has to come before a test makes its controller.
        MainBundle::setPathForTesting(own);
    }

    /** An ordinary app whose icon is one flat colour, so that the stack icon shows which
     *  apps it holds and in what order. */
    QString app(const QString &name, QColor color)
    {
        const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/") + name + QStringLiteral(".app")),
                                                   {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.") + name},
                                                    {QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon")}});
        // The icns type ic08 used below is the 256 by 256 picture, so the image has that size.
        QImage image(256, 256, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        BundleFixture::writeFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"), IcnsFile::encode({{"ic08", png}}));
        return bundle;
    }
    QStringList apps(int count)
    {
        // One distinct colour per app, so a swap or a replacement changes the drawn icon. The
        // index is not checked: count may be at most 6.
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta, Qt::cyan};
        QStringList result;
        for (int i = 0; i < count; ++i)
            result.append(app(QStringLiteral("App%1").arg(i), colors[i]));
        return result;
    }
    QString iconFile() const { return own + QStringLiteral("/Contents/Resources/AppIcon.icns"); }
    QString recordedFingerprint() const
    {
        return Defaults(ApplicationBundle::identifier(own)).string(QStringLiteral("iconFingerprint"));
    }

    QString own;
    RecordingTile tile;
};

// The constructor draws the still empty stack, which is the first show; the added app makes the
// second. An extra redraw fails the test too.
TEST_F(DockIconControllerTest, TheTileIsDrawnAtOnceAndOnEveryChange)
{
    StackStore store;
    DockIconController controller(store, tile);
    EXPECT_EQ(tile.shows, 1);
    const QImage empty = tile.image();
    EXPECT_FALSE(empty.isNull());

    store.add(apps(1));
    EXPECT_EQ(tile.shows, 2);
    EXPECT_NE(tile.image(), empty);
}

// Six apps App0 to App5 are made. With App1 deleted the shown four become App0, App2, App3 and
// App4, so App5 is the fifth that is there and stays out of the fingerprint.
TEST_F(DockIconControllerTest, OnlyTheFirstFourAppsThatAreThereCount)
{
    const QStringList six = apps(6);
    StackStore store;
    store.add(six.first(4));
    DockIconController controller(store, tile);
    ASSERT_TRUE(controller.hasPendingIcon());
    controller.writePendingIcon();
    const QImage four = tile.image();
    const QString fingerprint = recordedFingerprint();

    store.add({six[4]});
    EXPECT_EQ(tile.image(), four) << "a fifth app changes nothing";
    EXPECT_FALSE(controller.hasPendingIcon());
    EXPECT_EQ(recordedFingerprint(), fingerprint);

    ASSERT_TRUE(QDir(six[1]).removeRecursively());
    store.refresh();
    EXPECT_NE(tile.image(), four) << "the fifth app moves in for the missing one";
    EXPECT_TRUE(controller.hasPendingIcon());
    store.add({six[5]});
    controller.writePendingIcon();
    EXPECT_TRUE(recordedFingerprint().contains(six[4]));
    EXPECT_FALSE(recordedFingerprint().contains(six[5]));
}

// The fingerprint lists the apps in order, so the same two apps in another order need a new icon.
// Writing first clears the pending state; otherwise the last check would hold without the move.
TEST_F(DockIconControllerTest, ReorderingTheShownAppsRedrawsTheIcon)
{
    StackStore store;
    store.add(apps(2));
    DockIconController controller(store, tile);
    controller.writePendingIcon();
    const QImage before = tile.image();

    store.move(store.entries()[0].id, store.entries()[1].id);
    EXPECT_NE(tile.image(), before);
    EXPECT_TRUE(controller.hasPendingIcon());
}

TEST_F(DockIconControllerTest, SeveralChangesAreWrittenOnceAtQuitForTheLatestState)
{
    const QStringList two = apps(2);
    StackStore store;
    DockIconController controller(store, tile);
    store.add({two[0]});
    store.add({two[1]});
    const FileVersion original = versionOf(iconFile());

    controller.writePendingIcon();
    const FileVersion written = versionOf(iconFile());
    EXPECT_NE(written, original);
    EXPECT_TRUE(recordedFingerprint().contains(two[0]) && recordedFingerprint().contains(two[1]))
        << recordedFingerprint().toStdString();
    // A new icon file inside the bundle breaks its signature, so the write has to sign the bundle
    // again.
    EXPECT_TRUE(StackCloner::isAdHocSigned(own));

    controller.writePendingIcon();
    EXPECT_EQ(versionOf(iconFile()), written) << "nothing was pending any more";

    // Stands for the next start of the stack: it took no part in the write and judges by the
    // recorded fingerprint and the file's stamp.
    DockIconController nextRun(store, tile);
    EXPECT_FALSE(nextRun.hasPendingIcon()) << "fingerprint and stamp are current";
    nextRun.writePendingIcon();
    EXPECT_EQ(versionOf(iconFile()), written);
}

// Two things can outdate a written icon: the icon file's stamp, and the modification time of an
// app in the fingerprint.
TEST_F(DockIconControllerTest, AChangedIconFileOrAppMakesTheIconPendingAgain)
{
    struct Case {
        const char *label;
        std::function<void(StackStore &, const QString &app)> change;
    } cases[] = {
        {"icon file replaced by hand", [this](StackStore &, const QString &) { setModified(iconFile(), 1000000000); }},
        {"app touched", [](StackStore &store, const QString &app) {
             setModified(app, 1000000000);
             store.refresh();
         }},
    };
    const QString mail = apps(1).constFirst();
    for (const Case &c : cases) {
        StackStore store;
        store.add({mail});
        DockIconController controller(store, tile);
        controller.writePendingIcon();
        // A second controller confirms that the write was recorded; without this, the check after
        // the change could pass on an icon still pending from before.
        ASSERT_FALSE(DockIconController(store, tile).hasPendingIcon()) << c.label;

        c.change(store, mail);
        // The changed icon file sends nothing through the store, so follow() is what makes the
        // controller compare again.
        controller.follow();
        EXPECT_TRUE(controller.hasPendingIcon()) << c.label;
    }
}

// A stack's own icon rewrites give its bundle a new date. If that date counted, they would make
// the icon of the stack holding it pending too, so such an entry goes into the fingerprint without
// a time.
TEST_F(DockIconControllerTest, AStackAmongTheAppsCountsByPathAlone)
{
    const QString inner = StackCloner::create({QStringLiteral("Inner"), QStringLiteral("#EF4444")});
    StackStore store;
    store.add({inner});
    DockIconController controller(store, tile);
    controller.writePendingIcon();
    const int shows = tile.shows;

    setModified(inner, 1000000000); // what its own icon rewrites do
    store.refresh();
    EXPECT_EQ(tile.shows, shows + 1);
    EXPECT_FALSE(controller.hasPendingIcon());
}

// The fixture bundle is not ad-hoc signed, so the bundle and its settings stay untouched. The two
// shows are the one at construction and the one for the added app.
TEST_F(DockIconControllerTest, ABundleThatIsNotAdHocSignedOnlyDrawsItsTile)
{
    const QString base = BundleFixture::make(path(QStringLiteral("Applications/Umbel.app")),
                                             {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("der.uzarudi.dazad")}});
    MainBundle::setPathForTesting(base);
    StackStore store;
    DockIconController controller(store, tile);
    EXPECT_FALSE(controller.canRewriteOwnIcon());

    store.add(apps(1));
    EXPECT_EQ(tile.shows, 2);
    controller.writePendingIcon();
    EXPECT_FALSE(QFile::exists(base + QStringLiteral("/Contents/Resources/AppIcon.icns")));
    EXPECT_TRUE(Defaults(QStringLiteral("der.uzarudi.dazad")).dictionary().value(QStringLiteral("iconFingerprint")).isNull());
}

// A skipped write must leave the fingerprint unrecorded as well as the file unchanged. Were the
// fingerprint and stamp recorded anyway, the next controller would take the icon for current and
// not try again.
TEST_F(DockIconControllerTest, AFailedWriteIsLoggedAndTriedAgainAtTheNextQuit)
{
    StackStore store;
    store.add(apps(1));
    DockIconController controller(store, tile);
    const QString codesign = own + QStringLiteral("/Contents/Helpers/codesign");
    ASSERT_TRUE(QFile::rename(codesign, path(QStringLiteral("codesign"))));
    const FileVersion original = versionOf(iconFile());
    CapturingLog log;

    controller.writePendingIcon();

    // Without its signing helper the bundle no longer matches its signature, so nothing is
    // written into it, and the log says so.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Umbel: icon refresh skipped: this stack's bundle no longer "
                                                      "matches its signature")});
    EXPECT_EQ(versionOf(iconFile()), original);
    EXPECT_TRUE(recordedFingerprint().isEmpty());
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("codesign")), codesign));
    EXPECT_TRUE(DockIconController(store, tile).hasPendingIcon());
}

// After stop() nothing is reported as pending, although the icon was not written, and store
// changes no longer reach the tile. follow() catches up with one draw and finds the icon pending
// again.
TEST_F(DockIconControllerTest, StopEndsFollowingUntilFollowResumes)
{
    StackStore store;
    store.add(apps(1));
    DockIconController controller(store, tile);
    ASSERT_TRUE(controller.hasPendingIcon());

    controller.stop();
    EXPECT_FALSE(controller.hasPendingIcon());
    const int shows = tile.shows;
    store.add({app(QStringLiteral("Late"), Qt::black)});
    EXPECT_EQ(tile.shows, shows);
    EXPECT_FALSE(controller.hasPendingIcon());

    controller.follow();
    EXPECT_EQ(tile.shows, shows + 1);
    EXPECT_TRUE(controller.hasPendingIcon());
    // If follow() had added a second connection to the store beside the first, this add would draw
    // twice and give shows + 3.
    store.add({app(QStringLiteral("Later"), Qt::white)});
    EXPECT_EQ(tile.shows, shows + 2) << "one subscription, not two";
}

TEST_F(DockIconControllerTest, RecordsFingerprintAndStampOfABundle)
{
    const QString mail = app(QStringLiteral("Mail"), Qt::red);
    const QString inner = BundleFixture::make(path(QStringLiteral("Apps/Inner.app"))); // identifier of a stack
    Defaults records(QStringLiteral("test.records"));

    // Milliseconds are cut to whole seconds towards zero: 1700000000999 becomes 1700000000, and
    // -1500 becomes -1, where rounding down would give -2. An app without a date gets @0, and the
    // stack gets no time at all.
    IconRecords::recordWritten(own,
                                      {{mail, QDateTime::fromMSecsSinceEpoch(1700000000999, Qt::UTC)},
                                       {path(QStringLiteral("Old.app")), QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC)},
                                       {path(QStringLiteral("Undated.app")), std::nullopt},
                                       {inner, QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC)}},
                                      records);
    EXPECT_EQ(records.string(QStringLiteral("iconFingerprint")),
              QStringLiteral("r2|Work|#5C6AF9|") + mail + QStringLiteral("@1700000000|") + path(QStringLiteral("Old.app"))
                  + QStringLiteral("@-1|") + path(QStringLiteral("Undated.app")) + QStringLiteral("@0|") + inner);
    EXPECT_TRUE(IconRecords::iconIsRecorded(own, records));

    // The new time no longer matches the stamp, though the fingerprint is unchanged. recordStamp()
    // then accepts the file as it now is, without a new write.
    setModified(iconFile(), 1000000000);
    EXPECT_FALSE(IconRecords::iconIsRecorded(own, records));
    IconRecords::recordStamp(own, records);
    EXPECT_TRUE(IconRecords::iconIsRecorded(own, records));

    // Without an icon file there is nothing to stamp, so recordStamp() removes the old stamp
    // instead of leaving it behind.
    ASSERT_TRUE(QFile::remove(iconFile()));
    IconRecords::recordStamp(own, records);
    EXPECT_FALSE(records.contains(QStringLiteral("iconFileStamp")));
    EXPECT_FALSE(IconRecords::iconIsRecorded(own, records));

    Defaults untouched(QStringLiteral("test.untouched"));
    IconRecords::recordWritten(path(QStringLiteral("NoBundle.app")), {}, untouched);
    EXPECT_TRUE(untouched.dictionary().isEmpty());
}

// Needs no fixture: the choice rests on the entries' missing flag and not on the disk.
TEST(DockIconControllerShownEntries, SkipsMissingAppsAndKeepsTheFirstFour)
{
    QList<StackEntry> entries;
    // The fifth value marks entry 1 as missing, so entries 0, 2, 3 and 4 are shown and entry 5
    // falls past the limit of four.
    for (int i = 0; i < 6; ++i)
        entries.append({QUuid::createUuid(), QStringLiteral("/Apps/%1.app").arg(i), QString::number(i), {}, i == 1, {}});
    const QList<StackEntry> shown = DockIconController::shownEntries(entries);
    EXPECT_EQ(shown, (QList<StackEntry>{entries[0], entries[2], entries[3], entries[4]}));
    EXPECT_TRUE(DockIconController::shownEntries({}).isEmpty());
}

} // namespace
