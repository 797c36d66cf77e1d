// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stackmanagerwindow.h"

#include "bundles/stackcatalogfixture.h"
#include "ui/iconview.h"
#include "ui/managerrowview.h"
#include "ui/stackmanagerlist.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocumentFragment>

namespace {

// Asks Qt's accessibility layer for the name, so the tests find controls by what a screen reader
// would announce and not by object names. A widget without an accessible interface gives an empty
// string, which the naming checks treat as a failure.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Runs a real manager window over the catalog of the base fixture and works it as a user would:
// tests make stacks on disk, call present(), find rows and buttons through the lookups below, and
// then compare the window, the disk and the Dock tiles. The lookups and key helpers dereference
// the window, so they may be called only after the first present(). The window's three actions
// open nothing here; they are recorded in calls.
class StackManagerWindowTest : public StackCatalogTest {
protected:
    void TearDown() override
    {
        // The window was built with a reference to the fixture's catalog at hand, so it is
        // destroyed before the base class takes its own state down.
        window.reset();
        StackCatalogTest::TearDown();
    }

    // Builds the window on the first call and shows the same object again on later ones, so a test
    // can close the manager and reopen it without losing its state.
    void present()
    {
        if (!window) {
            // Each callback leaves one string in calls: "new", "edit " followed by the bundle
            // path, or "welcome". A test can therefore check which action ran, for which stack and
            // in what order.
            window.emplace(catalog, StackManagerActions{[this] { calls.append(QStringLiteral("new")); },
                                                        [this](const QString &bundle) {
                                                            calls.append(QStringLiteral("edit ") + bundle);
                                                            // Most tests leave this function empty, and calling
                                                            // an empty std::function throws, so it is tested
                                                            // first.
                                                            if (editing)
                                                                editing(bundle);
                                                        },
                                                        [this] { calls.append(QStringLiteral("welcome")); }});
        }
        window->present();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&*window, patienceMs));
    }

    /** The key goes where the keyboard focus is, as a user's would: into an open alert, which a
     *  window manager would activate (the offscreen platform does not), else into the window. */
    void press(Qt::Key key)
    {
        // An open alert takes precedence over the window. If nothing inside it has the focus, the
        // key goes to the box itself, which is how Escape still reaches it.
        if (QMessageBox *box = alert()) {
            QTest::keyClick(focused() ? focused() : box, key);
            return;
        }
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // window is made active again before the focus is looked up.
        if (!window->isActiveWindow()) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, patienceMs));
        }
        QTest::keyClick(focused() ? focused() : &*window, key);
    }
    /** The control that has the keyboard focus, in the open alert or else in the window. */
    QWidget *focused() const
    {
        // QWidget::focusWidget() names the child that holds the focus within the box even when the
        // box is not the active window. The application-wide lookup below would not find it then.
        if (QMessageBox *box = alert())
            return box->focusWidget();
        return QApplication::focusWidget();
    }
    /** Tabs until the focused control has this accessible name; false after a full round. */
    bool tabTo(const QString &name)
    {
        // The name is compared before Tab is sent, so a control that already has the focus is
        // found without moving it. The limit of 64 steps makes a missing name end in false instead
        // of an endless loop.
        for (int step = 0; step < 64; ++step) {
            if (focused() && accessibleName(focused()) == name)
                return true;
            press(Qt::Key_Tab);
        }
        return false;
    }

    // Finds a row by its bundle path, not its title. Hidden rows are passed over, so nullptr means
    // that the user no longer sees the stack, and several tests wait for exactly that.
    ManagerRowView *rowView(const QString &bundle) const
    {
        for (ManagerRowView *view : window->findChildren<ManagerRowView *>()) {
            if (view->row().path == bundle && view->isVisible())
                return view;
        }
        return nullptr;
    }
    /** The visible control of the window, or of its open alert, with that accessible name. */
    QAbstractButton *control(const QString &name) const
    {
        // The search is recursive and the alert is a descendant of the window, so one lookup
        // covers both. The whole name must match: "Delete" finds the alert's button and not a
        // row's "Delete Work".
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && accessibleName(button) == name)
                return button;
        }
        return nullptr;
    }
    QMessageBox *alert() const
    {
        // A box that was closed but not yet destroyed is still among the children, so visibility
        // decides whether an alert counts as open.
        for (QMessageBox *box : window->findChildren<QMessageBox *>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }
    bool waitForAlert() const
    {
        // Runs the event loop while it polls, since the alert may appear some time after the click
        // or key that asks for it.
        return QTest::qWaitFor([&] { return alert() != nullptr; }, patienceMs);
    }
    /** The message under the alert's title, as the user reads it. */
    static QString message(const QMessageBox &box)
    {
        // The informative text is read as HTML and turned back into plain text, so an escaped
        // "&lt;i&gt;Work" compares as "<i>Work".
        return QTextDocumentFragment::fromHtml(box.informativeText()).toPlainText();
    }
    QStringList buttonsOf(QMessageBox &box) const
    {
        // Sorted because the order of buttons in a message box depends on the platform's style.
        // The list is used in a failure message.
        QStringList texts;
        for (QAbstractButton *button : box.buttons())
            texts.append(button->text());
        texts.sort();
        return texts;
    }

    /** With UMBEL_SCREENSHOT_DIR set, the window as it looks now, for a person to look at. */
    void keepScreenshot(const QString &name)
    {
        // Without the variable, or with an empty one, nothing is written, so an ordinary run
        // leaves no pictures behind.
        if (const QString folder = qEnvironmentVariable("UMBEL_SCREENSHOT_DIR"); !folder.isEmpty()) {
            EXPECT_TRUE(window->grab().save(Paths::join(folder, name)));
        }
    }

    // Empty until present() fills it, which lets a test prepare stacks, tiles and processes before
    // the window first reads them.
    std::optional<StackManagerWindow> window;
    QStringList calls;
    /** What the edit action does besides being recorded, as the editor would after Save. */
    std::function<void(const QString &)> editing;
};

