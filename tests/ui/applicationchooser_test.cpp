// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/applicationchooser.h"

#include "ui/applicationfiledialog.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the application chooser as a user would, over a fixed list of four apps, and checks which
// ones it answers with. open builds and shows a new chooser together with a spy on its finished
// signal; key and type then send input to whatever has the focus, and result tells whether and how
// the dialog ended. The chosen apps are read from the chooser after that. The last test also goes
// through the file dialog, with bundles and desktop entries written to the test's home.
constexpr int patienceMs = 10000;

// Makes a list entry from names alone. The path is put together from the id, as
// /usr/share/applications/calculator.desktop, and no file is created there.
InstalledApp app(const QString &id, const QString &name, const QString &genericName = {})
{
    return {id, QStringLiteral("/usr/share/applications/") + id, DesktopAppInfo{name, {}, genericName, {}}};
}

const QString calculator = QStringLiteral("calculator.desktop");
const QString firefox = QStringLiteral("firefox-esr.desktop");
const QString uxterm = QStringLiteral("debian-uxterm.desktop");
const QString xterm = QStringLiteral("debian-xterm.desktop");

class ApplicationChooserTest : public TestHome {
protected:
    /** Types into the file dialog's name field, as the user would. */
    static void name(QFileDialog &dialog, const QString &text)
    {
        // This is the object name of the field in Qt's own file dialog; a platform's native dialog
        // has no such child, and the ASSERT would then fail.
        auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        field->setText(text);
    }
    // Replaces chooser and spy alike, so a second call within a test starts with no result and no
    // selection. Pointers taken from the earlier chooser, such as its file dialog, are dead
    // afterwards and must be looked up again.
    void open(const QSet<QString> &inStack = {})
    {
        chooser = std::make_unique<ApplicationChooser>(
            QList<InstalledApp>{app(calculator, QStringLiteral("Calculator")),
                                app(firefox, QStringLiteral("Firefox ESR"), QStringLiteral("Web Browser")),
                                app(uxterm, QStringLiteral("UXTerm"), QStringLiteral("Terminal emulator")),
                                app(xterm, QStringLiteral("XTerm"), QStringLiteral("Terminal emulator"))},
            inStack, path(QStringLiteral("Apps")));
        finished = std::make_unique<QSignalSpy>(chooser.get(), &QDialog::finished);
        chooser->show();
        chooser->activateWindow();
        // Keys need an active window. A failing ASSERT leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(chooser.get(), patienceMs));
    }
    /** Keys go where the focus is, as they would from the keyboard. */
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(chooser->focusWidget(), key, modifiers);
    }
    void type(const QString &text) { QTest::keyClicks(chooser->focusWidget(), text); }
    // Empty while the dialog is still open, which keeps "nothing happened" apart from Rejected;
    // otherwise the code of the last finished signal.
    std::optional<int> result() const
    {
        return finished->isEmpty() ? std::nullopt : std::optional(finished->last().at(0).toInt());
    }
    QListView *list() const { return chooser->findChild<QListView *>(); }
    // Matches the whole text, including the ellipsis of "Choose File…", and gives null when there
    // is no such button.
    QPushButton *button(const QString &text) const
    {
        for (auto *each : chooser->findChildren<QPushButton *>()) {
            if (each->text() == text)
                return each;
        }
        return nullptr;
    }

    std::unique_ptr<ApplicationChooser> chooser;
    // Declared after the chooser so that the spy is destroyed before the object it watches.
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(ApplicationChooserTest, ReturnAddsTheOneAppASearchLeavesOrTheSelection)
{
    struct Case {
        const char *name;
        QString typed;
        QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        // The ids expected on Return; no value means that Add is disabled and Return leaves the
        // dialog open.
        std::optional<QStringList> chosen;
    };
    // "term" leaves UXTerm and XTerm, so Return alone is ambiguous and does nothing; Down selects
    // UXTerm, and Shift with a second Down adds XTerm. "fire" leaves a single app, which needs no
    // selection.
    const Case cases[] = {
        {"one match", QStringLiteral("fire"), {}, QStringList{firefox}},
        {"matched by generic name", QStringLiteral("browser"), {}, QStringList{firefox}},
        {"two matches, none selected", QStringLiteral("term"), {}, std::nullopt},
        {"two matches, the first selected", QStringLiteral("term"), {{Qt::Key_Down, Qt::NoModifier}}, QStringList{uxterm}},
        {"two selected with Shift", QStringLiteral("term"),
         {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Down, Qt::ShiftModifier}}, QStringList{uxterm, xterm}},
        {"nothing typed, the first selected", {}, {{Qt::Key_Down, Qt::NoModifier}}, QStringList{calculator}},
        {"no match", QStringLiteral("nothing"), {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        type(c.typed);
        for (const auto &[pressed, modifiers] : c.keys)
            key(pressed, modifiers);
        // The search field keeps the focus while the arrows move the selection.
        EXPECT_EQ(chooser->focusWidget(), chooser->findChild<QLineEdit *>());
        // The button and the Return key must agree: Add is enabled in just the cases where Return
        // below accepts.
        EXPECT_EQ(button(QStringLiteral("Add"))->isEnabled(), c.chosen.has_value());
        key(Qt::Key_Return);
        if (c.chosen) {
            EXPECT_EQ(result(), QDialog::Accepted);
            EXPECT_EQ(chooser->chosen(), *c.chosen);
        } else {
            EXPECT_EQ(result(), std::nullopt);
            EXPECT_TRUE(chooser->isVisible());
        }
    }
}

TEST_F(ApplicationChooserTest, ControlClicksChooseSeveralInTheListsOrder)
{
    open();
    QListView *view = list();
    // A list view takes its mouse events on the viewport, and visualRect gives a row's place in
    // the viewport's coordinates.
    const auto click = [view](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                          view->visualRect(view->model()->index(row, 0)).center());
    };
    // The selection goes from {3} to {0, 3} to {0, 1, 3}, and the repeated Control click takes row
    // 1 out again. XTerm was clicked first but comes last in the answer, which follows the rows.
    click(3, Qt::NoModifier);
    click(0, Qt::ControlModifier);
    click(1, Qt::ControlModifier);
    click(1, Qt::ControlModifier);
    QTest::mouseClick(button(QStringLiteral("Add")), Qt::LeftButton);
    EXPECT_EQ(result(), QDialog::Accepted);
    EXPECT_EQ(chooser->chosen(), (QStringList{calculator, xterm}));
}

