// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stackeditorwindow.h"

#include "model/cloneerror.h"
#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"
#include "ui/colorswatchbutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Far beyond what an offscreen window needs, so a slow machine does not fail the test.
constexpr int patienceMs = 10000;
// The colour the tests open the editor with; it is also the code of the swatch named Red, which
// therefore starts checked.
const QString red = QStringLiteral("#EF4444");

// Runs the real editor window in a fresh home and works it mostly through the focused widget, as a
// keyboard user would. present() hands the editor a submit handler that records what it gets and
// then succeeds or throws, depending on the failure field. Tests set that field to play a failed
// attempt and read the recorded submissions afterwards.
class StackEditorWindowTest : public TestHome {
protected:
    void TearDown() override
    {
        // Also runs after tests in which the window has already closed. The wait lets the window
        // go before the home it works in is torn down.
        editor.close();
        EXPECT_TRUE(closed());
        TestHome::TearDown();
    }

    /** Opens the editor and waits until the name field has the keyboard. */
    QWidget *present(const EditorMode &mode, const StackIdentity &initial, bool running = true)
    {
        editor.present(mode, initial, {}, {.pinned = false, .running = running},
                       [this](StackEditorForm::Submission submission) -> QCoro::Task<> {
                           // The submission is recorded before the throw, so failed attempts count
                           // as well. The co_return makes this lambda a coroutine, so the
                           // exception is kept in the task and comes out where the editor awaits
                           // it, not at the call.
                           submissions.append(submission);
                           if (failure)
                               throw *failure;
                           co_return;
                       });
        QWidget *window = editor.window();
        // The null check comes first, so a window that was never made fails the test without being
        // waited for.
        EXPECT_TRUE(window && QTest::qWaitForWindowActive(window, patienceMs));
        // An active window is not enough: type() and press() send to the focused widget, so the
        // name field must have the focus before a test types.
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == QStringLiteral("Name"); }, patienceMs));
        return window;
    }
    QWidget *presentNew() { return present(EditorMode::create(), {QString(), red}); }

    static QString focused()
    {
        // No widget may have the focus while windows change; that reads as an empty name, which
        // lets the wait above go on.
        const QWidget *widget = QApplication::focusWidget();
        return widget ? widget->accessibleName() : QString();
    }
    // Some widget must have the focus at this point; present() sees to that at the start of a
    // test.
    static void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    template <typename Widget>
    static Widget *named(const QWidget *window, const QString &name)
    {
        // The search goes through all levels and includes hidden widgets, so the label for a name
        // problem is found even while it is not shown. The first match wins.
        for (Widget *widget : window->findChildren<Widget *>()) {
            if (widget->accessibleName() == name)
                return widget;
        }
        ADD_FAILURE() << "no control named " << name.toStdString();
        return nullptr;
    }
    // The window goes away through the event loop, so its absence is waited for rather than
    // checked once.
    bool closed() { return QTest::qWaitFor([this] { return editor.window() == nullptr; }, patienceMs); }

    StackEditorWindow editor;
    QList<StackEditorForm::Submission> submissions;
    // While set, each submission fails with this error; reset() lets the next one succeed.
    std::optional<CloneError> failure;
};

TEST_F(StackEditorWindowTest, ANewStackIsNamedAndCreatedFromTheKeyboard)
{
    QWidget *window = presentNew();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("New Stack"));
    type(QStringLiteral("Games"));
    press(Qt::Key_Return);
    EXPECT_TRUE(closed());
    EXPECT_EQ(submissions, (QList<StackEditorForm::Submission>{{{QStringLiteral("Games"), red}, true}}));
}

