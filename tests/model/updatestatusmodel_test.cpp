// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/updatestatusmodel.h"

#include "support/qtprinters.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using Kind = UpdateStatusModel::Line::Kind;
using BaseApp = UpdateRecords::BaseApp;
using Result = UpdateStatus::Result;

// Handed to lineFor and describe as the current day, so "today" and "yesterday" do not depend on
// when the test runs.
const QDate today(2025, 3, 10);

// Without a time zone argument QDateTime takes local time, which is what the day names are judged
// by.
QDateTime at(const QDate &day, int hour = 12)
{
    return QDateTime(day, QTime(hour, 0));
}

AvailableUpdate offerFoundAt(const QDateTime &foundAt)
{
    return {QStringLiteral("131"), QStringLiteral("1.3.1"), foundAt, QStringLiteral("/Applications/Umbel.app"),
            QStringLiteral("https://example.org/feed.xml")};
}

// Message and producer path stay empty; the lines tested here depend on the result and its date.
UpdateStatus status(Result result, const QDateTime &date)
{
    return {date, result, std::nullopt, std::nullopt};
}

TEST(UpdateStatusModelTest, TheLineFollowsTheRecords)
{
    // Besides the line itself, each case holds the two texts made from it. An empty QString means
    // that no status text or no button is expected.
    struct Case {
        const char *name;
        UpdateRecords records;
        UpdateStatusModel::Line expected;
        QString shown;
        QString button;
    };
    // Both times fall on the same day, so the cases that compare an offer with a failure can only
    // pass if the time of day counts.
    const QDateTime earlier = at(today.addDays(-2), 9);
    const QDateTime later = at(today.addDays(-2), 15);
    // The order of precedence shows in the mixed cases. A base app that is missing or cannot be
    // updated wins over everything, even a stored offer. A failed install hides an offer found
    // before it or at the same moment, so 9:00 against 9:00 shows the failure, while an offer
    // found later replaces it. A failed check never hides an offer, even when it is newer.
    const Case cases[] = {
        {"no base app", {BaseApp::none, {}, {}}, {Kind::unavailable, UpdateStatusModel::noBaseApp},
         QStringLiteral("Updates come with Umbel in Applications."), {}},
        {"a build that cannot be updated", {BaseApp::unavailableBuild, offerFoundAt(earlier), {}},
         {Kind::unavailable, UpdateStatusModel::notForThisBuild}, QStringLiteral("Updates: not available for this build"), {}},
        {"never checked", {BaseApp::found, {}, {}}, {Kind::check, {}}, {}, QStringLiteral("Check for Updates…")},
        {"checked today", {BaseApp::found, {}, status(Result::ok, at(today, 8))}, {Kind::checked, QStringLiteral("today")},
         QStringLiteral("Checked today"), QStringLiteral("Check for Updates…")},
        {"checked yesterday", {BaseApp::found, {}, status(Result::ok, at(today.addDays(-1), 23))},
         {Kind::checked, QStringLiteral("yesterday")}, QStringLiteral("Checked yesterday"), QStringLiteral("Check for Updates…")},
        {"check failed", {BaseApp::found, {}, status(Result::checkFailed, later)}, {Kind::checkFailed, {}},
         QStringLiteral("Couldn't check for updates"), QStringLiteral("Try Again")},
        {"install failed", {BaseApp::found, {}, status(Result::installFailed, later)}, {Kind::installFailed, {}},
         QStringLiteral("Update couldn't be installed"), QStringLiteral("Try Again")},
        {"an offer", {BaseApp::found, offerFoundAt(earlier), {}}, {Kind::offer, QStringLiteral("1.3.1")},
         QStringLiteral("Version 1.3.1 is available"), QStringLiteral("Update…")},
        {"an offer found after a failed install", {BaseApp::found, offerFoundAt(later), status(Result::installFailed, earlier)},
         {Kind::offer, QStringLiteral("1.3.1")}, QStringLiteral("Version 1.3.1 is available"), QStringLiteral("Update…")},
        {"an install that failed after the offer was found",
         {BaseApp::found, offerFoundAt(earlier), status(Result::installFailed, later)}, {Kind::installFailed, {}},
         QStringLiteral("Update couldn't be installed"), QStringLiteral("Try Again")},
        {"an install that failed the moment the offer was found",
         {BaseApp::found, offerFoundAt(earlier), status(Result::installFailed, earlier)}, {Kind::installFailed, {}},
         QStringLiteral("Update couldn't be installed"), QStringLiteral("Try Again")},
        {"a failed check does not hide the offer", {BaseApp::found, offerFoundAt(earlier), status(Result::checkFailed, later)},
         {Kind::offer, QStringLiteral("1.3.1")}, QStringLiteral("Version 1.3.1 is available"), QStringLiteral("Update…")},
    };
    for (const Case &c : cases) {
        const UpdateStatusModel::Line line = UpdateStatusModel::lineFor(c.records, today);
        EXPECT_EQ(line, c.expected) << c.name;
        EXPECT_EQ(line.statusText(), c.shown) << c.name;
        EXPECT_EQ(line.buttonText(), c.button) << c.name;
    }
}