TEST_F(ApplicationChooserTest, AnAppInTheStackIsShownButNotAdded)
{
    open({firefox});
    type(QStringLiteral("fire"));
    // The app still has its row although it is in the stack. It is the only match, so Return would
    // add it if being in the stack did not rule it out.
    ASSERT_EQ(list()->model()->rowCount(), 1);
    EXPECT_FALSE(button(QStringLiteral("Add"))->isEnabled());
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(result(), std::nullopt);
}

TEST_F(ApplicationChooserTest, EscapeCancelsAlsoWithASelection)
{
    open();
    // Several names contain an x, so Down has a row to select and Escape has a selection to drop.
    type(QStringLiteral("x"));
    key(Qt::Key_Down);
    key(Qt::Key_Escape);
    EXPECT_EQ(result(), QDialog::Rejected);
    EXPECT_TRUE(chooser->chosen().isEmpty());
}

TEST_F(ApplicationChooserTest, TabReachesEveryControlAndEachHasAnAccessibleName)
{
    open();
    // Selecting a row enables Add; Tab passes over disabled buttons, so without this the tour
    // would have four stops instead of five.
    key(Qt::Key_Down);
    QStringList names;
    // Each name is read before Tab is pressed, so the fifth press is the one that leads back to
    // the search field.
    for (int i = 0; i < 5; ++i) {
        QWidget *focused = chooser->focusWidget();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
        ASSERT_NE(accessible, nullptr);
        names.append(accessible->text(QAccessible::Name));
        key(Qt::Key_Tab);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Search applications"), QStringLiteral("Applications"),
                                  QStringLiteral("Choose File…"), QStringLiteral("Cancel"), QStringLiteral("Add")}));
    // Round again to the search field.
    EXPECT_EQ(chooser->focusWidget(), chooser->findChild<QLineEdit *>());
    // The rows speak the apps' names.
    QAccessibleInterface *listAccessible = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(listAccessible, nullptr);
    ASSERT_GT(listAccessible->childCount(), 0);
    EXPECT_EQ(listAccessible->child(0)->text(QAccessible::Name), QStringLiteral("Calculator"));
}

TEST_F(ApplicationChooserTest, ChooseFileAddsBundlesAndEntriesOnDiskWithTheListsSelection)
{
    const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/Tool.app")));
    const QString plainFolder = path(QStringLiteral("Apps/Folder"));
    BundleFixture::writeFile(plainFolder + QStringLiteral("/readme.txt"), "text");
    const QString entry = path(QStringLiteral(".local/share/applications/mine.desktop"));
    BundleFixture::writeFile(entry, "[Desktop Entry]\nType=Application\nName=Mine\nExec=true\n");
    open();
    // Calculator is selected before the file dialog opens, to show that the selection is kept and
    // joined with the file chosen there.
    type(QStringLiteral("calc"));
    key(Qt::Key_Down);
    QTest::mouseClick(button(QStringLiteral("Choose File…")), Qt::LeftButton);
    auto *dialog = chooser->findChild<ApplicationFileDialog *>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, patienceMs));

    // A plain folder is opened, not chosen.
    name(*dialog, plainFolder);
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->directory().absolutePath(), plainFolder);

    // The name is relative to the folder the dialog has just entered: Apps/Folder/../Tool.app is
    // Apps/Tool.app, and the chooser must answer with that path free of the detour.
    name(*dialog, QStringLiteral("../Tool.app"));
    dialog->accept();
    EXPECT_EQ(result(), QDialog::Accepted);
    // The list's selection comes first, as an id, and the file from disk follows as a full path.
    EXPECT_EQ(chooser->chosen(), (QStringList{calculator, bundle}));

    // This time nothing is selected in the list, so the entry's path must be the whole answer.
    open();
    QTest::mouseClick(button(QStringLiteral("Choose File…")), Qt::LeftButton);
    dialog = chooser->findChild<ApplicationFileDialog *>();
    ASSERT_NE(dialog, nullptr);
    name(*dialog, entry);
    dialog->accept();
    EXPECT_EQ(result(), QDialog::Accepted);
    EXPECT_EQ(chooser->chosen(), QStringList{entry});
}

} // namespace
