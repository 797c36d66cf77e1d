// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelfixture.h"

#include "model/fanlayout.h"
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

#include <optional>

namespace {

// Far beyond the one-second scan of running apps, so a slow machine does not fail the test.
constexpr int patienceMs = 10000;

// Sends mouse, key and menu events to a stack panel and compares the results in three places: the
// live order in the store, the paths that were saved, and the list of launched apps. Tests that
// need a ready panel call open() with a number of apps. Those that must change the store, the
// files or a callback before the first showing call makePanel() and show the panel themselves.
class StackPanelTest : public PanelFixture {
protected:
    /** The context menu that a right click on the item opens: its entries, "-" for a separator. */
    QStringList menuAt(qsizetype index)
    {
        StackView &view = panel->view();
        const QPoint point = centreOf(index);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.mapToGlobal(point));
        // The event is delivered synchronously, so the menu already exists as a child of the view
        // when the call returns. An empty list means that no menu was opened.
        QApplication::sendEvent(&view, &event);
        QMenu *menu = view.findChild<QMenu *>();
        if (!menu)
            return {};
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        // Closed after its texts have been copied, so the popup does not stay open over the rest
        // of the test.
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
    // Four points are still a click and five are a drag, so the values on both sides of the limit
    // are tried.
    for (const Case &c : {Case{0, true}, Case{3, true}, Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.jitter);
        open(3);
        const QPoint start = centreOf(1);
        press(start);
        moveTo(start + QPoint(c.jitter, 0));
        // Checked while the button is still down, because a release ends the drag in either case.
        EXPECT_EQ(panel->view().dragging().has_value(), !c.opens);
        release(start + QPoint(c.jitter, 0));
        ASSERT_EQ(launched.size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(launched.front().id, store->entries()[1].id);
        }
        EXPECT_FALSE(panel->view().dragging());
        // The list of launches is carried from one case to the next, so it is emptied for the
        // count at the top of the next round.
        launched.clear();
    }
}

TEST_F(StackPanelTest, DraggingAcrossThreeItemsReordersLiveAndSavesOnDrop)
{
    open(5);
    // Five columns put all five apps in one row, so the pointer can pass over them in a straight
    // line. The events are processed so that the centres below belong to this layout.
    store->setGridColumns(5);
    QCoreApplication::processEvents();
    const QList<QUuid> before = order();
    const QStringList storedBefore = storedPaths();
    // Taken before the drag starts, because the items move aside during it and centreOf() would
    // then follow them.
    const QPoint centres[] = {centreOf(0), centreOf(1), centreOf(2), centreOf(3)};

    press(centres[0]);
    // Six points are more than the four a click allows, so this move starts the drag before the
    // pointer reaches another item.
    moveTo(centres[0] + QPoint(6, 0));
    for (int step = 1; step <= 3; ++step) {
        moveTo(centres[step]);
        // With apps A to E the order becomes BACDE, then BCADE, then BCDAE: after each step the
        // dragged app's index equals the step.
        ASSERT_EQ(order().indexOf(before[0]), step) << "the dragged app follows the pointer";
        EXPECT_EQ(storedPaths(), storedBefore) << "nothing is saved while dragging";
    }
    release(centres[3]);

    const QList<QUuid> expected{before[1], before[2], before[3], before[0], before[4]};
    EXPECT_EQ(order(), expected);
    QStringList expectedPaths;
    for (const StackEntry &entry : store->entries())
        expectedPaths.append(entry.path);
    // The saved paths are compared with the store's own order, so this shows that the drop wrote
    // the same arrangement that was on screen.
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
        // Items are followed by id, since the index of the dragged app changes during the test.
        const QUuid dragged = store->entries()[0].id;
        const QPoint from = centreOf(0);
        const QPoint to = centreOf(1);

        press(from);
        moveTo(from + QPoint(6, 0));
        moveTo(to);
        // The order in the store changes at once in both modes; reduced motion affects just how
        // the item travels to its place.
        ASSERT_EQ(order().indexOf(dragged), 1);
        // Reads the place where the item is drawn at this moment, which lags behind its index
        // while a glide is under way.
        const auto drawnX = [&] { return panel->view().itemRect(dragged)->center().toPoint().x(); };
        if (reduceMotion) {
            EXPECT_EQ(drawnX(), to.x()) << "the reorder lands at once";
        } else {
            EXPECT_EQ(drawnX(), from.x()) << "the item sets off from where it was";
            // Every step of the glide lies between the old place and the new one.
            bool arrived = false;
            // Samples the position about every 10 ms for up to three seconds. Each sample must lie
            // between the two centres, so an overshoot or a jump backwards fails as well as a
            // glide that never arrives.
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
            // Renders the view to an image, so a change of scale shows up as different pixels
            // without access to the animation itself.
            const auto look = [&] { return panel->view().grab().toImage(); };
            // For the press case the pointer is placed on the item before the first picture, so
            // the effect of hovering is already in it and the press alone can make a difference.
            // In the fan case hovering is the change being tested.
            if (c.press)
                moveTo(item, Qt::NoButton);
            const QImage before = look();

            if (c.press)
                press(item);
            else
                moveTo(item, Qt::NoButton);
            // The two modes need different waits: that nothing changes can be seen only after the
            // animations would have run, while a change may be accepted as soon as it appears.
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
    // The first Escape is used up by the drag: it restores the order and leaves the panel open.
    // The second one, without a drag, closes it.
    key(Qt::Key_Escape);
    EXPECT_EQ(order(), before);
    EXPECT_FALSE(panel->view().dragging());
    EXPECT_TRUE(panel->isVisible());
    // The button is still down after the cancelled drag. Letting go must neither reorder the apps
    // nor count as a click that launches one.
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
    // In the view's coordinates a negative y lies above its top edge, so this point is 200 points
    // outside.
    const QPoint outside(centreOf(0).x(), -200);
    press(centreOf(0));
    moveTo(centreOf(0) + QPoint(6, 0));
    moveTo(outside);
    // Removal needs the pointer to stay outside for a while, so the wait comes between leaving the
    // view and letting go.
    QTest::qWait(500); // longer than the dwell
    release(outside);
    EXPECT_EQ(store->entries().size(), 2);
    EXPECT_FALSE(order().contains(dragged));
    EXPECT_EQ(storedPaths().size(), 2);
}

TEST_F(StackPanelTest, AMissingAppCannotBeOpenedByClickOrReturn)
{
    makePanel(3);
    // The bundle is deleted after the panel is made and before it is shown, so the assertion below
    // also checks that showing it notices missing apps.
    ASSERT_TRUE(QDir(store->entries()[1].path).removeRecursively());
    panel->show(QPointF(400, 10));
    ASSERT_TRUE(store->entries()[1].isMissing);
    press(centreOf(1));
    release(centreOf(1));
    EXPECT_TRUE(launched.isEmpty());
    key(Qt::Key_Right); // selects the first
    key(Qt::Key_Right);
    // A missing app can still be selected with the arrow keys, so Return really is tried on it and
    // not on an empty selection.
    ASSERT_EQ(panel->selection().id(), store->entries()[1].id);
    key(Qt::Key_Return);
    EXPECT_TRUE(launched.isEmpty());
}

TEST_F(StackPanelTest, ReturnOpensTheSelectedApp)
{
    open(4);
    key(Qt::Key_Return);
    EXPECT_TRUE(launched.isEmpty()) << "nothing selected yet";
    // With nothing selected the first arrow key selects the first app, whatever its direction, and
    // Right then moves to the second. Enter is used here, where the earlier key was Return, so
    // both are covered.
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    key(Qt::Key_Enter);
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched.front().id, store->entries()[1].id);
}

TEST_F(StackPanelTest, TheContextMenuOffersHideAndQuitOnlyForARunningApp)
{
    // The path is made canonical so that the store's entry and the path reported for the running
    // process compare equal.
    const QString sleeper = Paths::canonical(SampleApps::makeSleeper(path(QStringLiteral("Apps/Sleeper.app"))));
    open(1);
    store->add({sleeper});
    ChildProcess child(sleeper + QStringLiteral("/Contents/MacOS/Umbel"));
    // Each poll asks for a new scan instead of relying on the timer, since the process may not
    // have been visible to the first one.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        RunningApplicationsObserver::shared().rescanNow();
        QCoreApplication::processEvents();
        return store->running().contains(sleeper);
    }, patienceMs));

    // The sleeper was added after the one sample app, so it has index 1; the app at index 0 is not
    // running and offers just its removal.
    EXPECT_EQ(menuAt(1), (QStringList{QStringLiteral("Hide"), QStringLiteral("Quit"), QStringLiteral("-"),
                                      QStringLiteral("Remove from Stack")}));
    EXPECT_EQ(menuAt(0), QStringList{QStringLiteral("Remove from Stack")});
}

