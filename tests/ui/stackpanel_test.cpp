// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelfixture.h"

#include "platform/fileicons.h"
#include "platform/paths.h"
#include "platform/runningapplicationsobserver.h"
#include "sampleapps.h"
#include "support/childprocess.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Far beyond the one-second scan of running apps, so a slow machine does not fail the test.
constexpr int patienceMs = 10000;

class StackPanelTest : public PanelFixture {
protected:
    void open(int count)
    {
        makePanel(count);
        panel->show(QPointF(400, 10));
        QCoreApplication::processEvents();
    }
    void key(Qt::Key key) { QTest::keyClick(panel.get(), key); }
    /** The context menu that a right click on the item opens: its entries, "-" for a separator. */
    QStringList menuAt(qsizetype index)
    {
        StackView &view = panel->view();
        const QPoint point = centreOf(index);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.mapToGlobal(point));
        QApplication::sendEvent(&view, &event);
        QMenu *menu = view.findChild<QMenu *>();
        if (!menu)
            return {};
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        menu->close();
        QCoreApplication::processEvents();
        return texts;
    }
};

TEST_F(StackPanelTest, APressReleasedWithinFourPointsOpensTheAppFurtherStartsADrag)
{
    struct Case {
        int jitter;
        bool opens;
    };
    for (const Case &c : {Case{0, true}, Case{3, true}, Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.jitter);
        open(3);
        const QPoint start = centreOf(1);
        press(start);
        moveTo(start + QPoint(c.jitter, 0));
        EXPECT_EQ(panel->view().dragging().has_value(), !c.opens);
        release(start + QPoint(c.jitter, 0));
        ASSERT_EQ(launched.size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(launched.front().id, store->entries()[1].id);
        }
        EXPECT_FALSE(panel->view().dragging());
        launched.clear();
    }
}

TEST_F(StackPanelTest, DraggingAcrossThreeItemsReordersLiveAndSavesOnDrop)
{
    open(5);
    store->setGridColumns(5);
    QCoreApplication::processEvents();
    const QList<QUuid> before = order();
    const QStringList storedBefore = storedPaths();
    const QPoint centres[] = {centreOf(0), centreOf(1), centreOf(2), centreOf(3)};

    press(centres[0]);
    moveTo(centres[0] + QPoint(6, 0));
    for (int step = 1; step <= 3; ++step) {
        moveTo(centres[step]);
        ASSERT_EQ(order().indexOf(before[0]), step) << "the dragged app follows the pointer";
        EXPECT_EQ(storedPaths(), storedBefore) << "nothing is saved while dragging";
    }
    release(centres[3]);

    const QList<QUuid> expected{before[1], before[2], before[3], before[0], before[4]};
    EXPECT_EQ(order(), expected);
    QStringList expectedPaths;
    for (const StackEntry &entry : store->entries())
        expectedPaths.append(entry.path);
    EXPECT_EQ(storedPaths(), expectedPaths);
    EXPECT_TRUE(launched.isEmpty());
}

TEST_F(StackPanelTest, ALiveReorderGlidesUnlessMotionIsReduced)
{
    for (const bool reduceMotion : {true, false}) {
        SCOPED_TRACE(reduceMotion);
        setReduceMotion(reduceMotion);
        open(3);
        store->setGridColumns(3);
        QCoreApplication::processEvents();
        const QUuid dragged = store->entries()[0].id;
        const QPoint from = centreOf(0);
        const QPoint to = centreOf(1);

        press(from);
        moveTo(from + QPoint(6, 0));
        moveTo(to);
        ASSERT_EQ(order().indexOf(dragged), 1);
        const auto drawnX = [&] { return panel->view().itemRect(dragged)->center().toPoint().x(); };
        if (reduceMotion) {
            EXPECT_EQ(drawnX(), to.x()) << "the reorder lands at once";
        } else {
            EXPECT_EQ(drawnX(), from.x()) << "the item sets off from where it was";
            // Every step of the glide lies between the old place and the new one.
            bool arrived = false;
            for (int waited = 0; waited < 3000 && !arrived; waited += 10) {
                QTest::qWait(10);
                const int x = drawnX();
                ASSERT_GE(x, from.x());
                ASSERT_LE(x, to.x());
                arrived = x == to.x();
            }
            EXPECT_TRUE(arrived) << "the item reaches its new place";
        }
        release(to);
        EXPECT_EQ(order().indexOf(dragged), 1);
    }
}