TEST_F(StackManagerWindowTest, ShowsEveryStackWithWhatItHoldsAndOnlyTheControlsItAllows)
{
    const QString work = makeStack(QStringLiteral("Work"));
    const QString solo = makeStack(QStringLiteral("Solo"));
    const QString running = makeStack(QStringLiteral("Running"));
    QStringList seven;
    // Seven paths for Work against a single one for Solo make the descriptions below use both the
    // plural "7 apps" and the singular "1 app".
    for (int index = 0; index < 7; ++index)
        seven.append(path(QStringLiteral("Apps/%1.app").arg(index)));
    storeApps(identifierOf(QStringLiteral("Work")), seven);
    Defaults(identifierOf(QStringLiteral("Work"))).setValue(StackStoreSettings::layoutKey, QStringLiteral("fan"));
    storeApps(identifierOf(QStringLiteral("Solo")), {path(QStringLiteral("Apps/Mail.app"))});
    pin({tileFor(work, 1)});
    // Started before the window exists, so the row has to show the running state without having
    // seen a launch. The handle is kept because its process id is needed for the signal at the
    // end.
    const auto process = start(running);

    present();

    // What a row offers depends on its state: the main app can be launched but not deleted, a
    // running stack can be deleted but not launched again, and an idle one allows both.
    const struct {
        QString bundle;
        QString description;
        QStringList controls;
    } rows[] = {
        {base, QStringLiteral("0 apps · Grid · not in the Dock, Main app"), {QStringLiteral("Launch Umbel")}},
        {running, QStringLiteral("0 apps · Grid · not in the Dock, Running"), {QStringLiteral("Delete Running")}},
        {solo, QStringLiteral("1 app · Grid · not in the Dock"), {QStringLiteral("Launch Solo"), QStringLiteral("Delete Solo")}},
        {work, QStringLiteral("7 apps · Fan · in the Dock"), {QStringLiteral("Launch Work"), QStringLiteral("Delete Work")}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.bundle.toStdString());
        ManagerRowView *view = rowView(row.bundle);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->accessibleDescription(), row.description);
        QStringList controls;
        for (QWidget *button : view->buttons()) {
            // A row also holds buttons it does not currently offer, so the hidden ones are
            // skipped. Comparing the lists checks the order as well: Launch comes before Delete.
            if (button->isVisible())
                controls.append(accessibleName(button));
        }
        EXPECT_EQ(controls, row.controls);
        const IconView *icon = view->findChild<IconView *>();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->size(), QSize(40, 40));
        EXPECT_FALSE(icon->image().isNull());
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Umbels"));
    EXPECT_EQ(window->size(), QSize(600, 384));
    EXPECT_EQ(window->minimumSize(), QSize(560, 340));

    // Quits: the row offers "Launch" again.
    ::kill(pid_t(process->pid()), SIGTERM);
    // The exit is noticed some time after the signal, so the button is awaited first; by then the
    // description must have lost its ", Running" ending.
    EXPECT_TRUE(QTest::qWaitFor([&] { return control(QStringLiteral("Launch Running")) != nullptr; }, patienceMs));
    EXPECT_EQ(rowView(running)->accessibleDescription(), QStringLiteral("0 apps · Grid · not in the Dock"));
}

