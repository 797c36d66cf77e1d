// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appcommands.h"

#include "app/appcommandtarget.h"
#include "app/dockmenu.h"
#include "menudescription.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

// Checks how the app's commands are listed and carried out, using a target that only records. Each
// command received adds a word to calls, so comparing one list shows which commands arrived and in
// what order, while checkAllowed sets the answer about update checks. The tests take the menu from
// AppCommands::items and send action ids through AppCommands::perform.
class RecordingTarget final : public AppCommandTarget {
public:
    QStringList calls;
    bool checkAllowed = true;

    void showAbout() override { calls.append(QStringLiteral("about")); }
    bool canCheckForUpdates() const override { return checkAllowed; }
    void checkForUpdates() override { calls.append(QStringLiteral("check")); }
    void hide() override { calls.append(QStringLiteral("hide")); }
    void quit() override { calls.append(QStringLiteral("quit")); }
};

} // namespace

TEST(AppCommands, CheckForUpdatesIsEnabledAndPerformedOnlyWhenTheTargetAllows)
{
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        RecordingTarget target;
        target.checkAllowed = allowed;
        const QList<MenuItem> items = AppCommands::items(target);
        EXPECT_EQ(describe(items),
                  (QStringList{QStringLiteral("About Umbel…"),
                               allowed ? QStringLiteral("Check for Updates…") : QStringLiteral("Check for Updates… (disabled)"),
                               QStringLiteral("-"), QStringLiteral("Hide Umbel"), QStringLiteral("-"),
                               QStringLiteral("Quit Umbel")}));
        // True even when checking is not allowed: the result says that the id is a known command,
        // not that something was done. The empty list of calls below shows that the target was
        // left alone.
        EXPECT_TRUE(AppCommands::perform(AppCommands::Actions::checkForUpdates, target));
        EXPECT_EQ(target.calls, allowed ? QStringList{QStringLiteral("check")} : QStringList());
    }
}

TEST(AppCommands, EachCommandReachesItsTargetWithTheUsualShortcuts)
{
    RecordingTarget target;
    QStringList shortcuts;
    for (const MenuItem &item : AppCommands::items(target)) {
        // Separators carry no command and would fail the check below.
        if (item.separator)
            continue;
        EXPECT_TRUE(AppCommands::perform(item.action, target)) << item.title.toStdString();
        // Commands without a shortcut add an empty string, so the list keeps one entry per
        // command, in menu order.
        shortcuts.append(item.shortcut.toString(QKeySequence::PortableText));
    }
    EXPECT_EQ(target.calls, (QStringList{QStringLiteral("about"), QStringLiteral("check"), QStringLiteral("hide"),
                                         QStringLiteral("quit")}));
    EXPECT_EQ(shortcuts, (QStringList{QString(), QString(), QStringLiteral("Ctrl+H"), QStringLiteral("Ctrl+Q")}));
}

TEST(AppCommands, IdsOfOtherMenusAreNotCommands)
{
    RecordingTarget target;
    // The Dock menu has an about action too, but its id belongs to that menu: it must be refused
    // here and not open the about window.
    EXPECT_FALSE(AppCommands::perform(DockMenu::Actions::about, target));
    EXPECT_FALSE(AppCommands::perform(QStringLiteral("app-explode"), target));
    EXPECT_TRUE(target.calls.isEmpty());
}
