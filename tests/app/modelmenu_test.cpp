// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/modelmenu.h"

#include "app/dockmenu.h"
#include "app/dockmenustate.h"
#include "support/qtprinters.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Far beyond what an offscreen menu needs, so a slow machine does not fail the test.
constexpr int patienceMs = 10000;

// Lists one level of the menu; submenus appear by their title only. Separators get "-" because
// their own text would not tell them apart from an untitled item.
QStringList texts(const QMenu &menu)
{
    QStringList result;
    for (const QAction *action : menu.actions())
        result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

// The first action with exactly this text, or null when there is none, so callers check the result
// before they use it. It does not look into submenus.
QAction *actionNamed(const QMenu &menu, const QString &text)
{
    const QList<QAction *> actions = menu.actions();
    const auto found = std::find_if(actions.cbegin(), actions.cend(),
                                    [&text](const QAction *action) { return action->text() == text; });
    return found == actions.cend() ? nullptr : *found;
}

// Collects what the menus ask for in `performed`, so that a test can compare both the actions and
// their order.
class ModelMenuTest : public ::testing::Test {
protected:
    // The value is added only when there is one: choosing four columns records "set-columns 4",
    // toggling the login item just "toggle-login". The callback holds the fixture, not a copy of
    // the list, so it must not outlive the test.
    ModelMenu::Perform recorder()
    {
        return [this](const QString &action, const QVariant &value) {
            performed.append(value.isValid() ? action + QStringLiteral(" ") + value.toString() : action);
        };
    }

    QStringList performed;
};

} // namespace

TEST_F(ModelMenuTest, ShowsTheDockMenuWithSubmenusChecksAndDisabledItemsAndPerformsWhatIsChosen)
{
    DockMenuState state;
    state.entryCount = state.presentEntryCount = 2;
    state.effectiveLayout = StackLayout::list;
    state.gridColumns = 4;
    state.loginStatus = LoginItem::Status::enabled;
    // The state is captured by reference and read when the menu is built. build() may give no menu
    // at all, which becomes an empty list here.
    ModelMenu menu([&state] { return DockMenu::build(state).value_or(QList<MenuItem>()); }, recorder());
    // Fills the menu without showing it, so the actions can be examined and triggered with no
    // window on screen.
    menu.rebuild();

    EXPECT_EQ(texts(menu),
              (QStringList{QStringLiteral("Open All"), QStringLiteral("Add App…"), QStringLiteral("View"),
                           QStringLiteral("-"), QStringLiteral("New Stack…"), QStringLiteral("Manage Stacks…"),
                           QStringLiteral("Open at Login"), QStringLiteral("Open All at Login"), QStringLiteral("-"),
                           QStringLiteral("Share Umbel…"), QStringLiteral("About Umbel…")}));
    QAction *login = actionNamed(menu, QStringLiteral("Open at Login"));
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isCheckable() && login->isChecked());
    QAction *view = actionNamed(menu, QStringLiteral("View"));
    ASSERT_TRUE(view && view->menu());
    QAction *columns = actionNamed(*view->menu(), QStringLiteral("Grid Columns"));
    ASSERT_TRUE(columns && columns->menu());
    // The layout in effect is the list, so the column choice is disabled as a whole. Its submenu
    // is filled all the same, and the items in it keep their own enabled state and check mark.
    EXPECT_FALSE(columns->isEnabled());
    QAction *four = actionNamed(*columns->menu(), QStringLiteral("4"));
    ASSERT_NE(four, nullptr);
    EXPECT_TRUE(four->isCheckable() && four->isChecked() && four->isEnabled());
    EXPECT_FALSE(actionNamed(*columns->menu(), QStringLiteral("3"))->isChecked());

    QAction *layouts = actionNamed(*view->menu(), QStringLiteral("Layout"));
    ASSERT_TRUE(layouts && layouts->menu());
    // trigger() acts as a click would, without opening the menu. "4" can be triggered although the
    // item that leads to its submenu is disabled.
    actionNamed(*layouts->menu(), QStringLiteral("List"))->trigger();
    four->trigger();
    login->trigger();
    EXPECT_EQ(performed, (QStringList{QStringLiteral("set-layout list"), QStringLiteral("set-columns 4"),
                                      QStringLiteral("toggle-login")}));
}

TEST_F(ModelMenuTest, IsMadeAnewEachTimeItShows)
{
    int shows = 0;
    ModelMenu menu(
        [&shows] {
            // The number in the title shows which call made the items. If one show asked for them
            // twice, the first round would already read "Show 2".
            ++shows;
            return QList<MenuItem>{MenuItems::command(QStringLiteral("Show %1").arg(shows), QStringLiteral("a")),
                                   MenuItems::submenu(QStringLiteral("More"), {MenuItems::command(QStringLiteral("B"), {})})};
        },
        recorder());
    for (int round = 1; round <= 2; ++round) {
        // popup() returns at once, so the test has to wait for the menu to be visible.
        menu.popup(QPoint(100, 100));
        ASSERT_TRUE(QTest::qWaitFor([&menu] { return menu.isVisible(); }, patienceMs));
        EXPECT_EQ(texts(menu), (QStringList{QStringLiteral("Show %1").arg(round), QStringLiteral("More")}));
        // The search goes through all descendants, and each build makes a single submenu, "More".
        // A count of 2 in the second round would mean that the first one still hangs on the menu.
        EXPECT_EQ(menu.findChildren<QMenu *>().size(), 1) << "the last show's submenu is left over";
        menu.close();
    }
}

TEST_F(ModelMenuTest, TheChosenItemActsBeforeTheMenuCountsAsClosed)
{
    struct Case {
        const char *name;
        Qt::Key key;
        QStringList events;
    };
    const Case cases[] = {
        {"chosen", Qt::Key_Return, {QStringLiteral("a"), QStringLiteral("closed")}},
        {"dismissed", Qt::Key_Escape, {QStringLiteral("closed")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        performed.clear();
        // On the heap because the test deletes it while the effects of the key press may still be
        // outstanding.
        auto *menu = new ModelMenu([] { return QList<MenuItem>{MenuItems::command(QStringLiteral("A"), QStringLiteral("a"))}; },
                                   recorder());
        menu->setOnClosed([this] { performed.append(QStringLiteral("closed")); });
        menu->popup(QPoint(100, 100));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, patienceMs));
        // A menu just opened has no current item. Down moves to "A", so that Return has something
        // to choose; Escape must then leave it unchosen.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, c.key);
        // Whoever opened the menu may delete it as soon as it is gone.
        delete menu;
        // The closed callback may run only after the menu is deleted, so the wait watches the
        // fixture's list and does not touch the menu.
        EXPECT_TRUE(QTest::qWaitFor([this] { return performed.contains(QStringLiteral("closed")); }, patienceMs));
        // Comparing the whole list checks the order too: "a" has to come before "closed", and
        // after Escape "closed" stands alone.
        EXPECT_EQ(performed, c.events);
    }
}
