// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trashmover.h"

#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/desktoptrash.h"
#include "support/testhome.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Moves bundles and links to the trash with TrashMover::moveToTrash, then checks the returned
// path, what is left at the old place and the records kept for restoring. makeBundle() puts a
// marker into the executable and markerIn() reads it back wherever the bundle ended up, which
// tells equal-named copies apart. DesktopTrash gives an independent view of the records, and
// expectToolAgrees() compares them with the desktop tool's own list if that tool works here.
class TrashMoverTest : public TestHome {
protected:
    /** A bundle whose executable holds `marker`, so each copy can be told apart. */
    QString makeBundle(const QString &relative, const QByteArray &marker)
    {
        return BundleFixture::make(path(relative), {}, marker);
    }
    static QByteArray markerIn(const QString &bundle)
    {
        return BundleFixture::readFile(bundle + QStringLiteral("/Contents/MacOS/Umbel"));
    }
    /** Compares the records with the desktop tool's list where the tool can read the Trash. */
    static void expectToolAgrees()
    {
        if (DesktopTrash::toolWorks()) {
            EXPECT_EQ(DesktopTrash::toolList(), DesktopTrash::records());
        }
    }
};

TEST_F(TrashMoverTest, BundleLiesInTheHomeTrashWithItsRecordAndComesBackWhole)
{
    const QString bundle = makeBundle(QStringLiteral("Applications/Umbels/Work.app"), "work");

    const QString trashed = TrashMover::moveToTrash(bundle);

    EXPECT_EQ(trashed, DesktopTrash::folder() + QStringLiteral("/files/Work.app"));
    EXPECT_FALSE(Paths::exists(bundle));
    EXPECT_EQ(markerIn(trashed), "work");
    // A record pairs the name inside the trash with the full original path; restore() below needs
    // both to put the bundle back.
    const QList<DesktopTrash::Item> expected{{QStringLiteral("Work.app"), bundle}};
    EXPECT_EQ(DesktopTrash::records(), expected);
    expectToolAgrees();

    ASSERT_TRUE(DesktopTrash::restore(expected.first()));
    EXPECT_EQ(markerIn(bundle), "work");
    // The marker proves just the executable; this shows that the rest of the bundle came along.
    EXPECT_TRUE(QFileInfo(bundle + QStringLiteral("/Contents/Info.plist")).isFile());
    EXPECT_TRUE(DesktopTrash::records().isEmpty());
}

TEST_F(TrashMoverTest, SecondItemOfTheSameNameIsFoundUnderItsOwnName)
{
    const QString bundle = path(QStringLiteral("Applications/Umbels/Work.app"));
    makeBundle(QStringLiteral("Applications/Umbels/Work.app"), "first");
    const QString first = TrashMover::moveToTrash(bundle);
    // The first move emptied the path, so a second bundle can be made in the same place.
    makeBundle(QStringLiteral("Applications/Umbels/Work.app"), "second");
    const QString second = TrashMover::moveToTrash(bundle);

    // The second must get another name in the trash, or it would replace the first. Both records
    // still give the same original path.
    EXPECT_NE(first, second);
    EXPECT_EQ(Paths::parent(second), DesktopTrash::folder() + QStringLiteral("/files"));
    EXPECT_EQ(markerIn(first), "first");
    EXPECT_EQ(markerIn(second), "second");
    const auto records = DesktopTrash::records();
    ASSERT_EQ(records.size(), 2);
    for (const auto &record : records)
        EXPECT_EQ(record.originalPath, bundle);
    expectToolAgrees();
}

TEST_F(TrashMoverTest, SymbolicLinkGoesItselfAndItsTargetStays)
{
    const QString target = makeBundle(QStringLiteral("Applications/Umbel.app"), "base");
    const QString link = path(QStringLiteral("Applications/Umbels/Link.app"));
    QDir().mkpath(Paths::parent(link));
    ASSERT_TRUE(QFile::link(target, link));

    const QString trashed = TrashMover::moveToTrash(link);

    // Following the link would have moved the bundle it points to. The trashed item must still be
    // a link, and the target must keep its marker.
    EXPECT_TRUE(Paths::isSymlink(trashed));
    EXPECT_FALSE(Paths::exists(link));
    EXPECT_EQ(markerIn(target), "base");
}

TEST_F(TrashMoverTest, MissingItemFailsWithGLibsMessage)
{
    const QString missing = path(QStringLiteral("Applications/Umbels/Gone.app"));
    try {
        TrashMover::moveToTrash(missing);
        // Reached only when no exception came; without it, a silent success would pass the test.
        ADD_FAILURE() << "trashed nothing without an error";
    } catch (const TrashMover::Failure &failure) {
        EXPECT_TRUE(failure.description().contains(missing)) << failure.description().toStdString();
    }
    // A failed move must not leave a record for an item that is not in the trash.
    EXPECT_TRUE(DesktopTrash::records().isEmpty());
}

TEST_F(TrashMoverTest, FollowsTheHomeWhenTheEnvironmentMoves)
{
    // This move comes before the home changes, so a trash location remembered from it would send
    // the second bundle to the old home.
    TrashMover::moveToTrash(makeBundle(QStringLiteral("One.app"), "one"));
    QTemporaryDir other(QDir::tempPath() + QStringLiteral("/umbel-test-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    useTestHome(other.path());
    const QString bundle = BundleFixture::make(other.path() + QStringLiteral("/Two.app"), {}, "two");

    const QString trashed = TrashMover::moveToTrash(bundle);

    EXPECT_EQ(trashed, other.path() + QStringLiteral("/.local/share/Trash/files/Two.app"));
    EXPECT_EQ(markerIn(trashed), "two");
    // Looks in the first home's trash, where the bundle would lie if the change had been missed.
    EXPECT_FALSE(Paths::exists(path(QStringLiteral(".local/share/Trash/files/Two.app"))));
}

} // namespace
