// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/aboutwindow.h"

#include "model/links.h"
#include "model/updatestatusmodel.h"
#include "support/testhome.h"
#include "ui/aboutview.h"
#include "ui/fixedsizewindow.h"
#include "ui/keyboardtour.h"
#include "ui/linkbutton.h"
#include "ui/urlrecorder.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives a real About window by mouse and keyboard, with the update model behind it wired to plain
// fields of the fixture. A test sets the fields for records and setting, opens the window through
// present, acts on controls found by their visible text, and then reads the counters and lists
// that the callbacks filled. The model sees changed fields only when it asks again, which happens
// on opening the window or on refresh.
constexpr int patienceMs = 10000;

class AboutWindowTest : public TestHome {
protected:
    // These fields come before the model and the window because the model's callbacks reach them
    // through this: members are destroyed in reverse, so the window goes first, then the model,
    // then the fields.
    UpdateRecords records{UpdateRecords::BaseApp::found, std::nullopt, std::nullopt};
    bool storedSetting = true;
    QList<bool> settingsWritten;
    int checks = 0;
    int welcomes = 0;
    // The setting's writer only records the value and leaves storedSetting as it was, so a test
    // can tell what was written from what would be read back.
    UpdateStatusModel updates{{[this] { ++checks; }, [this] { return storedSetting; },
                               [this](bool on) { settingsWritten.append(on); }, [this] { return records; }}};
    AboutWindow about{updates};

    // Opens the window, or opens it again after a close, and waits until it is exposed, since the
    // lookups below count only visible widgets. A timeout is reported but does not end the test,
    // as a function that returns a value cannot use ASSERT.
    FixedSizeWindow &present()
    {
        about.present([this] { ++welcomes; });
        EXPECT_TRUE(QTest::qWaitForWindowExposed(about.window(), patienceMs));
        return *about.window();
    }

    /** The visible texts of the window's labels, top to bottom as made. */
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const QLabel *label : about.window()->findChildren<QLabel *>()) {
            if (label->isVisible())
                texts.append(label->text());
        }
        return texts;
    }

    // Finds a button by its exact text, or null when none shows, so tests also use it as a yes or
    // no. Hidden buttons are still children of the window, hence the check for visibility.
    LinkButton *link(const QString &title) const
    {
        for (LinkButton *button : about.window()->findChildren<LinkButton *>()) {
            if (button->text() == title && button->isVisible())
                return button;
        }
        return nullptr;
    }

    QCheckBox *automaticSwitch() const { return about.window()->findChild<QCheckBox *>(); }
};

TEST_F(AboutWindowTest, TheUpdateLineShowsTheRecordsEachTimeTheWindowOpens)
{
    FixedSizeWindow &window = present();
    EXPECT_TRUE(link(QStringLiteral("Check for Updates…")));
    EXPECT_TRUE(automaticSwitch()->isVisible());
    EXPECT_TRUE(automaticSwitch()->isChecked());
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Version ") + Links::version()));

    // The window is closed before the records and the setting change, and refresh is not called,
    // so the new texts below can come only from opening it again.
    window.close();
    records.offer = AvailableUpdate{QStringLiteral("131"), QStringLiteral("1.3.1"), QDateTime::currentDateTime(),
                                    QStringLiteral("/Applications/Umbel.app"), QStringLiteral("feed")};
    storedSetting = false;
    present();
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Version 1.3.1 is available")));
    EXPECT_TRUE(link(QStringLiteral("Update…")));
    EXPECT_FALSE(link(QStringLiteral("Check for Updates…")));
    EXPECT_FALSE(automaticSwitch()->isChecked());

    // A change of the records while the window is open shows at the next refresh.
    records = {UpdateRecords::BaseApp::none, std::nullopt, std::nullopt};
    updates.refresh();
    EXPECT_TRUE(shownTexts().contains(UpdateStatusModel::noBaseApp));
    EXPECT_FALSE(link(QStringLiteral("Update…")));
    EXPECT_FALSE(automaticSwitch()->isVisible());
}

TEST_F(AboutWindowTest, TheButtonChecksAndTheSwitchChangesTheSettingByMouseAndKeyboard)
{
    present();
    QTest::mouseClick(link(QStringLiteral("Check for Updates…")), Qt::LeftButton);
    EXPECT_EQ(checks, 1);
    link(QStringLiteral("Check for Updates…"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(checks, 2);

    // The switch starts checked, so the click writes false. storedSetting is still true, so the
    // model's answer of false below is not a fresh read of the stored setting.
    QTest::mouseClick(automaticSwitch(), Qt::LeftButton);
    EXPECT_EQ(settingsWritten, QList<bool>{false});
    EXPECT_FALSE(updates.automaticChecks());
    automaticSwitch()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(automaticSwitch(), Qt::Key_Space);
    EXPECT_EQ(settingsWritten, (QList<bool>{false, true}));
    EXPECT_TRUE(automaticSwitch()->isChecked());
}

TEST_F(AboutWindowTest, LinksGoThroughTheDesktopsOpenerAndHowStacksWorkShowsTheWelcome)
{
    // The recorder has to exist before the first click, as it collects the addresses that the
    // links open.
    UrlRecorder opener;
    present();
    QTest::mouseClick(link(QStringLiteral("Website")), Qt::LeftButton);
    QTest::mouseClick(link(QStringLiteral("Contact")), Qt::LeftButton);
    link(QStringLiteral("Terms"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::mouseClick(link(QStringLiteral("Privacy")), Qt::LeftButton);
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(opener.opened.size(), 4);
    EXPECT_EQ(opener.opened[0], Links::site());
    EXPECT_EQ(opener.opened[1], Links::contactMailto());
    EXPECT_EQ(opener.opened[2], Links::terms());
    EXPECT_EQ(opener.opened[3], Links::privacy());

    QTest::mouseClick(link(QStringLiteral("How stacks work")), Qt::LeftButton);
    EXPECT_EQ(welcomes, 1);
    // Still four: this link calls the function handed to present and opens no address.
    EXPECT_EQ(opener.opened.size(), 4);
}

TEST_F(AboutWindowTest, TabReachesEveryControlByNameAndEscapeCloses)
{
    FixedSizeWindow &window = present();
    EXPECT_EQ(window.width(), AboutView::width);
    EXPECT_EQ(window.accessibleName(), QStringLiteral("About Umbel"));
    // The tour presses Tab until the focus returns to where it began, so this list fixes both the
    // order of the controls and that none is skipped. The focus stays inside the window, where the
    // Escape below needs it.
    EXPECT_EQ(KeyboardTour::names(window),
              (QStringList{QStringLiteral("Check for Updates…"), QStringLiteral("Check for updates automatically"),
                           QStringLiteral("Website"), QStringLiteral("Contact"), QStringLiteral("How stacks work"),
                           QStringLiteral("Terms"), QStringLiteral("Privacy")}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(checks, 0) << "Escape only closes";
}

} // namespace
