// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/stackmanagermodel.h"

#include "stackcatalogfixture.h"

namespace {

// Runs StackManagerModel against bundles on disk, Dock tiles and a Trash in a test home. A
// deletion takes two steps: requestDelete raises a confirmation, and confirmDelete starts work
// that can go on after the call returns. Tests of a deletion therefore wait on the model's state
// before they look at the disk, the Trash records or the rows. Each test calls shown() before its
// first request, since that fills the rows and starts the watching that closed() ends.
class StackManagerModelTest : public StackCatalogTest {
protected:
    QStringList rowPaths() const
    {
        QStringList paths;
        for (const ManagerRow &row : model.rows())
            paths.append(row.path);
        return paths;
    }
    // Returns a copy, so a result stays usable after the model reads its list again; nullopt means
    // the bundle is not listed.
    std::optional<ManagerRow> row(const QString &bundle) const
    {
        for (const ManagerRow &row : model.rows()) {
            if (row.path == bundle)
                return row;
        }
        return std::nullopt;
    }
    /** Waits until no deletion runs any more. */
    bool idle() const
    {
        // qWaitFor runs the event loop, which lets the deletion make progress, and gives false
        // once patienceMs has passed, so callers must check the result.
        return QTest::qWaitFor([&] { return !model.isBusy(); }, patienceMs);
    }

    // Initialised from the base fixture's catalog, which exists by then because base classes are
    // constructed first.
    StackManagerModel model{catalog};
};

TEST_F(StackManagerModelTest, ConfirmedDeletionTrashesTheStackAndTakesItsTileOut)
{
    const QString work = makeStack(QStringLiteral("Work"));
    const QString other = makeStack(QStringLiteral("Other"));
    pin({tileFor(work, 1), tileFor(other, 2)});
    model.shown();
    ASSERT_TRUE(row(work));
    QSignalSpy confirmation(&model, &StackManagerModel::confirmationChanged);

    model.requestDelete(work);
    ASSERT_TRUE(model.confirmation());
    EXPECT_EQ(*model.confirmation(), DeleteConfirmation::of(QStringLiteral("Work"), true));
    model.confirmDelete(true);

    EXPECT_FALSE(model.confirmation()) << "asked once";
    // One change when the question appears, one when it is answered.
    EXPECT_EQ(confirmation.count(), 2);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(Paths::exists(work));
    EXPECT_EQ(DesktopTrash::records(), (QList<DesktopTrash::Item>{{QStringLiteral("Work.app"), work}}));
    EXPECT_EQ(tiles(), QVariantList{tileFor(other, 2)});
    EXPECT_FALSE(row(work));
    EXPECT_TRUE(row(other));
    EXPECT_FALSE(model.errorText());
    EXPECT_EQ(model.busyText(), QString());
}

TEST_F(StackManagerModelTest, CancelledOrRefusedRequestsDeleteNothing)
{
    const QString work = makeStack(QStringLiteral("Work"));
    model.shown();

    model.requestDelete(work);
    model.cancelDelete();
    EXPECT_FALSE(model.confirmation());
    // Nothing is pending after the cancel, so this confirmation has nothing to act on.
    model.confirmDelete(false);
    for (const QString &refused : {base, path(QStringLiteral("Applications/Umbels/Nowhere.app"))}) {
        model.requestDelete(refused);
        EXPECT_FALSE(model.confirmation()) << refused.toStdString();
    }

    EXPECT_FALSE(model.isBusy());
    EXPECT_TRUE(Paths::exists(work));
    EXPECT_TRUE(Paths::exists(base));
    EXPECT_TRUE(DesktopTrash::records().isEmpty());
}

TEST_F(StackManagerModelTest, AFailedDeletionLeavesItsMessageUntilDismissed)
{
    const QString work = makeStack(QStringLiteral("Work"));
    // Two tiles for one stack: the Dock's preferences cannot say which one to take out.
    pin({tileFor(work, 1), tileFor(work, 1)});
    model.shown();
    QSignalSpy error(&model, &StackManagerModel::errorTextChanged);

    model.requestDelete(work);
    model.confirmDelete(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.errorText().has_value(); }, patienceMs));

    EXPECT_EQ(*model.errorText(),
              QStringLiteral("“Work” is in the Trash, but its Dock icon couldn't be removed. Drag it out of the Dock."));
    // The failure is partial: the bundle has gone to the Trash and is not put back.
    EXPECT_FALSE(Paths::exists(work));
    EXPECT_FALSE(model.isBusy());
    model.dismissError();
    EXPECT_FALSE(model.errorText());
    EXPECT_EQ(error.count(), 2);
}

