// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/welcomewindow.h"

#include "model/shareddefaults.h"
#include "platform/defaults.h"
#include "support/testhome.h"
#include "ui/fixedsizewindow.h"
#include "ui/keyboardtour.h"
#include "ui/sampleapps.h"
#include "ui/welcomesampleapps.h"
#include "ui/welcomeview.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the welcome window through real shows, clicks and key presses, and checks what it leaves
// in the shared defaults suite. The fixture's present() logs, from inside the acknowledgement
// callback, the notice version stored at that moment, so the tests can check the order of events
// as well as their number. Other tests cover repeated presenting, reading the stored version,
// keyboard access, layout and the choice of sample apps. Tests that send input first wait for the
// window to be exposed.
constexpr int patienceMs = 10000;

class WelcomeWindowTest : public TestHome {
protected:
    void SetUp() override
    {
        // The base set-up goes first so that nothing it does can replace the variable set below.
        TestHome::SetUp();
        // Only the applications the test installs.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(path(QStringLiteral("share"))));
    }

    QString applications() const { return path(QStringLiteral(".local/share/applications")); }

    Defaults &suite() const { return *SharedDefaults::suite(); }

    /** Presents the window, noting each acknowledgement and what the suite held at that moment. */
    void present(WelcomeWindow &welcome)
    {
        // The suite is read when the callback runs, not afterwards: a window that acknowledged
        // first and stored later would log something other than noticeVersion.
        welcome.present(StackIdentity{QStringLiteral("Work"), QStringLiteral("#3B82F6")}, [this] {
            acknowledgements.append(suite().integer(WelcomeWindow::noticeKey));
        });
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome.window(), patienceMs));
    }

    /** For each acknowledgement, the notice version the suite held when it ran. */
    QList<qint64> acknowledgements;
};

TEST_F(WelcomeWindowTest, EveryWayOfClosingRecordsTheNoticeBeforeAcknowledgingOnce)
{
    struct Case {
        const char *name;
        std::function<void(FixedSizeWindow &)> close;
    };
    const Case cases[] = {
        {"Continue clicked",
         [](FixedSizeWindow &window) {
             QTest::mouseClick(window.findChild<WelcomeView *>()->continueButton(), Qt::LeftButton);
         }},
        {"Return", [](FixedSizeWindow &window) { QTest::keyClick(&window, Qt::Key_Return); }},
        {"Enter on the keypad", [](FixedSizeWindow &window) { QTest::keyClick(&window, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Escape", [](FixedSizeWindow &window) { QTest::keyClick(&window, Qt::Key_Escape); }},
        {"the close button", [](FixedSizeWindow &window) { window.close(); }},
    };
    for (const Case &c : cases) {
        // The cases share one suite, so the keys and the log are cleared each time. Otherwise the
        // version recorded by "Continue clicked" would make the next case fail its noticeUnseen()
        // precondition.
        suite().remove(WelcomeWindow::noticeKey);
        suite().remove(WelcomeWindow::shownKey);
        acknowledgements.clear();
        ASSERT_TRUE(WelcomeWindow::noticeUnseen()) << c.name;
        WelcomeWindow welcome;
        present(welcome);
        // Nothing waits after this call, so hiding, recording and acknowledging must all have
        // happened by the time it returns.
        c.close(*welcome.window());
        EXPECT_FALSE(welcome.window()->isVisible()) << c.name;
        // One comparison checks both count and order: two acknowledgements would give a list of
        // two, and an early one would hold a different value.
        EXPECT_EQ(acknowledgements, QList<qint64>{WelcomeWindow::noticeVersion}) << c.name;
        EXPECT_TRUE(suite().boolean(WelcomeWindow::shownKey)) << c.name;
        EXPECT_FALSE(WelcomeWindow::noticeUnseen()) << c.name;
        // A window already closed acknowledges nothing more.
        welcome.window()->close();
        EXPECT_EQ(acknowledgements.size(), 1) << c.name;
    }
}

TEST_F(WelcomeWindowTest, PresentingAgainKeepsTheWindowAndOnlyTheLatestCallback)
{
    WelcomeWindow welcome;
    int first = 0;
    int second = 0;
    welcome.present(StackIdentity{}, [&first] { ++first; });
    FixedSizeWindow *window = welcome.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, patienceMs));
    // The window is still visible here. The new callback must replace the first one, not join it,
    // so Return leaves first at 0 and raises second to 1.
    welcome.present(StackIdentity{}, [&second] { ++second; });
    EXPECT_EQ(welcome.window(), window);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // Shown again after closing: the same window, acknowledged again.
    welcome.present(StackIdentity{}, [&second] { ++second; });
    EXPECT_EQ(welcome.window(), window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, patienceMs));
    QTest::keyClick(window, Qt::Key_Escape);
    // Escape after the third present() adds one to the count left by Return, which shows that
    // closing doesn't use up the window.
    EXPECT_EQ(second, 2);
}

