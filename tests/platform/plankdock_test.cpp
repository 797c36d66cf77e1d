// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plankdock.h"

#include "support/fakeplank.h"
#include "support/privatebushome.h"

namespace {

// Drives PlankDock against a fake Plank on the session bus that the fixture provides. The tests
// pin and unpin launcher URIs in named docks, read back what the fake then holds, and ask where an
// item sits on screen. One test swaps in a bare bus service to feed hand-made replies, and the
// last covers a dock that is absent or does not answer.
const QString mail = QStringLiteral("file:///usr/share/applications/mail.desktop");
const QString work = QStringLiteral("file:///home/u/.local/share/applications/der.uzarudi.dazad.work_1a2b3c4d.desktop");

using PlankDockTest = PrivateBusHome;

TEST_F(PlankDockTest, ItemsArePinnedAndUnpinnedByTheirURI)
{
    FakePlank plank({{QStringLiteral("dock1"), {mail}}, {QStringLiteral("dock2"), {}}});
    ASSERT_TRUE(plank.ready());
    EXPECT_EQ(PlankDock::persistentApplications(QStringLiteral("dock1")), QStringList{mail});

    EXPECT_TRUE(PlankDock::add(QStringLiteral("dock1"), work));
    EXPECT_FALSE(PlankDock::add(QStringLiteral("dock1"), work)) << "Plank refuses a second launcher for one entry";
    EXPECT_EQ(plank.launchers(QStringLiteral("dock1")), (QStringList{mail, work}));
    // The dock's name decides which dock changes: adding to dock1 leaves dock2 alone.
    EXPECT_TRUE(plank.launchers(QStringLiteral("dock2")).isEmpty());

    EXPECT_TRUE(PlankDock::remove(QStringLiteral("dock1"), mail));
    // A launcher that is no longer there gives false, so a true result means that this call took
    // it out.
    EXPECT_FALSE(PlankDock::remove(QStringLiteral("dock1"), mail));
    EXPECT_EQ(PlankDock::persistentApplications(QStringLiteral("dock1")), QStringList{work});
    // The result is optional: no value means the dock could not be asked, which differs from an
    // empty list of launchers.
    EXPECT_FALSE(PlankDock::persistentApplications(QStringLiteral("dock3"))) << "a dock Plank does not run";
}

TEST_F(PlankDockTest, HoverPositionIsTheItemsPointAndTheDocksEdge)
{
    FakePlank plank({{QStringLiteral("dock1"), {mail, work}}});
    ASSERT_TRUE(plank.ready());
    const PlankDock::HoverPosition expected{QPoint(150, 831), PlankDock::Edge::bottom};
    EXPECT_EQ(PlankDock::hoverPosition(QStringLiteral("dock1"), work), expected);
    // Without Plank's settings, or with them at their default, its one dock is dock1.
    EXPECT_EQ(PlankDock::hoverPosition(work), expected);
    EXPECT_FALSE(PlankDock::hoverPosition(QStringLiteral("dock1"), work + QStringLiteral("x")));
}

TEST_F(PlankDockTest, OnlyAWellFormedSuccessfulHoverAnswerCounts)
{
    struct Case {
        const char *name;
        std::optional<QVariantList> reply;
        std::optional<PlankDock::HoverPosition> expected;
    };
    // A reply holds x, y, an edge number and a success flag, in this order. Edge 0 is left and 2
    // is top, while 4 names none. The "not found" row carries a valid edge, so its flag must
    // decide. "result first" has four values, so counting them is not enough: their types must
    // match too.
    const Case cases[] = {
        {"left edge", QVariantList{12, 400, 0, true}, PlankDock::HoverPosition{QPoint(12, 400), PlankDock::Edge::left}},
        {"top edge", QVariantList{800, 70, 2, true}, PlankDock::HoverPosition{QPoint(800, 70), PlankDock::Edge::top}},
        {"not found", QVariantList{-1, -1, 0, false}, std::nullopt},
        {"no such edge", QVariantList{800, 831, 4, true}, std::nullopt},
        {"result first", QVariantList{true, 800, 831, 3}, std::nullopt},
        {"too few", QVariantList{800, 831, 3}, std::nullopt},
        {"no answer", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString calledPath;
        // Made inside the loop so that the service of one case is gone before the next one claims
        // the same bus name.
        FakeBusService dock(QStringLiteral("net.launchpad.plank"), QStringLiteral("/net/launchpad/plank"),
                            [&](const QDBusMessage &call) {
                                calledPath = call.path();
                                // An empty optional here stands for a call that gets no proper
                                // reply.
                                return c.reply;
                            });
        ASSERT_TRUE(dock.ready());
        EXPECT_EQ(PlankDock::hoverPosition(QStringLiteral("dock1"), work), c.expected);
        // The dock's name is the last part of the object path, so this proves that the call went
        // to the dock asked for.
        EXPECT_EQ(calledPath, QStringLiteral("/net/launchpad/plank/dock1"));
    }
}

TEST_F(PlankDockTest, NoPlankOrAHungOneAnswersNothing)
{
    const auto expectNothing = [] {
        EXPECT_FALSE(PlankDock::persistentApplications(QStringLiteral("dock1")));
        EXPECT_FALSE(PlankDock::add(QStringLiteral("dock1"), work));
        EXPECT_FALSE(PlankDock::remove(QStringLiteral("dock1"), work));
        EXPECT_FALSE(PlankDock::hoverPosition(work));
    };
    // First with no Plank on the bus at all.
    expectNothing();
    // This dock does hold the item, so the empty answers below come from the hang and not from a
    // missing launcher.
    FakePlank plank({{QStringLiteral("dock1"), {work}}});
    ASSERT_TRUE(plank.ready());
    plank.hang();
    expectNothing();
}

} // namespace
