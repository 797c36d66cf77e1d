// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/updaterecordsstandin.h"

#include "model/shareddefaults.h"
#include "model/stackidentity.h"
#include "platform/defaults.h"
#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

namespace {

using BaseApp = UpdateRecords::BaseApp;

// Used both as the feed an offer came from and as the development feed that is set, because an
// offer applies only when the two agree.
const QString feed = QStringLiteral("https://example.org/dev-feed.xml");

// Writes the records a base app would leave behind and checks which of them read() accepts. The
// two kinds lie in different places: the offer in the shared suite, the status in the base app's
// own domain. Both name their producer by path, which ties them to one installed app.
class UpdateRecordsStandInTest : public TestHome {
protected:
    // Returns the canonical path because the tests store it as the producer path, which has to
    // equal the path read() finds. A second call writes to the same place.
    QString installBaseApp(const QString &build)
    {
        return Paths::canonical(BundleFixture::make(path(QStringLiteral("Applications/Umbel.app")),
                                                    {{QStringLiteral("CFBundleIdentifier"), StackIdentity::identifierPrefix},
                                                     {QStringLiteral("CFBundleVersion"), build}}));
    }

    // The offer is dated a minute back, so it is not from the future when it is read. The version
    // is for display; the cases vary the build, which decides whether the offer is newer.
    void recordOffer(const QString &producer, const QString &build)
    {
        SharedDefaults::suite()->setValue(AvailableUpdate::key,
                                          QVariantMap{{QStringLiteral("build"), build},
                                                      {QStringLiteral("version"), QStringLiteral("1.3")},
                                                      {QStringLiteral("foundAt"), QDateTime::currentDateTimeUtc().addSecs(-60)},
                                                      {QStringLiteral("producerPath"), producer},
                                                      {QStringLiteral("feedURL"), feed}});
    }

    void recordStatus(const QString &producer)
    {
        Defaults(StackIdentity::identifierPrefix)
            .setValue(UpdateStatus::key, QVariantMap{{QStringLiteral("date"), QDateTime::currentDateTimeUtc()},
                                                     {QStringLiteral("result"), QStringLiteral("checkFailed")},
                                                     {QStringLiteral("producerPath"), producer}});
    }
};

TEST_F(UpdateRecordsStandInTest, WithoutABaseAppThereIsNothingToFollow)
{
    EXPECT_EQ(UpdateRecordsStandIn::read({}).baseApp, BaseApp::none);
    // A running one that is no usable build is not replaced by an installed one.
    const QString installed = installBaseApp(QStringLiteral("120"));
    // "1.2" is no whole number and so no usable build, while the installed app's "120" is one.
    const QString broken = BundleFixture::make(path(QStringLiteral("Elsewhere/Umbel.app")),
                                               {{QStringLiteral("CFBundleIdentifier"), StackIdentity::identifierPrefix},
                                                {QStringLiteral("CFBundleVersion"), QStringLiteral("1.2")}});
    const RunningApplication running{4242, broken, StackIdentity::identifierPrefix, broken + QStringLiteral("/Contents/MacOS/Umbel"), false};
    // The running app decides even though a usable one is installed. With nothing running, the
    // next line finds the installed one in the same folders.
    EXPECT_EQ(UpdateRecordsStandIn::read({running}).baseApp, BaseApp::unavailableBuild);
    EXPECT_EQ(UpdateRecordsStandIn::read({}).baseApp, BaseApp::found);
}

TEST_F(UpdateRecordsStandInTest, OnlyRecordsOfTheFollowedBaseAppApply)
{
    const QString base = installBaseApp(QStringLiteral("120"));
    // Set before the cases so that the feed matches in every row and only the producer and the
    // build make a difference.
    SharedDefaults::suite()->setValue(UpdateRecordsStandIn::developmentFeedKey, feed);
    struct Case {
        const char *name;
        QString producer;
        QString build;
        bool applies;
    };
    // The base app has build 120. 130 is higher and applies, 120 is equal and does not, and "1.3"
    // is not a build number at all. The third row has a good build but the wrong producer.
    const Case cases[] = {
        {"newer, from this base app", base, QStringLiteral("130"), true},
        {"not newer", base, QStringLiteral("120"), false},
        {"from another base app", QStringLiteral("/opt/Umbel.app"), QStringLiteral("130"), false},
        {"no build number", base, QStringLiteral("1.3"), false},
    };
    for (const Case &c : cases) {
        recordOffer(c.producer, c.build);
        recordStatus(c.producer);
        const UpdateRecords records = UpdateRecordsStandIn::read({});
        EXPECT_EQ(records.baseApp, BaseApp::found) << c.name;
        EXPECT_EQ(records.offer.has_value(), c.applies) << c.name;
        // The status depends on the producer alone: it is kept in the rows whose offer is turned
        // down for its build and dropped only for "/opt/Umbel.app".
        EXPECT_EQ(records.status.has_value(), c.producer == base) << c.name;
    }
    // The offer is for the development feed; a build that uses none is not offered it.
    recordOffer(base, QStringLiteral("130"));
    // The same offer was accepted in the first row, so the missing feed is the only reason left to
    // drop it.
    SharedDefaults::suite()->remove(UpdateRecordsStandIn::developmentFeedKey);
    EXPECT_FALSE(UpdateRecordsStandIn::read({}).offer);
}

TEST_F(UpdateRecordsStandInTest, AutomaticChecksAreOnUntilTurnedOffInTheBaseAppsDomain)
{
    // Nothing has been written yet, so this is the default. Turning the checks off stores an
    // explicit value, which a separate Defaults object on the base app's domain reads next.
    EXPECT_TRUE(UpdateRecordsStandIn::automaticChecks());
    UpdateRecordsStandIn::setAutomaticChecks(false);
    EXPECT_FALSE(Defaults(StackIdentity::identifierPrefix).boolean(UpdateRecordsStandIn::automaticChecksKey));
    EXPECT_FALSE(UpdateRecordsStandIn::automaticChecks());
    UpdateRecordsStandIn::setAutomaticChecks(true);
    EXPECT_TRUE(UpdateRecordsStandIn::automaticChecks());
}

} // namespace