TEST_F(StackManagerWindowTest, TabReachesEveryControlEachNamedReturnPressesItEscapeCloses)
{
    const QString work = makeEditableStack(QStringLiteral("Work"));
    present();

    const QStringList expected{QStringLiteral("Launch Work"), QStringLiteral("Edit Work"), QStringLiteral("Delete Work"),
                               QStringLiteral("How stacks work"), QStringLiteral("New Stack")};
    // Brings the focus to a known control first, so the recorded round does not depend on where
    // the focus was when the window opened.
    ASSERT_TRUE(tabTo(expected.first()));
    QStringList visited;
    // The name is noted before each Tab, so five steps record five controls, and the last Tab
    // moves on past "New Stack".
    for (int step = 0; step < expected.size(); ++step) {
        visited.append(accessibleName(focused()));
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
    // Every control a user meets carries a name of its own.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Labels are included although they normally take no Tab focus, since assistive tools read
        // them out too.
        if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus || qobject_cast<QLabel *>(widget))) {
            EXPECT_FALSE(accessibleName(widget).isEmpty()) << widget->metaObject()->className();
        }
    }

    // One Return for each control must leave exactly one entry in calls, in the order of this
    // list.
    for (const char *name : {"Edit Work", "How stacks work", "New Stack"}) {
        ASSERT_TRUE(tabTo(QString::fromUtf8(name)));
        press(Qt::Key_Return);
    }
    EXPECT_EQ(calls, (QStringList{QStringLiteral("edit ") + work, QStringLiteral("welcome"), QStringLiteral("new")}));

    press(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(catalog.isObserving()) << "a closed manager follows no running apps";
    // The same window object is shown again, so this checks that observing resumes on reopening
    // and does not depend on construction.
    present();
    EXPECT_TRUE(catalog.isObserving());
}

TEST_F(StackManagerWindowTest, LaunchStartsTheStackAndTheRowShowsItRunning)
{
    const QString work = makeStack(QStringLiteral("Work"));
    present();

    QTest::mouseClick(control(QStringLiteral("Launch Work")), Qt::LeftButton);

    // The launch record and the row are updated separately, so each has its own wait. The Launch
    // button has to disappear before the description is read.
    ASSERT_TRUE(waitForLaunches(1));
    EXPECT_EQ(launches(), QStringList{work});
    EXPECT_TRUE(QTest::qWaitFor([&] { return control(QStringLiteral("Launch Work")) == nullptr; }, patienceMs));
    EXPECT_TRUE(rowView(work)->accessibleDescription().endsWith(QStringLiteral(", Running")));
}