TEST_F(StackManagerModelTest, WhileADeletionWaitsForTheStackToQuitTheManagerIsBusyAndTakesNoOther)
{
    const QString work = makeStack(QStringLiteral("Work"));
    const QString other = makeStack(QStringLiteral("Other"));
    // Must be in place before the stack starts. The stack then has to be ended by SIGKILL, and the
    // wait before that keeps the deletion running long enough to test the busy state.
    BundleFixture::writeFile(work + QStringLiteral("/Contents/Resources/ignore-sigterm"), {});
    const auto running = start(work);
    model.shown();
    ASSERT_TRUE(row(work)->isRunning);
    QSignalSpy busy(&model, &StackManagerModel::busyChanged);

    model.requestDelete(work);
    model.confirmDelete(false);

    // Read without running the event loop, so busy must already be set when confirmDelete returns.
    EXPECT_TRUE(model.isBusy());
    EXPECT_EQ(model.busyText(), QStringLiteral("Deleting “Work”…"));
    model.requestDelete(other);
    EXPECT_FALSE(model.confirmation()) << "one operation at a time";
    ASSERT_TRUE(idle());
    EXPECT_EQ(signalThatEnded(*running), SIGKILL);
    EXPECT_FALSE(Paths::exists(work));
    EXPECT_TRUE(Paths::exists(other));
    // Busy turns on once and off once; the refused request for Other adds no signal.
    EXPECT_EQ(busy.count(), 2);
    EXPECT_EQ(model.busyText(), QString());
}

TEST_F(StackManagerModelTest, StacksThatVanishOrAppearOnDiskUpdateTheListWhileItShows)
{
    const QString work = makeStack(QStringLiteral("Work"));
    const QString old = makeStack(QStringLiteral("Old"));
    model.shown();
    // Leaves a question open on purpose: when its stack vanishes the model must withdraw it, and a
    // late confirmDelete must start nothing.
    model.requestDelete(old);
    ASSERT_TRUE(model.confirmation());
    QSignalSpy rows(&model, &StackManagerModel::rowsChanged);

    ASSERT_TRUE(Paths::removeRecursively(old));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !row(old); }, patienceMs));
    EXPECT_FALSE(model.confirmation()) << "nothing is left to delete";
    model.confirmDelete(false);
    EXPECT_FALSE(model.isBusy());

    const QString fresh = makeStack(QStringLiteral("Fresh"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return row(fresh).has_value(); }, patienceMs));
    // Another program renames a stack: its app list moves with it.
    storeApps(identifierOf(QStringLiteral("Work")), {path(QStringLiteral("Apps/Mail.app"))});
    ASSERT_TRUE(QDir().rename(work, Paths::join(stacks, QStringLiteral("Job.app"))));
    const QString job = Paths::canonical(Paths::join(stacks, QStringLiteral("Job.app")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return row(job).has_value() && !row(work); }, patienceMs));
    EXPECT_EQ(row(job)->subtitle, QStringLiteral("1 app · Grid · not in the Dock"));
    // At least one change each for the removal, the new stack and the rename. It is a lower bound
    // because one change on disk may be noticed in several steps.
    EXPECT_GE(rows.count(), 3);

    model.closed();
    EXPECT_FALSE(catalog.isObserving());
    const QString unseen = makeStack(QStringLiteral("Unseen"));
    // There is no condition to wait for when nothing should happen, so a fixed 600 ms gives an
    // unwanted update time to arrive.
    QTest::qWait(600);
    EXPECT_FALSE(row(unseen)) << "a closed manager follows nothing";
    model.activated();
    EXPECT_TRUE(row(unseen)) << "becoming active reads the list again";
}

TEST_F(StackManagerModelTest, AStackChangedOnDiskWhileItsDeletionAwaitsConfirmationIsNotDeleted)
{
    const QString work = makeStack(QStringLiteral("Work"));
    model.shown();
    model.requestDelete(work);
    // Another program replaces it before the user confirms; the folder is watched, but the
    // confirmation may come first.
    const QString replacement = BundleFixture::make(path(QStringLiteral("Replacement.app")),
                                                    {{QStringLiteral("CFBundleIdentifier"), identifierOf(QStringLiteral("Work"))}});
    // The replacement has the same path and bundle identifier, so neither can tell the two apart.
    // The old folder goes first because a rename cannot take the place of a non-empty one.
    ASSERT_TRUE(Paths::removeRecursively(work));
    ASSERT_TRUE(QDir().rename(replacement, work));

    model.confirmDelete(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.errorText().has_value(); }, patienceMs));

    EXPECT_EQ(*model.errorText(), changedMeanwhile);
    EXPECT_TRUE(Paths::exists(work));
    EXPECT_TRUE(DesktopTrash::records().isEmpty());
    EXPECT_TRUE(row(work)) << "listed afresh";
}

} // namespace