TEST_F(StackEditorWindowTest, TabReachesEveryControlInOrderAndEachHasAName)
{
    presentNew();
    // Create takes the focus only once it can be pressed.
    type(QStringLiteral("Games"));
    QStringList order{focused()};
    // A full round is 15 presses, one for each expected name, the last of which leads back to the
    // first. The limit of 20 ends the test if the focus never returns there.
    for (int step = 0; step < 20; ++step) {
        press(Qt::Key_Tab);
        // Leaves the loop before appending, so the first control is not listed twice.
        if (focused() == order.first())
            break;
        order.append(focused());
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("Name"), QStringLiteral("Indigo"), QStringLiteral("Blue"),
                                  QStringLiteral("Teal"), QStringLiteral("Green"), QStringLiteral("Yellow"),
                                  QStringLiteral("Orange"), QStringLiteral("Red"), QStringLiteral("Pink"),
                                  QStringLiteral("Purple"), QStringLiteral("Grey"), QStringLiteral("Color code"),
                                  QStringLiteral("Keep in Dock"), QStringLiteral("Cancel"), QStringLiteral("Create")}));
}

TEST_F(StackEditorWindowTest, EscapeCancelsFromAnyControl)
{
    presentNew();
    type(QStringLiteral("Games"));
    // Moves the focus off the name field, so that Escape is tried from another control.
    press(Qt::Key_Tab);
    press(Qt::Key_Escape);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(submissions.isEmpty());
}

TEST_F(StackEditorWindowTest, ATakenNameIsShownUnderTheFieldAndReturnDoesNothing)
{
    // The bundle is there before the editor opens, which makes "Games" a name already in use.
    BundleFixture::make(Paths::join(StackIdentity::stacksFolder(), QStringLiteral("Games.app")));
    QWidget *window = presentNew();
    auto *create = named<QPushButton>(window, QStringLiteral("Create"));
    // The name is still empty here, and that alone keeps Create disabled.
    EXPECT_FALSE(create->isEnabled());
    type(QStringLiteral("Games"));
    auto *problem = named<QLabel>(window, QStringLiteral("Name problem"));
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(), CloneError::alreadyExists(QStringLiteral("Games")).description());
    EXPECT_FALSE(create->isEnabled());
    press(Qt::Key_Return);
    // Lets pending events run, so that a submission started by Return would have been recorded by
    // now.
    QTest::qWait(0);
    EXPECT_TRUE(submissions.isEmpty());
    // The key is added to the text in the field, giving "Games2", which is free; the problem goes
    // and Create can be pressed.
    type(QStringLiteral("2"));
    EXPECT_FALSE(problem->isVisible());
    EXPECT_TRUE(create->isEnabled());
}

TEST_F(StackEditorWindowTest, AFailureShowsASheetAndKeepsWhatWasTyped)
{
    failure = CloneError::tool(QStringLiteral("Creating the stack"), QStringLiteral("another process is working on “Games”"));
    QWidget *window = presentNew();
    type(QStringLiteral("Games"));
    press(Qt::Key_Return);

    QMessageBox *sheet = nullptr;
    // The sheet appears some time after Return, so the search is repeated until a message box
    // exists and is visible; the lambda leaves it in the outer variable.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sheet = window->findChild<QMessageBox *>()) && sheet->isVisible(); }, patienceMs));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->text(), QStringLiteral("Could not create the stack"));
    EXPECT_EQ(sheet->informativeText(), failure->description());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(named<QLineEdit>(window, QStringLiteral("Name"))->text(), QStringLiteral("Games"));
    auto *cancel = named<QPushButton>(window, QStringLiteral("Cancel"));
    // Cancel stays disabled as long as the sheet is up; its return further down is the sign that
    // the editor has finished with the failed attempt.
    EXPECT_FALSE(cancel->isEnabled());

    QTest::mouseClick(sheet->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cancel->isEnabled(); }, patienceMs));
    // The form still holds "Games", so Return alone submits it again. The count of 2 is the failed
    // attempt plus this one.
    failure.reset();
    press(Qt::Key_Return);
    EXPECT_TRUE(closed());
    EXPECT_EQ(submissions.size(), 2);
}

