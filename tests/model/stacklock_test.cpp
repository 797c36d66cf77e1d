// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stacklock.h"
#include "model/stackidentity.h"
#include "support/testhome.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

namespace {

// Tests a lock that keeps two parties from changing the same stack at once, and the restart token
// kept per stack. The lock is tied to a file whose name is derived from the bundle's path, so all
// spellings of a path have to lead to one name. An acquired lock is an object that frees the file
// when released or destroyed. The tests let a second try compete with it from the same process,
// from another process and from a waiting coroutine.
class StackLockTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        // The bundle has to exist, because the tests make links to it that must resolve.
        ASSERT_TRUE(QDir().mkpath(StackIdentity::stacksFolder() + QStringLiteral("/Work.app")));
    }
    QString work() const { return StackIdentity::stacksFolder() + QStringLiteral("/Work.app"); }
    // The file lies in the lock's own folder and not in the bundle.
    QString lockFile() const { return StackLock::folder() + QLatin1Char('/') + StackLock::name(work()) + QStringLiteral(".lock"); }
};

TEST_F(StackLockTest, SecondTryContendsUntilTheFirstIsReleased)
{
    auto first = StackLock::tryAcquire(work());
    ASSERT_TRUE(first);
    EXPECT_FALSE(StackLock::tryAcquire(work()));
    first->release();
    first->release(); // harmless
    EXPECT_FALSE(first->isHeld());
    // The lock gained here is a temporary and is freed again at the end of the statement.
    EXPECT_TRUE(StackLock::tryAcquire(work()));
}

TEST_F(StackLockTest, DestroyingTheLockReleasesIt)
{
    // Resetting the result at once destroys the lock without a call to release().
    StackLock::tryAcquire(work()).reset();
    EXPECT_TRUE(StackLock::tryAcquire(work()));
}

TEST_F(StackLockTest, EveryFormOfTheBundlePathSharesOneLock)
{
    ASSERT_TRUE(QFile::link(work(), path(QStringLiteral("Alias.app"))));
    ASSERT_TRUE(QFile::link(StackIdentity::stacksFolder(), path(QStringLiteral("Stacks"))));
    // A link to the bundle, other letter case, a link to its folder, and a dot with a trailing
    // slash. On a file system that respects case, "work.app" does not exist, so the name must fold
    // case by itself.
    const QStringList forms = {
        path(QStringLiteral("Alias.app")),
        StackIdentity::stacksFolder() + QStringLiteral("/work.app"),
        StackIdentity::stacksFolder() + QStringLiteral("/WORK.APP"),
        path(QStringLiteral("Stacks/Work.app")),
        StackIdentity::stacksFolder() + QStringLiteral("/./Work.app/"),
    };
    auto held = StackLock::tryAcquire(work());
    ASSERT_TRUE(held);
    for (const QString &form : forms) {
        EXPECT_EQ(StackLock::name(form), StackLock::name(work())) << form.toStdString();
        EXPECT_FALSE(StackLock::tryAcquire(form)) << form.toStdString();
    }
    // The counterpart: different bundles must not block each other, even when one of them does not
    // exist.
    EXPECT_NE(StackLock::name(StackIdentity::stacksFolder() + QStringLiteral("/Play.app")), StackLock::name(work()));
}

TEST_F(StackLockTest, UnicodeFormsOfTheNameShareOneLock)
{
    // The same word with one character for the accented letter, and below with an e followed by a
    // combining accent. The two look alike but differ in their bytes.
    const QString composed = StackIdentity::stacksFolder() + QStringLiteral("/Caf\u00e9.app");
    const QString decomposed = StackIdentity::stacksFolder() + QStringLiteral("/Cafe\u0301.app");
    EXPECT_EQ(StackLock::name(composed), StackLock::name(decomposed));
    EXPECT_EQ(StackLock::name(composed).size(), 64);
}

TEST_F(StackLockTest, TheLockIsSharedWithFlockCommand)
{
    auto held = StackLock::tryAcquire(work());
    ASSERT_TRUE(held);
    // With -n the command does not wait: it exits with 1 while the lock is taken, and otherwise
    // runs "true" and exits with 0.
    EXPECT_EQ(QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), lockFile(), QStringLiteral("true")}), 1);
    held.reset();
    EXPECT_EQ(QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), lockFile(), QStringLiteral("true")}), 0);

    QProcess holder;
    // One process takes the lock and then becomes the sleep, so killing it
    // leaves no child behind that still shares the locked file for a moment.
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 9>>\"$0\" && flock 9 && exec sleep 30"), lockFile()});
    // Only tells that the shell was started. It may not have the lock yet.
    ASSERT_TRUE(holder.waitForStarted());
    QElapsedTimer wait;
    wait.start();
    // As long as the try succeeds, the shell has not locked the file. The lock just gained ends
    // with the condition, before the pause, so the shell can take it then.
    while (StackLock::tryAcquire(work()) && wait.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_FALSE(StackLock::tryAcquire(work())) << "another process's lock was not seen";
    holder.kill();
    // Once the process is gone the system has closed its files, and the lock with them.
    holder.waitForFinished();
    EXPECT_TRUE(StackLock::tryAcquire(work())) << "a dead holder must not keep the lock";
}

TEST_F(StackLockTest, AcquireWaitsForTheHolderWithoutBlockingTheEventLoop)
{
    auto held = StackLock::tryAcquire(work());
    ASSERT_TRUE(held);
    // Lets go of the lock after a second, from the same event loop that the wait below keeps
    // running.
    QTimer::singleShot(1000, [&] { held.reset(); });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    auto lock = QCoro::waitFor(StackLock::acquire(work(), 5));
    ASSERT_TRUE(lock);
    // The bounds leave room for imprecise timers: no sooner than about the release after 1000 ms,
    // yet clearly before the time-out of 5 seconds.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 4000);
    // A tick each 50 ms makes about 20 in a second. More than 5 is enough to show that the loop
    // was not blocked, even on a slow machine.
    EXPECT_GT(ticks, 5) << "the event loop must keep running while the lock is awaited";
}

TEST_F(StackLockTest, AcquireGivesUpAtTheTimeOut)
{
    auto held = StackLock::tryAcquire(work());
    ASSERT_TRUE(held);
    QElapsedTimer clock;
    clock.start();
    // The time-out is given in seconds, so half a second has to last at least about 450 ms.
    EXPECT_FALSE(QCoro::waitFor(StackLock::acquire(work(), 0.5)));
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_FALSE(QCoro::waitFor(StackLock::acquire(work(), 0))) << "a zero time-out makes one try";
}

TEST_F(StackLockTest, RestartTokenComesAndGoes)
{
    StackLock::removeToken(work()); // absent: nothing happens
    EXPECT_FALSE(StackLock::hasToken(work()));
    EXPECT_TRUE(StackLock::createToken(work()));
    // The token is found under another spelling of the path, so it follows the same folding of
    // case as the lock.
    EXPECT_TRUE(StackLock::hasToken(StackIdentity::stacksFolder() + QStringLiteral("/WORK.app")));
    StackLock::removeToken(work());
    EXPECT_FALSE(StackLock::hasToken(work()));
}

} // namespace