TEST_F(StackManagerWindowTest, DeletingAsksFirstThenTrashesTheStackAndTakesWhatTheUserChose)
{
    // Each choice has to equal a button's text exactly. A pinned stack offers two ways to delete,
    // an unpinned one a plain "Delete". The last two flags say whether the bundle leaves the disk
    // and whether its tile leaves the Dock.
    const struct {
        const char *name;
        bool pinned;
        const char *choice;
        /** Chosen with Tab and Return instead of the mouse; Escape for "Cancel". */
        bool byKeyboard;
        bool trashed;
        bool unpinned;
    } cases[] = {
        {"remove from the Dock", true, "Delete and Remove from Dock", false, true, true},
        {"keep the Dock icon", true, "Delete, Keep Dock Icon", true, true, false},
        {"not pinned", false, "Delete", true, true, false},
        {"cancelled by mouse", true, "Cancel", false, false, false},
        {"cancelled by Escape", false, "Cancel", true, false, false},
    };
    const QString other = makeStack(QStringLiteral("Other"));
    present();
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        const QString work = makeStack(QStringLiteral("Work"));
        // The tile of Other is there in each case, so the comparison at the end also shows that
        // deleting Work leaves its neighbour alone.
        const QVariantList before = item.pinned ? QVariantList{tileFor(work, 1), tileFor(other, 2)}
                                                : QVariantList{tileFor(other, 2)};
        pin(before);
        // The user comes back to the window from the Dock.
        QEvent activated(QEvent::WindowActivate);
        // The bundle and the tiles were made behind an open window. The event is sent directly, so
        // no real window switch is needed, and the new row is awaited before the keyboard looks
        // for its button.
        QApplication::sendEvent(&*window, &activated);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rowView(work) != nullptr; }, patienceMs));

        ASSERT_TRUE(tabTo(QStringLiteral("Delete Work")));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitForAlert());
        QMessageBox &box = *alert();
        EXPECT_EQ(box.text(), QStringLiteral("Delete “Work”?"));
        // The expected message comes from DeleteConfirmation, so the test checks that the window
        // shows that text and does not repeat the wording.
        EXPECT_EQ(message(box), DeleteConfirmation::of(QStringLiteral("Work"), item.pinned).message);
        // Three buttons are the two ways to delete plus Cancel; two are Delete and Cancel.
        EXPECT_EQ(box.buttons().size(), item.pinned ? 3 : 2);
        for (QAbstractButton *button : box.buttons())
            EXPECT_FALSE(accessibleName(button).isEmpty());
        EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("Cancel")) << "Return alone never deletes";
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *button : box.buttons()) {
            if (button->text() == QString::fromUtf8(item.choice))
                chosen = button;
        }
        ASSERT_NE(chosen, nullptr) << buttonsOf(box).join(u'|').toStdString();
        if (!item.byKeyboard) {
            QTest::mouseClick(chosen, Qt::LeftButton);
        } else if (chosen == box.escapeButton()) {
            press(Qt::Key_Escape);
        } else {
            ASSERT_TRUE(tabTo(chosen->text()));
            press(Qt::Key_Return);
        }

        // Both conditions are needed: the alert can close while the deletion is still running, and
        // the disk, the row and the tiles are final only after the catalog is idle.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !catalog.isBusy() && alert() == nullptr; }, patienceMs));
        EXPECT_EQ(Paths::exists(work), !item.trashed);
        EXPECT_EQ(rowView(work) == nullptr, item.trashed);
        EXPECT_EQ(tiles(), item.unpinned ? QVariantList{tileFor(other, 2)} : before);
        // A cancelled case leaves its bundle behind. It is removed so that the next round can make
        // a fresh "Work".
        if (Paths::exists(work))
            Paths::removeRecursively(work);
    }
    // Three of the five cases delete the stack, and each of them leaves a record of its own in the
    // trash.
    EXPECT_EQ(DesktopTrash::records().size(), 3);
    EXPECT_TRUE(Paths::exists(other));
}

TEST_F(StackManagerWindowTest, AFailedDeletionSaysSoUntilDismissed)
{
    // A name that looks like markup is shown as typed.
    const QString work = makeStack(QStringLiteral("<i>Work"));
    // Two tiles for one stack: the Dock's preferences cannot say which one to take out.
    pin({tileFor(work, 1), tileFor(work, 1)});
    present();
    QTest::mouseClick(control(QStringLiteral("Delete <i>Work")), Qt::LeftButton);
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(alert()->text(), QStringLiteral("Delete “<i>Work”?"));
    QTest::mouseClick(control(QStringLiteral("Delete and Remove from Dock")), Qt::LeftButton);

    // The confirmation is an alert too, so waiting for just any alert could be satisfied by the
    // old box. The title tells the two apart, and the box is looked up again afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert() && alert()->text() == QStringLiteral("Something went wrong"); },
                                patienceMs));
    QMessageBox &box = *alert();
    EXPECT_EQ(message(box),
              QStringLiteral("“<i>Work” is in the Trash, but its Dock icon couldn't be removed. Drag it out of the Dock."));
    // The bundle is gone although its tile could not be removed: a failure at the Dock does not
    // bring the stack back.
    EXPECT_FALSE(Paths::exists(work));
    press(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alert() == nullptr; }, patienceMs));
    EXPECT_EQ(rowView(work), nullptr);
}

TEST_F(StackManagerWindowTest, WhileTheStackTakesItsTimeToQuitTheListWaitsAndSaysWhy)
{
    const QString work = makeStack(QStringLiteral("Work"));
    // The marker is in place before the process starts. With it the stack outlives the polite
    // request to quit, which keeps the catalog busy long enough to look at the window.
    BundleFixture::writeFile(work + QStringLiteral("/Contents/Resources/ignore-sigterm"), {});
    const auto running = start(work);
    present();
    auto *list = window->findChild<StackManagerList *>();
    QProgressBar *bar = window->findChild<QProgressBar *>();
    EXPECT_FALSE(bar->isVisible());

    QTest::mouseClick(control(QStringLiteral("Delete Work")), Qt::LeftButton);
    ASSERT_TRUE(waitForAlert());
    QTest::mouseClick(control(QStringLiteral("Delete")), Qt::LeftButton);

    // The deletion starts after the click has been handled, so the busy state is awaited before
    // the list and the bar are checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return catalog.isBusy(); }, patienceMs));
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(bar->isVisible());
    bool said = false;
    for (QLabel *label : window->findChildren<QLabel *>())
        said = said || (label->isVisible() && label->text() == QStringLiteral("Deleting “Work”…"));
    EXPECT_TRUE(said);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !catalog.isBusy(); }, patienceMs));
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(bar->isVisible());
    // The process ended by SIGKILL, which shows that the deletion went on to force it after
    // SIGTERM had no effect.
    EXPECT_EQ(signalThatEnded(*running), SIGKILL);
    EXPECT_FALSE(Paths::exists(work));
}

