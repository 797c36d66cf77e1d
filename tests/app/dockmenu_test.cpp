// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dockmenu.h"

#include "app/dockmenustate.h"
#include "app/dockmenutarget.h"
#include "menudescription.h"
#include "support/capturinglog.h"
#include "support/qtprinters.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Status = LoginItem::Status;

/** Writes down every call, settings included, and answers the settings it was given. */
class RecordingTarget final : public DockMenuTarget {
public:
    // Kept in call order, so a test can check that the hook comes before the action and that the
    // panel is hidden before what follows.
    QStringList calls;
    // Decides what toggling the login item does: enabled turns it off, notRegistered and notFound
    // turn it on, and requiresApproval opens the settings.
    Status status = Status::notRegistered;
    // Starts on, so toggling the labels is expected to record "labels off". The next field starts
    // off and is expected to turn on.
    bool labels = true;
    bool openAllOnLogin = false;

    // The hook that runs first for a known action; "chosen" opens each expected list of calls
    // below.
    void menuActionChosen() override { note("chosen"); }
    void menuClosed() override { note("closed"); }
    void checkForUpdatesByUser() override { note("check for updates"); }
    void openAll() override { note("open all"); }
    void hidePanel() override { note("hide panel"); }
    void quitAll() override { note("quit all"); }
    void showOpenPanel() override { note("open panel"); }
    void newStack() override { note("new stack"); }
    void editStack() override { note("edit stack"); }
    void presentManager() override { note("manager"); }
    void share() override { note("share"); }
    void presentAbout() override { note("about"); }
    // Recorded as the raw text, the same form in which the menu item carries its value.
    void setLayout(StackLayout layout) override { note("layout " + StackLayouts::raw(layout).toStdString()); }
    void setGridColumns(int columns) override { note("columns " + std::to_string(columns)); }
    void setIconSize(IconSize size) override { note("icon size " + IconSizes::raw(size).toStdString()); }
    bool showLabels() const override { return labels; }
    void setShowLabels(bool show) override { note(show ? "labels on" : "labels off"); }
    bool openAllAtLogin() const override { return openAllOnLogin; }
    void setOpenAllAtLogin(bool open) override { note(open ? "open all at login on" : "open all at login off"); }
    // Answered without a note: the getters leave no trace, so the expected lists hold effects
    // alone.
    Status loginStatus() const override { return status; }
    void setLaunchAtLogin(bool launch) override { note(launch ? "launch at login on" : "launch at login off"); }
    void openLoginItemSettings() override { note("login settings"); }

private:
    void note(const std::string &call) { calls.append(QString::fromStdString(call)); }
};

/** Three present apps, none running, the Dock at the bottom, room for twelve in a fan. */
DockMenuState threeApps()
{
    DockMenuState state;
    state.entryCount = 3;
    // Kept equal to the entry count, meaning that no app is missing. Cases that change one count
    // have to decide about the other.
    state.presentEntryCount = 3;
    state.fanLimit = 12;
    return state;
}

QList<MenuItem> menuOf(const DockMenuState &state)
{
    // A missing menu is recorded as a failure and replaced by an empty list, so the caller's
    // comparison fails too instead of reading an empty optional.
    const std::optional<QList<MenuItem>> items = DockMenu::build(state);
    EXPECT_TRUE(items.has_value());
    return items.value_or(QList<MenuItem>());
}

QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList result;
    // The literals hold characters such as "…", so they are decoded as UTF-8.
    for (const char *text : texts)
        result.append(QString::fromUtf8(text));
    return result;
}

// Ends the menu in each top-level case, so the cases list just what comes before it.
const QStringList sharedTail = lines({"-", "Share Umbel…", "About Umbel…"});

} // namespace