TEST_F(StackEditorWindowTest, TheColourComesFromASwatchOrAValidCode)
{
    QWidget *window = presentNew();
    type(QStringLiteral("Games"));
    auto *yellow = named<ColorSwatchButton>(window, QStringLiteral("Yellow"));
    auto *code = named<QLineEdit>(window, QStringLiteral("Color code"));
    auto *create = named<QPushButton>(window, QStringLiteral("Create"));
    EXPECT_TRUE(named<ColorSwatchButton>(window, QStringLiteral("Red"))->isChecked());
    QTest::mouseClick(yellow, Qt::LeftButton);
    EXPECT_TRUE(yellow->isChecked());
    EXPECT_FALSE(named<ColorSwatchButton>(window, QStringLiteral("Red"))->isChecked());
    // Choosing a swatch writes its code into the field, so the two always have to agree.
    EXPECT_EQ(code->text(), QStringLiteral("#EAB308"));
    // A click in a corner of the button, outside the circle, picks nothing.
    QTest::mouseClick(named<ColorSwatchButton>(window, QStringLiteral("Blue")), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(yellow->isChecked());

    code->setFocus();
    // With everything selected, the typed text replaces the yellow code instead of being added to
    // it.
    code->selectAll();
    // Five digits are one short of a full code, so the problem shows and Create is disabled.
    QTest::keyClicks(code, QStringLiteral("#12345"));
    EXPECT_TRUE(named<QLabel>(window, QStringLiteral("Color problem"))->isVisible());
    EXPECT_FALSE(create->isEnabled());
    // The "g" does enter the field but is no hex digit, so the right length is not enough.
    // Backspace takes it out again and "f" completes "#12345f", which is submitted in capitals as
    // "#12345F".
    QTest::keyClicks(code, QStringLiteral("g"));
    EXPECT_FALSE(create->isEnabled());
    QTest::keyClick(code, Qt::Key_Backspace);
    QTest::keyClicks(code, QStringLiteral("f"));
    // The typed colour matches no swatch, so the one chosen before must be unchecked.
    EXPECT_FALSE(yellow->isChecked());
    press(Qt::Key_Return);
    EXPECT_TRUE(closed());
    ASSERT_EQ(submissions.size(), 1);
    EXPECT_EQ(submissions.first().identity.colorHex, QStringLiteral("#12345F"));
}

TEST_F(StackEditorWindowTest, EditingAStackSaysSaveAndOffersNoKeepInDock)
{
    const QString work = BundleFixture::make(Paths::join(StackIdentity::stacksFolder(), QStringLiteral("Work.app")));
    // The last argument says that the stack is not running, which is the case the text about the
    // next opening belongs to.
    QWidget *window = present(EditorMode::edit(work), {QStringLiteral("Work"), red}, false);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit Stack"));
    EXPECT_TRUE(window->findChildren<QCheckBox *>().isEmpty());
    EXPECT_EQ(named<QLineEdit>(window, QStringLiteral("Name"))->text(), QStringLiteral("Work"));
    EXPECT_EQ(named<QLabel>(window, QStringLiteral("What happens"))->text(),
              QStringLiteral("The change shows the next time the stack opens."));
    // The letter lands behind the existing name, so "Work" becomes "Works".
    type(QStringLiteral("s"));
    QTest::mouseClick(named<QPushButton>(window, QStringLiteral("Save")), Qt::LeftButton);
    EXPECT_TRUE(closed());
    EXPECT_EQ(submissions, (QList<StackEditorForm::Submission>{{{QStringLiteral("Works"), red}, false}}));
}

TEST_F(StackEditorWindowTest, OpeningAgainReplacesTheWindow)
{
    // A QPointer turns null when its widget is deleted, so the old window can be watched without
    // keeping a dangling pointer.
    QPointer<QWidget> first = presentNew();
    presentNew();
    // The first window may outlive the second call for a while, so its deletion is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, patienceMs));
    EXPECT_EQ(QApplication::topLevelWidgets().count(editor.window()), 1);
}

} // namespace