TEST_F(StackPanelTest, TheRunningAppsAreScannedJustAfterTheFirstFrame)
{
    const QString sleeper = Paths::canonical(SampleApps::makeSleeper(path(QStringLiteral("Apps/Sleeper.app"))));
    ChildProcess child(sleeper + QStringLiteral("/Contents/MacOS/Umbel"));
    makePanel(1);
    store->add({sleeper});
    EXPECT_TRUE(store->running().isEmpty()) << "nothing is scanned before the first frame";
    // The optional tells "the callback has not run yet" from "it ran and the app was not listed",
    // which a plain bool could not.
    std::optional<bool> runningAfterFirstFrame;
    // Set before show() so that the first frame is not missed. The state is copied inside the
    // callback, so a later scan cannot make the test pass.
    panel->setOnFirstFrame([&] { runningAfterFirstFrame = store->running().contains(sleeper); });
    panel->show(QPointF(400, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runningAfterFirstFrame.has_value(); }, patienceMs));
    EXPECT_TRUE(*runningAfterFirstFrame);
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
    // The removal is the last entry of the menu. Triggering the action runs it without having to
    // click inside a popup.
    menu->actions().constLast()->trigger();
    EXPECT_FALSE(order().contains(first));
    EXPECT_EQ(storedPaths().size(), 1);
}