TEST(UpdateStatusModelTest, OlderChecksShowTheDateWithTheMonthAbbreviated)
{
    // Two days back, 8 March, is the first day without a name of its own. The expected text comes
    // from QLocale as well, so the test holds under any system language.
    const QDate older = today.addDays(-2);
    EXPECT_EQ(UpdateStatusModel::describe(at(older), today), QLocale().toString(older, QStringLiteral("d MMM yyyy")));
    // Tomorrow has no name either and gets its date, so a stored time ahead of the clock is not
    // shown as "today".
    EXPECT_EQ(UpdateStatusModel::describe(at(today.addDays(1)), today), QLocale().toString(today.addDays(1), QStringLiteral("d MMM yyyy")));
    // The day is the local one: a check late yesterday evening, stored in UTC, is yesterday.
    const QDateTime lateYesterday = at(today.addDays(-1), 23).toUTC();
    // In a zone five hours behind UTC, 23:00 on 9 March is stored as 04:00 on 10 March. Taking the
    // day without converting back would give "today".
    EXPECT_EQ(UpdateStatusModel::describe(lateYesterday, today), QStringLiteral("yesterday"));
}

/** A model over records and a setting the test controls, noting what the model asks for. */
struct Harness {
    // The model gets these through its last callback, so a change made here shows only after
    // refresh().
    UpdateRecords records;
    bool storedSetting = false;
    QList<bool> settingsWritten;
    int checks = 0;
    int changes = 0;
    // Declared after the fields its callbacks use, so these exist before the model and outlive it.
    // The callbacks capture this, which ties the harness to its address.
    UpdateStatusModel model{{[this] { ++checks; },
                             [this] { return storedSetting; },
                             [this](bool on) {
                                 // The setting changes before the model shows the new value.
                                 EXPECT_NE(model.automaticChecks(), on);
                                 // The write is only noted and storedSetting stays as it was, so a
                                 // new value seen in the model afterwards comes from the model
                                 // itself. A list also reveals a second write.
                                 settingsWritten.append(on);
                             },
                             [this] { return records; }}};

    Harness()
    {
        // Connected once the model is built, so the count starts with the first change after
        // construction.
        QObject::connect(&model, &UpdateStatusModel::changed, [this] { ++changes; });
    }
};

TEST(UpdateStatusModelTest, TheSwitchShowsOnlyWithABaseAppAndWritesTheSettingFirst)
{
    // Before the first refresh the model offers a check, hides the switch and reports automatic
    // checks as on, although storedSetting is false.
    Harness harness;
    EXPECT_EQ(harness.model.line(), (UpdateStatusModel::Line{Kind::check, {}}));
    EXPECT_FALSE(harness.model.showsSwitch());
    EXPECT_TRUE(harness.model.automaticChecks());

    // Without a base app the stored setting is not even read: the value stays on.
    harness.model.refresh();
    EXPECT_EQ(harness.model.line().kind, Kind::unavailable);
    EXPECT_FALSE(harness.model.showsSwitch());
    EXPECT_TRUE(harness.model.automaticChecks());
    EXPECT_EQ(harness.changes, 1);

    // With a base app the next refresh reads the setting, and the stored false replaces the
    // initial true. That is the second change; the refresh after it is the third.
    harness.records.baseApp = BaseApp::found;
    harness.model.refresh();
    EXPECT_TRUE(harness.model.showsSwitch());
    EXPECT_FALSE(harness.model.automaticChecks());
    harness.model.refresh();
    EXPECT_EQ(harness.changes, 3) << "every refresh is told, also when nothing changed";

    // The model holds false at this point, so the harness can tell that the write comes before the
    // new value. The call adds one write and one change.
    harness.model.setAutomaticChecks(true);
    EXPECT_EQ(harness.settingsWritten, QList<bool>{true});
    EXPECT_TRUE(harness.model.automaticChecks());
    EXPECT_EQ(harness.changes, 4);

    harness.model.check();
    EXPECT_EQ(harness.checks, 1);
}

} // namespace