TEST_F(StackManagerWindowTest, WhileAnEditRewritesTheStackTheListWaitsAndThenTheFocusFollowsTheRename)
{
    const QString work = makeEditableStack(QStringLiteral("Work"));
    const QString alpha = makeStack(QStringLiteral("Alpha"));
    const QString charlie = makeStack(QStringLiteral("Charlie"));
    // Signing is held back before the edit begins, so the busy state lasts until releaseSigning()
    // and cannot pass before the checks below.
    holdSigning();
    // Declared outside the callback so that the task object outlives the call that starts the
    // edit.
    std::optional<QCoro::Task<>> edit;
    editing = [&](const QString &bundle) {
        edit.emplace(catalog.edit(listed(bundle), {QStringLiteral("Beta"), QStringLiteral("#445566")}));
    };
    present();
    auto *list = window->findChild<StackManagerList *>();
    QProgressBar *bar = window->findChild<QProgressBar *>();
    ASSERT_TRUE(tabTo(QStringLiteral("Edit Work")));
    press(Qt::Key_Return);

    // The window answers while the bundle is being signed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return signingWaits(); }, patienceMs));
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(bar->isVisible());
    QStringList said;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisible())
            said.append(label->text());
    }
    // The message already uses the new name, although the bundle on disk has not been renamed yet.
    EXPECT_TRUE(said.contains(QStringLiteral("Saving “Beta”…"))) << said.join(u'|').toStdString();
    keepScreenshot(QStringLiteral("manager-busy.png"));
    releaseSigning();

    // Renamed "Beta", the stack's row moves between Alpha and Charlie, and the focus with it.
    const QString beta = Paths::join(stacks, QStringLiteral("Beta.app"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catalog.isBusy() && rowView(beta) != nullptr; }, patienceMs));
    EXPECT_EQ(rowView(work), nullptr);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(bar->isVisible());
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Edit Beta"));
    // The name alone could belong to another button, so the focus must also lie inside the row
    // that now stands for the renamed bundle.
    EXPECT_TRUE(rowView(beta)->isAncestorOf(focused()));
    // Positions settle when the layout runs, so they are polled. Work stood after Charlie; as Beta
    // it belongs second of the three.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowView(alpha)->y() < rowView(beta)->y() && rowView(beta)->y() < rowView(charlie)->y(); },
                                patienceMs));
    keepScreenshot(QStringLiteral("manager-renamed.png"));
    press(Qt::Key_Tab);
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Delete Beta")) << "Tab goes on from the renamed row";
}

TEST_F(StackManagerWindowTest, AStackThatVanishesOrChangesOnDiskLeavesTheList)
{
    const QString work = makeStack(QStringLiteral("Work"));
    const QString old = makeStack(QStringLiteral("Old"));
    present();
    // The confirmation is open, and the focus on the row, when the stack goes.
    ASSERT_TRUE(tabTo(QStringLiteral("Delete Old")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForAlert());

    ASSERT_TRUE(Paths::removeRecursively(old));
    // The open question must go together with the row, since the stack it asks about no longer
    // exists.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowView(old) == nullptr && alert() == nullptr; }, patienceMs));

    // Renamed by another program: listed under its new place, with its new look.
    const QString job = Paths::join(stacks, QStringLiteral("Job.app"));
    ASSERT_TRUE(QDir().rename(work, job));
    // Rows are found by canonical path, so the new location is resolved in the same way before it
    // is compared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowView(work) == nullptr && rowView(Paths::canonical(job)); }, patienceMs));
    // Renaming the folder does not change the stack's own name, so the button is still "Delete
    // Work" and not "Delete Job".
    ASSERT_TRUE(tabTo(QStringLiteral("Delete Work")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForAlert());
    QTest::mouseClick(control(QStringLiteral("Delete")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowView(Paths::canonical(job)) == nullptr; }, patienceMs));
    EXPECT_FALSE(Paths::exists(job));
}

} // namespace
