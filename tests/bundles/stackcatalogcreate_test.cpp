// SPDX-License-Identifier: GPL-3.0-or-later
#include "stackcatalogfixture.h"

#include <functional>

namespace {

// Covers making a new stack through the catalog's create() task, both when it succeeds and when it
// fails. One test holds the signing step to inspect the catalog halfway through, which works only
// if the event loop keeps turning. The other puts each failing request first through the blocking
// StackCloner::create() and then through the catalog, and expects the same message and an
// unchanged stacks folder.
class StackCatalogCreateTest : public StackCatalogTest {
protected:
    /** The catalog's creation, with the path it answers put into `made`. */
    QCoro::Task<> create(QString &made, StackIdentity identity)
    {
        // When the creation throws, this assignment never happens and the caller's string stays
        // empty, which the failure cases check.
        made = co_await catalog.create(std::move(identity));
    }
    static QVariantMap infoOf(const QString &bundle) { return BundleInfo::read(bundle).value_or(QVariantMap()); }
    QStringList stackFolderEntries() const { return QDir(stacks).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
};

TEST_F(StackCatalogCreateTest, EventLoopRunsWhileTheNewBundleIsWritten)
{
    catalog.reload();
    holdSigning();
    const QString games = Paths::join(stacks, QStringLiteral("Games.app"));
    bool signingSeen = false;
    std::optional<StackCatalog::Operation> operationWhileSigning;
    bool lockedWhileSigning = false;
    // The state is copied out here because the operation is over, and the lock free again, by the
    // time failureOf() returns.
    releaseSigningWhenItWaits([&] {
        signingSeen = true;
        operationWhileSigning = catalog.operation();
        lockedWhileSigning = !lockIsFree(games);
        EXPECT_FALSE(Paths::exists(games)) << "installed only once signed";
    });
    QSignalSpy busy(&catalog, &StackCatalog::isBusyChanged);
    QString made;

    // The spaces around the name must be trimmed: " Games " ends up as Games.app with the name
    // "Games".
    EXPECT_EQ(failureOf(create(made, {QStringLiteral(" Games "), QStringLiteral("#445566")})), QString());

    ASSERT_TRUE(signingSeen);
    ASSERT_TRUE(operationWhileSigning) << "busy while signing";
    EXPECT_EQ(operationWhileSigning->kind, StackCatalog::Operation::Kind::creating);
    EXPECT_EQ(operationWhileSigning->name, QStringLiteral("Games"));
    EXPECT_TRUE(lockedWhileSigning) << "the new bundle's lock is held while it is written";
    EXPECT_EQ(made, games);
    EXPECT_EQ(infoOf(games).value(StackIdentity::nameKey), QStringLiteral("Games"));
    EXPECT_EQ(infoOf(games).value(StackIdentity::colorKey), QStringLiteral("#445566"));
    EXPECT_TRUE(StackCloner::isAdHocSigned(games));
    EXPECT_EQ(busy.count(), 2);
    EXPECT_FALSE(catalog.isBusy());
    EXPECT_TRUE(lockIsFree(games)) << "released when the creation ends, before the caller starts the stack";
}

// The windows await the creation that the command-line tool waits for: whatever stops one, before
// or during the writing, stops the other with the same message and leaves nothing behind.
TEST_F(StackCatalogCreateTest, FailuresArriveAsFromTheWaitingCreation)
{
    makeStack(QStringLiteral("Work"));
    // Lives outside the loop so that the lock taken by "locked elsewhere" is still held during
    // both attempts of that round.
    std::unique_ptr<StackLock> elsewhere;
    const struct {
        const char *label;
        QString name;
        std::function<void()> arrange;
    } cases[] = {
        {"taken name", QStringLiteral("WORK"), [] {}},
        {"invalid name", QStringLiteral("a/b"), [] {}},
        {"reserved name", QStringLiteral("Umbel"), [] {}},
        {"locked elsewhere", QStringLiteral("Play"),
         [&] { elsewhere = StackLock::tryAcquire(Paths::join(stacks, QStringLiteral("Play.app"))); }},
        {"signing fails", QStringLiteral("Tools"),
         [this] { BundleFixture::useCodesignScript(path(QStringLiteral("Signer.app")), "#!/bin/sh\necho 'no signing today' >&2\nexit 1\n"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        c.arrange();
        const QStringList before = stackFolderEntries();
        QString waited;
        // Supplies the expected message. If nothing is thrown, `waited` stays empty and the
        // assertion below stops the test.
        try {
            StackCloner::create({c.name, QStringLiteral("#445566")});
        } catch (const Error &error) {
            waited = error.description();
        }
        ASSERT_FALSE(waited.isEmpty());
        QSignalSpy busy(&catalog, &StackCatalog::isBusyChanged);
        QString made;

        EXPECT_EQ(failureOf(create(made, {c.name, QStringLiteral("#445566")})), waited);

        EXPECT_EQ(made, QString());
        // Compared after both attempts and with hidden entries included, so a leftover from either
        // one shows up.
        EXPECT_EQ(stackFolderEntries(), before);
        EXPECT_EQ(busy.count(), 2);
        EXPECT_FALSE(catalog.isBusy());
    }
}

} // namespace
