// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/deleteconfirmation.h"
#include "bundles/managerrow.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

// Checks the values behind the stack manager without any window: the row made for a stack, and the
// title, text and choices of the delete confirmation. A row is computed from a StackInfo and three
// sets of paths, for pinned stacks, pending renames and running stacks, and its state depends on
// whether the path below is in each set. The confirmation needs only the name and whether the
// stack is pinned.
const QString work = QStringLiteral("/home/u/Applications/Umbels/Work.app");

// Describes an editable stack without creating anything on disk. The app paths are numbered from
// 0, so they are distinct, and a test that needs the main app sets that flag itself.
StackInfo stack(qsizetype apps, StackLayout layout)
{
    StackInfo info;
    info.path = work;
    info.identity = {QStringLiteral("Work"), QStringLiteral("#336699")};
    for (qsizetype index = 0; index < apps; ++index)
        info.appPaths.append(QStringLiteral("/Apps/%1.app").arg(index));
    info.layout = layout;
    info.canEdit = true;
    return info;
}

TEST(ManagerRow, SubtitleCountsAppsNamesTheLayoutAndTellsWhetherTheDockShowsIt)
{
    // Only a count of one takes the singular; zero reads “0 apps”. Each case uses another layout,
    // so all three names are covered.
    const struct {
        qsizetype apps;
        StackLayout layout;
        bool pinned;
        const char *expected;
    } cases[] = {
        {1, StackLayout::grid, false, "1 app · Grid · not in the Dock"},
        {7, StackLayout::fan, true, "7 apps · Fan · in the Dock"},
        {0, StackLayout::list, false, "0 apps · List · not in the Dock"},
    };
    for (const auto &item : cases) {
        const QSet<QString> pinned = item.pinned ? QSet<QString>{work} : QSet<QString>{};
        // The expected text holds a middle dot, which is not ASCII, so it has to be decoded as
        // UTF-8.
        EXPECT_EQ(ManagerRow::of(stack(item.apps, item.layout), pinned, {}, {}).subtitle,
                  QString::fromUtf8(item.expected));
    }
}

TEST(ManagerRow, TheOpenSlotFollowsRunningThenThePendingRename)
{
    // All four combinations of the two conditions. Running wins: a pending rename changes the slot
    // only while the stack is stopped.
    const struct {
        const char *name;
        bool renamePending;
        bool running;
        ManagerRow::OpenSlot slot;
    } cases[] = {
        {"stopped", false, false, ManagerRow::OpenSlot::launch},
        {"renamed while pinned", true, false, ManagerRow::OpenSlot::openFromDock},
        {"running", false, true, ManagerRow::OpenSlot::nothing},
        {"running after a rename", true, true, ManagerRow::OpenSlot::nothing},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        const QSet<QString> pending = item.renamePending ? QSet<QString>{work} : QSet<QString>{};
        const QSet<QString> running = item.running ? QSet<QString>{work} : QSet<QString>{};
        const ManagerRow row = ManagerRow::of(stack(2, StackLayout::grid), {}, pending, running);
        EXPECT_EQ(row.openSlot, item.slot);
        // The flag follows the running set alone, also when a rename is pending.
        EXPECT_EQ(row.isRunning, item.running);
    }
}

TEST(ManagerRow, TheMainAppIsNeverDeletedAndEditedOnlyWhenItMayBeRewritten)
{
    StackInfo main = stack(0, StackLayout::grid);
    main.isMain = true;
    // Tries both values to show that editing follows the stack's own flag, while deletion stays
    // refused in either case.
    for (const bool canEdit : {false, true}) {
        main.canEdit = canEdit;
        const ManagerRow row = ManagerRow::of(main, {}, {}, {});
        EXPECT_TRUE(row.isMain);
        EXPECT_FALSE(row.canDelete);
        EXPECT_EQ(row.canEdit, canEdit);
    }
    // The same empty stack without the main flag can be deleted, so the refusal above comes from
    // that flag and not from the missing apps.
    const ManagerRow plain = ManagerRow::of(stack(0, StackLayout::grid), {}, {}, {});
    EXPECT_FALSE(plain.isMain);
    EXPECT_TRUE(plain.canDelete);
    EXPECT_EQ(plain.path, work);
    EXPECT_EQ(plain.name, QStringLiteral("Work"));
}

TEST(DeleteConfirmation, APinnedStackOffersToRemoveItsTileAndWarnsOfTheDockRestart)
{
    // Both variants share this text. The pinned one only appends a sentence, with the space that
    // separates it.
    const QString message = QStringLiteral(
        "The stack goes to the Trash; putting it back from the Trash restores it with its list of apps. The apps "
        "themselves are not affected.");
    const DeleteConfirmation loose = DeleteConfirmation::of(QStringLiteral("Work"), false);
    EXPECT_EQ(loose.title, QStringLiteral("Delete “Work”?"));
    EXPECT_EQ(loose.message, message);
    // The flag in a choice tells whether the Dock tile is removed too. An unpinned stack has no
    // tile, so there is a single choice with false. The extra parentheses keep the macro from
    // splitting the list at its commas.
    EXPECT_EQ(loose.choices, (QList<DeleteConfirmation::Choice>{{QStringLiteral("Delete"), false}}));

    const DeleteConfirmation pinned = DeleteConfirmation::of(QStringLiteral("Work"), true);
    EXPECT_EQ(pinned.title, loose.title);
    EXPECT_EQ(pinned.message, message + QStringLiteral(" Removing its Dock icon restarts the Dock for a second."));
    // The order counts, as lists are compared element by element: removing the tile comes first,
    // keeping it second.
    EXPECT_EQ(pinned.choices, (QList<DeleteConfirmation::Choice>{{QStringLiteral("Delete and Remove from Dock"), true},
                                                                 {QStringLiteral("Delete, Keep Dock Icon"), false}}));
}

} // namespace