// Each case changes the three-app state and lists the resulting titles in order, with "[x]" or "[
// ]" for the check mark and "(disabled)" where it applies.
TEST(DockMenu, TopLevelItemsFollowTheStackTheLoginItemAndTheProcess)
{
    struct Case {
        const char *name;
        std::function<void(DockMenuState &)> change;
        QStringList shown;
    };
    const Case cases[] = {
        {"three apps, none running", [](DockMenuState &) {},
         lines({"Open All", "Add App…", "View", "-", "New Stack…", "Manage Stacks…", "Open at Login [ ]",
                "Open All at Login [ ] (disabled)"})},
        {"empty stack with the login item on",
         [](DockMenuState &s) {
             // With no entries at all, Open All disappears. Open All at Login stays but is
             // disabled, even though the login item is on, and it keeps its check mark.
             s.entryCount = s.presentEntryCount = 0;
             s.loginStatus = Status::enabled;
             s.openAllAtLogin = true;
         },
         lines({"Add App…", "View", "-", "New Stack…", "Manage Stacks…", "Open at Login [x]",
                "Open All at Login [x] (disabled)"})},
        {"every app missing, one of them still running",
         [](DockMenuState &s) {
             // Entries exist but none is present, so Open All is shown disabled instead of being
             // removed. Quit All depends on running apps alone and still appears.
             s.presentEntryCount = 0;
             s.anyRunning = true;
         },
         lines({"Open All (disabled)", "Quit All", "Add App…", "View", "-", "New Stack…", "Manage Stacks…",
                "Open at Login [ ]", "Open All at Login [ ] (disabled)"})},
        {"an editable stack with an update on offer and its login item on",
         [](DockMenuState &s) {
             // Each of these settings adds something: a running app brings Quit All, canEditSelf
             // brings Edit Stack, and the version brings the update item with its own separator on
             // top. The enabled login item together with present apps makes Open All at Login
             // available.
             s.anyRunning = true;
             s.canEditSelf = true;
             s.updateVersion = QStringLiteral("2.1");
             s.loginStatus = Status::enabled;
         },
         lines({"Update to Umbel 2.1…", "-", "Open All", "Quit All", "Add App…", "View", "-", "New Stack…",
                "Edit Stack…", "Manage Stacks…", "Open at Login [x]", "Open All at Login [ ]"})},
        {"a login item waiting for approval", [](DockMenuState &s) { s.loginStatus = Status::requiresApproval; },
         lines({"Open All", "Add App…", "View", "-", "New Stack…", "Manage Stacks…",
                "Open at Login (allow in System Settings…) [ ]", "Open All at Login [ ] (disabled)"})},
        {"a login item of the bundle's old path", [](DockMenuState &s) { s.loginStatus = Status::notFound; },
         lines({"Open All", "Add App…", "View", "-", "New Stack…", "Manage Stacks…", "Open at Login [ ]",
                "Open All at Login [ ] (disabled)"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DockMenuState state = threeApps();
        c.change(state);
        EXPECT_EQ(describe(menuOf(state)), c.shown + sharedTail);
    }
}

// The dock's edge is checked before the number of apps, so 13 apps on the right give the dock as
// the reason. The limit is inclusive: 12 apps can fan, 13 cannot. An empty stack leaves Fan
// available even on the left. The check mark follows the stored layout, whether or not Fan is
// disabled.
TEST(DockMenu, FanSaysWhyItCannotBeChosenAndKeepsItsCheckMark)
{
    struct Case {
        DockEdge edge;
        qsizetype entries;
        StackLayout layout;
        const char *fan;
    };
    const Case cases[] = {
        {DockEdge::bottom, 3, StackLayout::fan, "Fan [x]"},
        {DockEdge::left, 3, StackLayout::fan, "Fan (Dock at the Bottom Only) [x] (disabled)"},
        {DockEdge::right, 3, StackLayout::grid, "Fan (Dock at the Bottom Only) [ ] (disabled)"},
        {DockEdge::left, 0, StackLayout::fan, "Fan [x]"},
        {DockEdge::bottom, 12, StackLayout::grid, "Fan [ ]"},
        {DockEdge::bottom, 13, StackLayout::fan, "Fan (Up to 12 Apps) [x] (disabled)"},
        {DockEdge::right, 13, StackLayout::grid, "Fan (Dock at the Bottom Only) [ ] (disabled)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fan);
        DockMenuState state = threeApps();
        state.dockEdge = c.edge;
        state.entryCount = state.presentEntryCount = c.entries;
        state.layout = c.layout;
        const std::optional<MenuItem> layouts = itemAt(menuOf(state), {QStringLiteral("View"), QStringLiteral("Layout")});
        ASSERT_TRUE(layouts.has_value());
        // Fatal, because the lines below index the second child directly.
        ASSERT_EQ(layouts->children.size(), 3);
        EXPECT_EQ(describe({layouts->children[1]}), QStringList{QString::fromUtf8(c.fan)});
        // The title changes with the reason, but the value must stay "fan" for the action to
        // understand it.
        EXPECT_EQ(layouts->children[1].value, QVariant(QStringLiteral("fan")));
    }
}

TEST(DockMenu, ViewEnablesGridSettingsOnlyForAGridInEffectAndShowsTheStoredValues)
{
    for (StackLayout effective : StackLayouts::all) {
        SCOPED_TRACE(StackLayouts::raw(effective).toStdString());
        DockMenuState state = threeApps();
        // The stored layout is List in each round while the effective one varies. The check mark
        // must stay on List, and the grid settings must follow the effective layout.
        state.layout = StackLayout::list;
        state.effectiveLayout = effective;
        state.gridColumns = 4;
        state.iconSize = IconSize::large;
        const QList<MenuItem> menu = menuOf(state);
        const std::optional<MenuItem> view = itemAt(menu, {QStringLiteral("View")});
        ASSERT_TRUE(view.has_value());
        // Grid Columns and Show Labels are enabled when the effective layout is a grid; Layout and
        // Icon Size are never disabled here.
        const char *off = effective == StackLayout::grid ? "" : " (disabled)";
        EXPECT_EQ(describe(view->children),
                  (QStringList{QStringLiteral("Layout"), QStringLiteral("Grid Columns") + QString::fromUtf8(off),
                               QStringLiteral("Icon Size"), QStringLiteral("Show Labels [x]") + QString::fromUtf8(off)}));

        const auto childrenOf = [&menu](const char *submenu) {
            // A submenu that is not found becomes an item without children, so the comparison
            // fails rather than the access.
            return itemAt(menu, {QStringLiteral("View"), QString::fromUtf8(submenu)}).value_or(MenuItem()).children;
        };
        EXPECT_EQ(describe(childrenOf("Layout")), lines({"Grid [ ]", "Fan [ ]", "List [x]"}));
        // The choices run from 2 to 5, the same range to which the column action limits its
        // values.
        EXPECT_EQ(describe(childrenOf("Grid Columns")), lines({"2 [ ]", "3 [ ]", "4 [x]", "5 [ ]"}));
        EXPECT_EQ(describe(childrenOf("Icon Size")), lines({"Small [ ]", "Medium [ ]", "Large [x]"}));
    }
}

TEST(DockMenu, AFrozenBundleHasNoMenu)
{
    DockMenuState state = threeApps();
    state.bundleFrozen = true;
    // The result is no menu at all, which differs from a menu with an empty list.
    EXPECT_FALSE(DockMenu::build(state).has_value());
}

// Performs each action with good and bad values and compares the full list of calls. A known
// action returns true and runs the hook even when its value is refused; then "chosen" is the only
// call. Layout and size names must match exactly, so "Fan" is refused.
TEST(DockMenu, ActionsDoWhatTheyNameAfterTheHook)
{
    namespace A = DockMenu::Actions;
    struct Case {
        const QString &action;
        QVariant value;
        // Matters to toggleLogin alone; the other rows pass enabled.
        Status status;
        QStringList calls;
    };
    const auto text = [](const char *value) { return QVariant(QString::fromUtf8(value)); };
    // Whole numbers for the columns are limited to 2 through 5: 1 becomes 2 and 9 becomes 5. The
    // two huge values do not fit an int, so limiting must happen before narrowing, or they could
    // wrap to a wrong count. The second exceeds even a signed 64-bit integer, yet must give 5 and
    // not 2. Text, fractions and a missing value are refused, not converted.
    const Case cases[] = {
        {A::update, {}, Status::enabled, lines({"chosen", "check for updates"})},
        {A::openAll, {}, Status::enabled, lines({"chosen", "open all"})},
        {A::quitAll, {}, Status::enabled, lines({"chosen", "hide panel", "quit all"})},
        {A::add, {}, Status::enabled, lines({"chosen", "open panel"})},
        {A::setLayout, text("fan"), Status::enabled, lines({"chosen", "layout fan"})},
        {A::setLayout, text("Fan"), Status::enabled, lines({"chosen"})},
        {A::setLayout, text("diagonal"), Status::enabled, lines({"chosen"})},
        {A::setLayout, 1, Status::enabled, lines({"chosen"})},
        {A::setColumns, 4, Status::enabled, lines({"chosen", "columns 4"})},
        {A::setColumns, 1, Status::enabled, lines({"chosen", "columns 2"})},
        {A::setColumns, 9, Status::enabled, lines({"chosen", "columns 5"})},
        {A::setColumns, qlonglong(-4'000'000'000), Status::enabled, lines({"chosen", "columns 2"})},
        {A::setColumns, qulonglong(18'000'000'000'000'000'000u), Status::enabled, lines({"chosen", "columns 5"})},
        {A::setColumns, text("4"), Status::enabled, lines({"chosen"})},
        {A::setColumns, 3.5, Status::enabled, lines({"chosen"})},
        {A::setColumns, {}, Status::enabled, lines({"chosen"})},
        {A::setIconSize, text("small"), Status::enabled, lines({"chosen", "icon size small"})},
        {A::setIconSize, text("huge"), Status::enabled, lines({"chosen"})},
        {A::toggleLabels, {}, Status::enabled, lines({"chosen", "labels off"})},
        {A::newStack, {}, Status::enabled, lines({"chosen", "new stack"})},
        {A::editStack, {}, Status::enabled, lines({"chosen", "edit stack"})},
        {A::manageStacks, {}, Status::enabled, lines({"chosen", "hide panel", "manager"})},
        {A::toggleLogin, {}, Status::enabled, lines({"chosen", "launch at login off"})},
        {A::toggleLogin, {}, Status::notRegistered, lines({"chosen", "launch at login on"})},
        {A::toggleLogin, {}, Status::notFound, lines({"chosen", "launch at login on"})},
        {A::toggleLogin, {}, Status::requiresApproval, lines({"chosen", "login settings"})},
        {A::toggleOpenAllAtLogin, {}, Status::enabled, lines({"chosen", "open all at login on"})},
        {A::share, {}, Status::enabled, lines({"chosen", "share"})},
        {A::about, {}, Status::enabled, lines({"chosen", "hide panel", "about"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action.toStdString() + " " + c.value.toString().toStdString());
        // A new target for each case, so calls from an earlier row cannot leak into the
        // comparison.
        RecordingTarget target;
        target.status = c.status;
        EXPECT_TRUE(DockMenu::perform(c.action, c.value, target));
        EXPECT_EQ(target.calls, c.calls);
    }
}

// An unknown or empty name returns false before the hook runs, so a caller can tell it from a
// known action with a refused value.
TEST(DockMenu, AnUnknownActionDoesNothingAtAll)
{
    RecordingTarget target;
    EXPECT_FALSE(DockMenu::perform(QStringLiteral("explode"), {}, target));
    EXPECT_FALSE(DockMenu::perform(QString(), {}, target));
    EXPECT_TRUE(target.calls.isEmpty());
}

TEST(DockMenu, EveryItemCarriesAnActionAndAValueThatWork)
{
    DockMenuState state = threeApps();
    // These three settings bring out the optional items Quit All, Edit Stack and the update,
    // without which the final set would be incomplete.
    state.anyRunning = true;
    state.canEditSelf = true;
    state.updateVersion = QStringLiteral("2.1");
    QSet<QString> seen;
    // A std::function because the lambda has to call itself for submenus.
    const std::function<void(const QList<MenuItem> &)> visit = [&](const QList<MenuItem> &items) {
        for (const MenuItem &item : items) {
            // Children come before the action check: a submenu has no action of its own, and the
            // continue below would otherwise skip what it contains.
            visit(item.children);
            if (item.action.isEmpty())
                continue;
            SCOPED_TRACE(item.title.toStdString());
            seen.insert(item.action);
            RecordingTarget target;
            EXPECT_TRUE(DockMenu::perform(item.action, item.value, target));
            // The hook accounts for one call, so a second one proves that the action accepted the
            // value its item carries.
            EXPECT_GE(target.calls.size(), 2) << "the item's value did nothing";
        }
    };
    visit(menuOf(state));
    namespace A = DockMenu::Actions;
    // Compared as a set, since the choices of one submenu share an action. It fails when an action
    // listed here has no item, and when an item brings one that is not listed.
    EXPECT_EQ(seen, (QSet<QString>{A::update, A::openAll, A::quitAll, A::add, A::setLayout, A::setColumns,
                                   A::setIconSize, A::toggleLabels, A::newStack, A::editStack, A::manageStacks,
                                   A::toggleLogin, A::toggleOpenAllAtLogin, A::share, A::about}));
}

TEST(DockMenu, ClosingLogsAndLetsTheFollowerGoAhead)
{
    // Created before the call so that the line logged by closed() is caught.
    CapturingLog log;
    RecordingTarget target;
    DockMenu::closed(target);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Umbel: dock menu closed (menuDidClose delivered)")});
    // Closing runs its own callback and not the one for a chosen action.
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("closed")});
}