TEST_F(StackPanelTest, PressingAnItemAndHoveringAFanIconChangeThemOnlyWhenMotionIsOn)
{
    struct Case {
        const char *name;
        StackLayout layout;
        bool press;
    };
    for (const Case &c : {Case{"press a tile", StackLayout::grid, true}, Case{"hover a fan item", StackLayout::fan, false}}) {
        for (const bool reduceMotion : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (reduceMotion ? ", reduced motion" : ", full motion"));
            setReduceMotion(reduceMotion);
            makePanel(3);
            store->setLayout(c.layout);
            panel->show(QPointF(400, 10));
            QCoreApplication::processEvents();
            const QPoint item = centreOf(0);
            const auto look = [&] { return panel->view().grab().toImage(); };
            if (c.press)
                moveTo(item, Qt::NoButton);
            const QImage before = look();

            if (c.press)
                press(item);
            else
                moveTo(item, Qt::NoButton);
            if (reduceMotion) {
                // Well past every item animation.
                QTest::qWait(400);
                EXPECT_EQ(look(), before) << "nothing scales";
            } else {
                EXPECT_TRUE(QTest::qWaitFor([&] { return look() != before; }, 3000)) << "the item scales";
            }
            if (c.press)
                release(item);
        }
    }
}

TEST_F(StackPanelTest, EscapeDuringADragPutsTheOrderBackAndKeepsThePanelOpen)
{
    open(4);
    const QList<QUuid> before = order();
    press(centreOf(0));
    moveTo(centreOf(0) + QPoint(0, 6));
    moveTo(centreOf(2));
    ASSERT_NE(order(), before);
    key(Qt::Key_Escape);
    EXPECT_EQ(order(), before);
    EXPECT_FALSE(panel->view().dragging());
    EXPECT_TRUE(panel->isVisible());
    release(centreOf(2));
    EXPECT_EQ(order(), before);
    EXPECT_TRUE(launched.isEmpty());
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible()) << "without a drag Escape closes the panel";
}

TEST_F(StackPanelTest, LettingGoAfterDwellingFarOutsideRemovesTheApp)
{
    open(3);
    const QUuid dragged = store->entries()[0].id;
    const QPoint outside(centreOf(0).x(), -200);
    press(centreOf(0));
    moveTo(centreOf(0) + QPoint(6, 0));
    moveTo(outside);
    QTest::qWait(500); // longer than the dwell
    release(outside);
    EXPECT_EQ(store->entries().size(), 2);
    EXPECT_FALSE(order().contains(dragged));
    EXPECT_EQ(storedPaths().size(), 2);
}

TEST_F(StackPanelTest, AMissingAppCannotBeOpenedByClickOrReturn)
{
    makePanel(3);
    ASSERT_TRUE(QDir(store->entries()[1].path).removeRecursively());
    panel->show(QPointF(400, 10));
    ASSERT_TRUE(store->entries()[1].isMissing);
    press(centreOf(1));
    release(centreOf(1));
    EXPECT_TRUE(launched.isEmpty());
    key(Qt::Key_Right); // selects the first
    key(Qt::Key_Right);
    ASSERT_EQ(panel->selection().id(), store->entries()[1].id);
    key(Qt::Key_Return);
    EXPECT_TRUE(launched.isEmpty());
}

TEST_F(StackPanelTest, ReturnOpensTheSelectedApp)
{
    open(4);
    key(Qt::Key_Return);
    EXPECT_TRUE(launched.isEmpty()) << "nothing selected yet";
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    key(Qt::Key_Enter);
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched.front().id, store->entries()[1].id);
}