TEST_F(StackPanelTest, EachAppIsAnAccessibleButtonThatOpensIt)
{
    makePanel(2);
    // Removed before the panel is shown, so one list holds a present and a missing app side by
    // side.
    ASSERT_TRUE(QDir(store->entries()[1].path).removeRecursively());
    panel->show(QPointF(400, 10));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&panel->view());
    ASSERT_NE(list, nullptr);
    // A missing app keeps its place among the accessible children; it is reported as disabled and
    // not left out.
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
    // The first name is Qt's standard press action, which assistive tools know; the second is the
    // entry from the context menu.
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
    // Motion must be on here, because without it hiding happens at once and there would be no fade
    // to interrupt.
    setReduceMotion(false);
    makePanel(2);
    QList<bool> reports;
    panel->setOnVisibilityChanged([&](bool visible) { reports.append(visible); });
    panel->show(QPointF(400, 10));
    QTest::qWait(250);
    panel->hide();
    // Forty milliseconds fall inside the tenth of a second in which a new show takes back the
    // hide.
    QTest::qWait(40);
    panel->show(std::nullopt);
    // Long enough for a hide that was not taken back to finish, so the checks below would find the
    // panel gone or partly transparent.
    QTest::qWait(400);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->windowOpacity(), 1.0);
    // Both calls to show() report true with no false between them: the interrupted hide is never
    // reported. The false in the later check comes from a hide that ran to its end.
    EXPECT_EQ(reports, (QList<bool>{true, true}));

    panel->hide();
    EXPECT_TRUE(panel->isVisible()) << "fading out";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 3000));
    EXPECT_EQ(reports, (QList<bool>{true, true, false}));
}

TEST_F(StackPanelTest, MinimisedFromOutsideItClosesAtOnceAndOpensNormallyNextTime)
{
    makePanel(2);
    QList<bool> reports;
    panel->setOnVisibilityChanged([&](bool visible) { reports.append(visible); });
    panel->show(QPointF(400, 10));
    ASSERT_TRUE(panel->isVisible());

    // The flag is added to the present window state, as a window manager would do it, without
    // going through hide().
    panel->setWindowState(panel->windowState() | Qt::WindowMinimized);
    // Read without a wait: there is no fade in this case, and the callback has already reported
    // the closing.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(reports, (QList<bool>{true, false}));

    panel->show(std::nullopt);
    EXPECT_TRUE(panel->isVisible());
    // The minimised state must be cleared on reopening, or the panel would count as visible while
    // staying out of sight.
    EXPECT_FALSE(panel->isMinimized());
}