TEST_F(WelcomeWindowTest, TheNoticeCountsAsSeenFromItsVersionOn)
{
    struct Case {
        QVariant stored;
        bool unseen;
    };
    // An absent value, zero and text that isn't a number count as unseen, while 1 and the higher 2
    // count as seen. The boundary is written as plain numbers, so it needs another look when
    // noticeVersion changes.
    const Case cases[] = {{QVariant(), true}, {0, true}, {QStringLiteral("seen"), true}, {1, false}, {2, false}};
    for (const Case &c : cases) {
        suite().setValue(WelcomeWindow::noticeKey, c.stored);
        EXPECT_EQ(WelcomeWindow::noticeUnseen(), c.unseen) << c.stored.toString().toStdString();
    }
}

TEST_F(WelcomeWindowTest, TheKeyboardReachesTheOneControlByItsName)
{
    WelcomeWindow welcome;
    present(welcome);
    // The whole list is compared, so a second control reachable by keyboard would fail this too.
    EXPECT_EQ(KeyboardTour::names(*welcome.window()), QStringList{QStringLiteral("Continue")});
    EXPECT_EQ(welcome.window()->accessibleName(), QStringLiteral("Welcome"));
}

TEST_F(WelcomeWindowTest, TheWindowIsAsWideAsItsContentAndShowsTheWholeNotice)
{
    WelcomeWindow welcome;
    present(welcome);
    EXPECT_EQ(welcome.window()->width(), WelcomeView::width);
    // The notice wraps; the window is tall enough for every line of it.
    const auto labels = welcome.window()->findChildren<QLabel *>();
    // The label is found by its full text, so end() means that no label carries the notice
    // unaltered.
    const auto notice = std::find_if(labels.begin(), labels.end(),
                                     [](const QLabel *label) { return label->text() == WelcomeView::updateNotice; });
    ASSERT_NE(notice, labels.end());
    // heightForWidth() gives the height the wrapped text needs at the width it really got;
    // anything less would cut lines off.
    EXPECT_GE((*notice)->height(), (*notice)->heightForWidth((*notice)->width()));
}

TEST_F(WelcomeWindowTest, SampleAppsAreTheFirstInstalledOfEachKindInOrder)
{
    EXPECT_EQ(WelcomeSampleApps::paths(), QStringList());
    // Notes goes in before mail, yet mail is expected first: the order comes from the kinds, not
    // from installation.
    const QString notes = SampleApps::makeEntry(applications(), QStringLiteral("org.kde.kate.desktop"), QStringLiteral("Kate"), Qt::yellow);
    const QString mail = SampleApps::makeEntry(applications(), QStringLiteral("thunderbird.desktop"), QStringLiteral("Mail"), Qt::blue);
    EXPECT_EQ(WelcomeSampleApps::paths(), (QStringList{mail, notes}));
    SampleApps::makeEntry(applications(), QStringLiteral("firefox.desktop"), QStringLiteral("Firefox"), Qt::red);
    const QString esr = SampleApps::makeEntry(applications(), QStringLiteral("firefox-esr.desktop"), QStringLiteral("Firefox ESR"), Qt::red);
    // Both Firefox entries are installed, but only the ESR one is listed, although it came second.
    // Each kind gives at most one path, by its own preference.
    EXPECT_EQ(WelcomeSampleApps::paths(), (QStringList{esr, mail, notes}));
}

} // namespace