TEST_F(StackPanelTest, TheContextMenuOffersHideAndQuitOnlyForARunningApp)
{
    const QString sleeper = Paths::canonical(SampleApps::makeSleeper(path(QStringLiteral("Apps/Sleeper.app"))));
    open(1);
    store->add({sleeper});
    ChildProcess child(sleeper + QStringLiteral("/Contents/MacOS/Umbel"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        RunningApplicationsObserver::shared().rescanNow();
        QCoreApplication::processEvents();
        return store->running().contains(sleeper);
    }, patienceMs));

    EXPECT_EQ(menuAt(1), (QStringList{QStringLiteral("Hide"), QStringLiteral("Quit"), QStringLiteral("-"),
                                      QStringLiteral("Remove from Stack")}));
    EXPECT_EQ(menuAt(0), QStringList{QStringLiteral("Remove from Stack")});
}

TEST_F(StackPanelTest, RemoveFromStackInTheMenuRemovesTheApp)
{
    open(2);
    const QUuid first = store->entries()[0].id;
    StackView &view = panel->view();
    const QPoint point = centreOf(0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.mapToGlobal(point));
    QApplication::sendEvent(&view, &event);
    QMenu *menu = view.findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    menu->actions().constLast()->trigger();
    EXPECT_FALSE(order().contains(first));
    EXPECT_EQ(storedPaths().size(), 1);
}

TEST_F(StackPanelTest, EachAppIsAnAccessibleButtonThatOpensIt)
{
    makePanel(2);
    ASSERT_TRUE(QDir(store->entries()[1].path).removeRecursively());
    panel->show(QPointF(400, 10));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&panel->view());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 2);
    QAccessibleInterface *first = list->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(QAccessible::Name), store->entries()[0].name);
    EXPECT_EQ(first->text(QAccessible::Value), QString());
    EXPECT_EQ(first->role(), QAccessible::Button);
    EXPECT_EQ(list->indexOfChild(first), 0);
    EXPECT_EQ(list->child(1)->text(QAccessible::Value), QStringLiteral("Missing"));
    EXPECT_TRUE(list->child(1)->state().disabled);

    QAccessibleActionInterface *actions = first->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QStringLiteral("Remove from Stack")}));
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched.front().id, store->entries()[0].id);
    list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(launched.size(), 1) << "a missing app does not open";
}

TEST_F(StackPanelTest, AHideFollowedByAShowWithinATenthKeepsThePanelOpen)
{
    setReduceMotion(false);
    makePanel(2);
    QList<bool> reports;
    panel->setOnVisibilityChanged([&](bool visible) { reports.append(visible); });
    panel->show(QPointF(400, 10));
    QTest::qWait(250);
    panel->hide();
    QTest::qWait(40);
    panel->show(std::nullopt);
    QTest::qWait(400);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->windowOpacity(), 1.0);
    EXPECT_EQ(reports, (QList<bool>{true, true}));

    panel->hide();
    EXPECT_TRUE(panel->isVisible()) << "fading out";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 3000));
    EXPECT_EQ(reports, (QList<bool>{true, true, false}));
}

TEST_F(StackPanelTest, APressInTheBubbleStripOfAnUnlabelledGridClosesThePanel)
{
    makePanel(3);
    store->setShowLabels(false);
    panel->show(QPointF(400, 10));
    press(QPoint(panel->view().width() / 2, 5));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(launched.isEmpty());
}

TEST_F(StackPanelTest, AnEmptyStackOffersTheOpenDialog)
{
    open(0);
    auto *button = panel->view().findChild<QPushButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    button->click();
    EXPECT_EQ(addRequests, 1);
}

TEST_F(StackPanelTest, OpeningAPanelOfTwoHundredAppsDecodesNoIcon)
{
    makePanel(200);
    const quint64 loads = FileIcons::loadCount();
    panel->show(QPointF(400, 10));
    (void)panel->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(FileIcons::loadCount(), loads);
    EXPECT_LT(panel->height(), 700) << "the grid scrolls instead of growing";
}

} // namespace