TEST_F(StackPanelTest, TheMenuButtonWhereNoAppIsAsksForTheStacksMenu)
{
    open(2);
    StackView &view = panel->view();
    const QPoint onItem = centreOf(0);
    QContextMenuEvent itemEvent(QContextMenuEvent::Mouse, onItem, view.mapToGlobal(onItem));
    QApplication::sendEvent(&view, &itemEvent);
    // A right click on an app belongs to that app, so the request for the stack's menu must not
    // have been made yet.
    EXPECT_EQ(stackMenuAt, std::nullopt);
    if (QMenu *menu = view.findChild<QMenu *>())
        menu->close();

    // Two points in from the lower left corner lies beside the apps but still inside the view.
    const QPoint corner(2, view.height() - 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, corner, view.mapToGlobal(corner));
    QApplication::sendEvent(&view, &event);
    // The request carries the position in global coordinates, ready for placing a menu on the
    // screen.
    EXPECT_EQ(stackMenuAt, view.mapToGlobal(corner));
}

TEST_F(StackPanelTest, APressOutsideTheVisibleContentClosesThePanelWhateverTheButton)
{
    enum class Spot {
        /** The strip kept free above an unlabelled grid's box for the name bubble. */
        bubbleStrip,
        /** The fan's window above its top item, where nothing is drawn. */
        fanCorner,
        /** The shadow below the box. */
        belowTheBox,
        /** The box's own padding above its tiles. */
        boxPadding,
    };
    // Each case pairs a spot with a button, since right and middle presses have to close the panel
    // as a left one does. The last two cases are the counterpart: the box's padding is part of the
    // content and keeps the panel open.
    const struct {
        const char *name;
        StackLayout layout;
        bool labels;
        Spot spot;
        Qt::MouseButton button;
        bool closes;
    } cases[] = {
        {"left click in the bubble strip", StackLayout::grid, false, Spot::bubbleStrip, Qt::LeftButton, true},
        {"right click in the bubble strip", StackLayout::grid, false, Spot::bubbleStrip, Qt::RightButton, true},
        {"middle click in the bubble strip", StackLayout::grid, false, Spot::bubbleStrip, Qt::MiddleButton, true},
        {"left click beside the fan", StackLayout::fan, true, Spot::fanCorner, Qt::LeftButton, true},
        {"right click beside the fan", StackLayout::fan, true, Spot::fanCorner, Qt::RightButton, true},
        {"click in the shadow of the grid", StackLayout::grid, true, Spot::belowTheBox, Qt::LeftButton, true},
        {"click in the shadow of the list", StackLayout::list, true, Spot::belowTheBox, Qt::RightButton, true},
        {"left click in the box's padding", StackLayout::grid, true, Spot::boxPadding, Qt::LeftButton, false},
        {"right click in the box's padding", StackLayout::grid, true, Spot::boxPadding, Qt::RightButton, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makePanel(3);
        store->setLayout(c.layout);
        store->setShowLabels(c.labels);
        panel->show(QPointF(400, 10));
        QCoreApplication::processEvents();
        const StackView &view = panel->view();
        QPoint inView;
        switch (c.spot) {
        case Spot::bubbleStrip:
        case Spot::boxPadding:
            // The same point serves two cases. Five points below the top lies in the free strip
            // when labels are off and in the box's padding when they are on.
            inView = QPoint(view.width() / 2, 5);
            break;
        case Spot::fanCorner:
            inView = QPoint(2, 2);
            break;
        case Spot::belowTheBox:
            // Below the view's own bottom edge, but in the part of the panel's window that holds
            // the shadow.
            inView = QPoint(view.width() / 2, view.height() + 4);
            break;
        }
        for (const StackEntry &entry : store->entries())
            ASSERT_FALSE(view.itemRect(entry.id)->contains(inView)) << "no app lies there";

        // The press goes to the window and not to the view, as the point may lie outside the view;
        // the position is converted to the panel's coordinates for it.
        pressOnWindow(view.mapTo(panel.get(), inView), c.button);
        EXPECT_EQ(panel->isVisible(), !c.closes);
        EXPECT_TRUE(launched.isEmpty());
        if (QMenu *menu = view.findChild<QMenu *>())
            menu->close();
    }
}

TEST_F(StackPanelTest, AnEmptyStackOffersTheOpenDialog)
{
    open(0);
    // The button is the view's own child and is looked up by type, so the test does not depend on
    // its text.
    auto *button = panel->view().findChild<QPushButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    button->click();
    EXPECT_EQ(addRequests, 1);
}

TEST_F(StackPanelTest, InAnEmptyStackTabIsSwallowedAndReturnOpensNothing)
{
    const struct {
        const char *name;
        QList<Qt::Key> keys;
    } cases[] = {
        {"Tab, Return", {Qt::Key_Tab, Qt::Key_Return}},
        {"Tab, Enter", {Qt::Key_Tab, Qt::Key_Enter}},
        {"Tab, Space", {Qt::Key_Tab, Qt::Key_Space}},
        {"Shift-Tab, Return", {Qt::Key_Backtab, Qt::Key_Return}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(0);
        for (const Qt::Key each : c.keys)
            key(each);
        // If Tab moved the focus to the button of the empty stack, the following Return, Enter or
        // Space would press it and raise this count.
        EXPECT_EQ(addRequests, 0);
        EXPECT_TRUE(panel->isVisible());
    }
}

TEST_F(StackPanelTest, AReopenedPanelDrawsTheLayoutFrozenAtItsOpening)
{
    makePanel(1);
    store->setLayout(StackLayout::fan);
    panel->show(QPointF(400, 10));
    // The limit depends on the icon size and the available height, so it is calculated as the fan
    // does it and not written as a fixed number.
    const int limit = FanLayout::maxItems(IconSizes::scale(store->iconSize()), store->fanAvailableHeight());
    ASSERT_GE(limit, 2);
    panel->hide();
    // One app is there already, so limit - 1 more fill the fan exactly. With a limit of 8 that
    // would be 1 + 7.
    store->add(SampleApps::makeMany(path(QStringLiteral("More")), limit - 1));
    panel->show(QPointF(400, 10));
    ASSERT_EQ(store->effectiveLayout(), StackLayout::fan) << "a fan at its limit";

    // One app more while it is open: the fan stays as it opened.
    store->add({SampleApps::make(path(QStringLiteral("Extra/Extra.app")), Qt::red)});
    QCoreApplication::processEvents();
    // The stack now holds one app more than a fan allows, but the layout chosen at opening stays
    // until the panel is closed.
    ASSERT_EQ(store->effectiveLayout(), StackLayout::fan);

    panel->hide();
    panel->show(QPointF(400, 10));
    QCoreApplication::processEvents();
    ASSERT_EQ(store->effectiveLayout(), StackLayout::grid);
    // Drawn as a grid: the first two apps side by side in the top row of the box.
    const StackView &view = panel->view();
    const QRectF first = *view.itemRect(store->entries()[0].id);
    const QRectF second = *view.itemRect(store->entries()[1].id);
    // Equal tops and separate horizontal ranges can only be two tiles in one row, which shows that
    // the drawing changed along with the reported layout.
    EXPECT_EQ(first.top(), second.top());
    EXPECT_LT(first.right(), second.left());
    // The view must also have taken the size of the new layout and not kept that of the fan.
    EXPECT_EQ(view.size(), view.sizeHint());
    // The arrow keys walk the grid that is drawn.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(panel->selection().id(), store->entries()[1].id);
}

TEST_F(StackPanelTest, HidingFollowsAReduceMotionChangeMadeWhileOpen)
{
    for (const bool reducedAtHide : {true, false}) {
        SCOPED_TRACE(reducedAtHide ? "turned on while open" : "turned off while open");
        setReduceMotion(!reducedAtHide);
        open(2);
        QList<bool> reports;
        panel->setOnVisibilityChanged([&](bool visible) { reports.append(visible); });
        // Changed after the panel opened with the opposite setting, so the hide has to read the
        // setting at that moment and not one remembered from opening.
        setReduceMotion(reducedAtHide);
        key(Qt::Key_Escape);
        if (reducedAtHide) {
            EXPECT_FALSE(panel->isVisible()) << "gone at once";
            // The callback was installed after open(), so the showing is not in the list and a
            // single false is expected.
            EXPECT_EQ(reports, QList<bool>{false});
        } else {
            EXPECT_TRUE(panel->isVisible()) << "fading out";
            EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 3000));
            EXPECT_EQ(reports, QList<bool>{false});
        }
    }
}

TEST_F(StackPanelTest, OpeningAPanelOfTwoHundredAppsDecodesNoIcon)
{
    makePanel(200);
    // Read after the panel is made, so whatever was loaded while preparing the apps does not
    // count; the showing and painting below must add nothing.
    const quint64 loads = FileIcons::loadCount();
    panel->show(QPointF(400, 10));
    (void)panel->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(FileIcons::loadCount(), loads);
    // Two hundred apps would need far more height than this if all rows were laid out in full.
    EXPECT_LT(panel->view().height(), 700) << "the grid scrolls instead of growing";
}

} // namespace
