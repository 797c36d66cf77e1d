// SPDX-License-Identifier: GPL-3.0-or-later
#include "stackcatalogfixture.h"

#include "model/runningapps.h"

#include <optional>

namespace {

// Checks that editing a stack through the catalog quits it, rewrites or renames its bundle, starts
// it again as needed and frees its lock, including when the edit fails. Most cases use bundles
// signed ad hoc and made by makeEditableStack(), reload, and pass the listed StackInfo to edit().
// The later tests keep the lock or the signing step occupied while timers run, which shows that
// waiting does not stall the event loop and that the list stays unread until the edit is over.
class StackCatalogEditTest : public StackCatalogTest {
protected:
    // An unreadable bundle gives an empty string, so a wrong path shows up as a failed comparison.
    static QString colorOf(const QString &bundle)
    {
        return BundleInfo::read(bundle).value_or(QVariantMap()).value(StackIdentity::colorKey).toString();
    }
    /** Counts event-loop turns while an operation waits, and whether the catalog said it was busy. */
    struct Ticker {
        explicit Ticker(const StackCatalog &catalog)
        {
            timer.setInterval(50);
            // The callback holds the address of this object, so a Ticker has to stay where it was
            // made. Its timer is a member, so the callbacks end with it.
            QObject::connect(&timer, &QTimer::timeout, [this, &catalog] {
                ++ticks;
                sawBusy = sawBusy || catalog.isBusy();
            });
            timer.start();
        }
        QTimer timer;
        int ticks = 0;
        bool sawBusy = false;
    };
};

TEST_F(StackCatalogEditTest, RunningStackIsQuitRewrittenAndStartedAgainAsItsRestartSays)
{
    // Pin and name together decide the restart. An unpinned stack gets --refresh-dock-name whether
    // renamed or not, a pinned one that keeps its name gets only --quiet, and a pinned one with a
    // new name is not started.
    const struct {
        const char *name;
        QString from;
        QString to;
        bool pinned;
        /** The arguments of the restart; nothing when the Dock's next click starts it. */
        std::optional<QString> restartedWith;
    } cases[] = {
        {"kept name, not pinned", QStringLiteral("One"), QStringLiteral("One"), false, QStringLiteral("--quiet --refresh-dock-name")},
        {"kept name, pinned", QStringLiteral("Two"), QStringLiteral("Two"), true, QStringLiteral("--quiet")},
        {"renamed, not pinned", QStringLiteral("Three"), QStringLiteral("Tools"), false, QStringLiteral("--quiet --refresh-dock-name")},
        {"renamed, pinned", QStringLiteral("Four"), QStringLiteral("Gadgets"), true, std::nullopt},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        const QString bundle = makeEditableStack(item.from);
        // The empty list also clears the tile that an earlier round left behind.
        pin(item.pinned ? QVariantList{tileFor(bundle, 1)} : QVariantList());
        const auto running = start(bundle);
        catalog.reload();
        const StackInfo info = listed(bundle);
        ASSERT_TRUE(info.canEdit);
        const qsizetype started = launches().size();
        QSignalSpy busy(&catalog, &StackCatalog::isBusyChanged);
        QSignalSpy moved(&catalog, &StackCatalog::stackMoved);

        EXPECT_EQ(failureOf(catalog.edit(info, {item.to, QStringLiteral("#445566")})), QString());

        EXPECT_EQ(signalThatEnded(*running), SIGTERM);
        const QString edited = Paths::join(stacks, item.to + QStringLiteral(".app"));
        EXPECT_EQ(colorOf(edited), QStringLiteral("#445566"));
        EXPECT_EQ(Paths::exists(bundle), bundle == edited);
        // Each entry holds the old and the new path. From Three to Tools exactly one is expected;
        // from One to One there must be none, since nothing moved.
        EXPECT_EQ(moved, (bundle == edited ? QList<QVariantList>() : QList<QVariantList>{{bundle, edited}}));
        EXPECT_TRUE(urls().contains(edited)) << "reloaded";
        EXPECT_EQ(busy.count(), 2);
        EXPECT_FALSE(catalog.isBusy());
        if (item.restartedWith) {
            ASSERT_TRUE(waitForLaunches(started + 1));
            EXPECT_EQ(launches().last(), edited + QLatin1Char(' ') + *item.restartedWith);
        } else {
            QTest::qWait(300);
            EXPECT_EQ(launches().size(), started);
        }
        EXPECT_TRUE(lockIsFree(edited));
        // After a rename the old path must be free as well, or a new stack of that name could not
        // be locked.
        EXPECT_TRUE(lockIsFree(bundle));
    }
}

TEST_F(StackCatalogEditTest, FailedEditStartsTheStackAgainWhereItIs)
{
    const QString bundle = makeEditableStack(QStringLiteral("Work"));
    makeStack(QStringLiteral("Tools"));
    const auto running = start(bundle);
    catalog.reload();
    const qsizetype started = launches().size();
    QSignalSpy reloads(&catalog, &StackCatalog::stacksChanged);

    // The name collision surfaces only after the stack was asked to quit, so the failed edit has
    // to bring it back.
    EXPECT_EQ(failureOf(catalog.edit(listed(bundle), {QStringLiteral("Tools"), QStringLiteral("#445566")})),
              CloneError::alreadyExists(QStringLiteral("Tools")).description());

    EXPECT_EQ(signalThatEnded(*running), SIGTERM);
    EXPECT_EQ(colorOf(bundle), QStringLiteral("#336699"));
    EXPECT_GE(reloads.count(), 1);
    ASSERT_TRUE(waitForLaunches(started + 1));
    // The stack is not pinned, yet --refresh-dock-name is missing: nothing about the bundle
    // changed.
    EXPECT_EQ(launches().last(), bundle + QStringLiteral(" --quiet"));
    EXPECT_TRUE(lockIsFree(bundle));
}

TEST_F(StackCatalogEditTest, StackLeftRenamedByAFailedEditStartsAgainUnderItsNewName)
{
    const QString bundle = makeEditableStack(QStringLiteral("Work"));
    const auto running = start(bundle);
    catalog.reload();
    const StackInfo info = listed(bundle);
    // A signing tool that fails after taking the old name, so the rename cannot be undone.
    BundleFixture::useCodesignScript(path(QStringLiteral("Signer.app")),
                                     "#!/bin/sh\nmkdir -p '" + QFile::encodeName(bundle) + "'\necho 'no signing today' >&2\nexit 1\n");
    const qsizetype started = launches().size();
    const QString renamed = Paths::join(stacks, QStringLiteral("Tools.app"));
    QSignalSpy moved(&catalog, &StackCatalog::stackMoved);

    const QString failure = failureOf(catalog.edit(info, {QStringLiteral("Tools"), QStringLiteral("#445566")}));

    // Only the ending is compared; it tells the user that the rename stayed although the new
    // colour did not.
    EXPECT_TRUE(failure.endsWith(QStringLiteral("The stack is now called “Tools” and keeps its previous look.")))
        << failure.toStdString();
    // The move is announced even though the edit failed, because whoever holds the old path would
    // otherwise point at the wrong folder.
    EXPECT_EQ(moved, (QList<QVariantList>{{bundle, renamed}}));
    EXPECT_EQ(signalThatEnded(*running), SIGTERM);
    EXPECT_EQ(colorOf(renamed), QStringLiteral("#336699"));
    ASSERT_TRUE(waitForLaunches(started + 1));
    EXPECT_EQ(launches().last(), renamed + QStringLiteral(" --quiet"));
    EXPECT_TRUE(lockIsFree(renamed)) << "the lock that came with the error is released";
}

TEST_F(StackCatalogEditTest, EventLoopRunsWhileAnEditWaitsForTheLock)
{
    const QString bundle = makeEditableStack(QStringLiteral("Work"));
    catalog.reload();
    auto held = StackLock::tryAcquire(bundle);
    ASSERT_TRUE(held);
    // The lock is freed from the event loop, so an edit that blocked this thread while waiting
    // could never get it.
    QTimer::singleShot(600, [&] { held.reset(); });
    const Ticker ticker(catalog);
    QElapsedTimer clock;
    clock.start();

    EXPECT_EQ(failureOf(catalog.edit(listed(bundle), {QStringLiteral("Work"), QStringLiteral("#445566")})), QString());

    // Both bounds leave slack: the lock is held for 600 ms, which allows about twelve turns of 50
    // ms, and five are enough.
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_GE(ticker.ticks, 5);
    EXPECT_TRUE(ticker.sawBusy);
    EXPECT_EQ(colorOf(bundle), QStringLiteral("#445566"));
}

TEST_F(StackCatalogEditTest, EventLoopRunsWhileTheBundleIsRewritten)
{
    const QString bundle = makeEditableStack(QStringLiteral("Work"));
    catalog.reload();
    holdSigning();
    bool busyWhileSigning = false;
    // Reached only while the rewriting waits for its signature, so it shows that the catalog is
    // busy during the writing and not just while waiting for a lock.
    releaseSigningWhenItWaits([&] { busyWhileSigning = catalog.isBusy(); });

    EXPECT_EQ(failureOf(catalog.edit(listed(bundle), {QStringLiteral("Tools"), QStringLiteral("#445566")})), QString());

    EXPECT_TRUE(busyWhileSigning);
    const QString renamed = Paths::join(stacks, QStringLiteral("Tools.app"));
    EXPECT_EQ(colorOf(renamed), QStringLiteral("#445566"));
    EXPECT_TRUE(urls().contains(renamed));
    EXPECT_FALSE(catalog.isBusy());
    EXPECT_TRUE(lockIsFree(renamed));
}

TEST_F(StackCatalogEditTest, AStackStartedWhileAnEditWaitsIsReadWhenTheEditGivesUp)
{
    const QString work = makeStack(QStringLiteral("Work"));
    const QString other = makeStack(QStringLiteral("Other"));
    catalog.reload();
    catalog.startObserving();
    // Never released during the test, so the edit of Work has to give up. That leaves a long busy
    // phase in which Other can start.
    const auto held = StackLock::tryAcquire(work);
    ASSERT_TRUE(held);
    QSignalSpy reloads(&catalog, &StackCatalog::stacksChanged);
    std::unique_ptr<ChildProcess> started;
    bool seenWhileBusy = false;
    qsizetype reloadsWhileBusy = 0;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!catalog.isBusy())
            return;
        // Starts Other once, at the first turn that finds the catalog busy, so its start falls
        // inside the edit.
        if (!started)
            started = std::make_unique<ChildProcess>(executableOf(other), QStringList());
        RunningApplicationsObserver::shared().rescanNow();
        seenWhileBusy = seenWhileBusy || RunningApps::app(other).has_value();
        // Overwritten at each busy turn, so what remains is the count from the last look before
        // the edit ended.
        reloadsWhileBusy = reloads.count();
    });
    look.start();

    EXPECT_EQ(failureOf(catalog.edit(listed(work), {QStringLiteral("Tools"), QStringLiteral("#445566")})),
              QStringLiteral("Opening the stack for changes failed: it is busy; try again"));

    ASSERT_TRUE(seenWhileBusy);
    EXPECT_EQ(reloadsWhileBusy, 0) << "the list is not read while the edit may be rewriting a bundle";
    EXPECT_TRUE(catalog.running().contains(other)) << "read when the edit gave up";
}

TEST_F(StackCatalogEditTest, StackHeldElsewhereIsBusyAfterFiveSeconds)
{
    const QString bundle = makeStack(QStringLiteral("Work"));
    catalog.reload();
    const auto held = StackLock::tryAcquire(bundle);
    ASSERT_TRUE(held);
    const Ticker ticker(catalog);
    QElapsedTimer clock;
    clock.start();

    EXPECT_EQ(failureOf(catalog.edit(listed(bundle), {QStringLiteral("Tools"), QStringLiteral("#445566")})),
              QStringLiteral("Opening the stack for changes failed: it is busy; try again"));

    EXPECT_GE(clock.elapsed(), 4900);
    EXPECT_LT(clock.elapsed(), 30000);
    // Five seconds allow about a hundred turns of 50 ms; twenty are enough to rule out a blocked
    // loop even on a slow machine.
    EXPECT_GE(ticker.ticks, 20) << "the event loop stalled while waiting";
    EXPECT_TRUE(Paths::exists(bundle));
    EXPECT_FALSE(catalog.isBusy());
}

} // namespace
