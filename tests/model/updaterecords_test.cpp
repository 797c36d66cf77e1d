// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/availableupdate.h"
#include "model/updatestatus.h"

#include "support/qtprinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The time is handed to fromDictionary instead of being read from the clock, so the age limits can
// be tested to the second.
const QDateTime now = QDateTime(QDate(2025, 3, 10), QTime(12, 0), QTimeZone::utc());

// A record that reads successfully as long as foundAt is in range. The failing cases alter or
// remove one key of it, so only that change can be the cause.
QVariantMap offer(const QDateTime &foundAt)
{
    return {{QStringLiteral("build"), QStringLiteral("131")},
            {QStringLiteral("version"), QStringLiteral("1.3.1")},
            {QStringLiteral("foundAt"), foundAt},
            {QStringLiteral("producerPath"), QStringLiteral("/Applications/Umbel.app")},
            {QStringLiteral("feedURL"), QStringLiteral("https://example.org/feed.xml")}};
}

TEST(AvailableUpdateTest, ReadsACompleteRecordFoundWithinThirtyDays)
{
    const auto read = AvailableUpdate::fromDictionary(offer(now.addDays(-3)), now);
    // The optional is dereferenced next, so an empty one has to end the test here.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (AvailableUpdate{QStringLiteral("131"), QStringLiteral("1.3.1"), now.addDays(-3),
                                      QStringLiteral("/Applications/Umbel.app"),
                                      QStringLiteral("https://example.org/feed.xml")}));
}

TEST(AvailableUpdateTest, AnythingElseReadsAsNoUpdate)
{
    struct Case {
        const char *name;
        QVariantMap stored;
    };
    // A QVariant would convert 131 to "131" and the ISO text to a date equal to now. Both records
    // must still fail, so the stored type has to be checked before the value is taken.
    QVariantMap numericBuild = offer(now);
    numericBuild[QStringLiteral("build")] = 131;
    QVariantMap textDate = offer(now);
    textDate[QStringLiteral("foundAt")] = QStringLiteral("2025-03-10T12:00:00Z");
    QVariantMap noFeed = offer(now);
    noFeed.remove(QStringLiteral("feedURL"));
    // The accepted age runs from 0 up to, but not including, lifetimeSeconds. An age equal to the
    // limit fails, and so does a date one second ahead of now.
    const Case cases[] = {
        {"empty", {}},
        {"build as a number", numericBuild},
        {"date as text", textDate},
        {"no feed", noFeed},
        {"found 31 days ago", offer(now.addDays(-31))},
        {"found exactly 30 days ago", offer(now.addSecs(-AvailableUpdate::lifetimeSeconds))},
        {"found in the future", offer(now.addSecs(1))},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(AvailableUpdate::fromDictionary(c.stored, now)) << c.name;
    // This offer is lifetimeSeconds - 1 old, the last whole second that still counts; the next
    // check covers age 0.
    EXPECT_TRUE(AvailableUpdate::fromDictionary(offer(now.addSecs(1 - AvailableUpdate::lifetimeSeconds)), now));
    EXPECT_TRUE(AvailableUpdate::fromDictionary(offer(now), now));
}

TEST(UpdateStatusTest, ReadsTheThreeResultsAndTakesOnlyTextsForTheOptionalFields)
{
    struct Case {
        const char *result;
        std::optional<UpdateStatus::Result> expected;
    };
    // Results match by exact spelling: "OK" is as unknown as empty text, and either makes the
    // whole record unreadable.
    const Case cases[] = {
        {"ok", UpdateStatus::Result::ok},
        {"checkFailed", UpdateStatus::Result::checkFailed},
        {"installFailed", UpdateStatus::Result::installFailed},
        {"OK", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        // The number in message is there in every case: an optional field of the wrong type reads
        // as absent and does not spoil the record, unlike a wrong type in AvailableUpdate.
        const auto read = UpdateStatus::fromDictionary({{QStringLiteral("date"), now},
                                                        {QStringLiteral("result"), QString::fromLatin1(c.result)},
                                                        {QStringLiteral("message"), 7},
                                                        {QStringLiteral("producerPath"), QStringLiteral("/a/Umbel.app")}});
        // Once both sides agree, a value in read means one in c.expected too, so the dereference
        // below the skip is valid.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.result;
        if (!read)
            continue;
        EXPECT_EQ(read->result, *c.expected);
        EXPECT_EQ(read->date, now);
        EXPECT_EQ(read->message, std::nullopt);
        EXPECT_EQ(read->producerPath, QStringLiteral("/a/Umbel.app"));
    }
    // The result is valid in both of these records, so the missing date, and then the text in its
    // place, is what makes them fail.
    EXPECT_FALSE(UpdateStatus::fromDictionary({{QStringLiteral("result"), QStringLiteral("ok")}}));
    EXPECT_FALSE(UpdateStatus::fromDictionary(
        {{QStringLiteral("date"), QStringLiteral("today")}, {QStringLiteral("result"), QStringLiteral("ok")}}));
}

} // namespace
