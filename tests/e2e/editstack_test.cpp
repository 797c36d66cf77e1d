// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stackidentity.h"
#include "model/stacklock.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"

#include <QFile>

namespace {

class EditStackCommand : public TestHome {
protected:
    QString makeStack()
    {
        const ProcessResult made = runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Work")});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        return QString::fromUtf8(made.out).trimmed();
    }
    static ProcessResult edit(const QString &bundle)
    {
        return runUmbel({QStringLiteral("--edit-stack"), bundle, QStringLiteral("--name"), QStringLiteral("Play")});
    }
};

TEST_F(EditStackCommand, ABusyStackIsRefusedAndItsTokenStays)
{
    const QString bundle = makeStack();
    auto lock = StackLock::tryAcquire(bundle);
    ASSERT_TRUE(lock);
    ASSERT_TRUE(StackLock::createToken(bundle));
    const ProcessResult result = edit(bundle);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_EQ(result.err, QByteArray("The stack is busy (another process holds it).\n"));
    EXPECT_TRUE(StackLock::hasToken(bundle));
}

TEST_F(EditStackCommand, OnlyUmbelBundlesAreEdited)
{
    struct Case {
        const char *label;
        QVariantMap info;
    } cases[] = {
        {"other identifier", {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.example.tool")}}},
        {"identifier not text", {{QStringLiteral("CFBundleIdentifier"), 12}}},
    };
    for (const Case &c : cases) {
        const QString bundle = BundleFixture::make(path(QStringLiteral("Other.app")), c.info);
        const ProcessResult result = edit(bundle);
        EXPECT_EQ(result.exitCode, 1) << c.label;
        EXPECT_EQ(result.err, "Not an Umbel bundle: " + bundle.toUtf8() + '\n') << c.label;
    }
    const ProcessResult missing = edit(path(QStringLiteral("Missing.app")));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Not an Umbel bundle: " + path(QStringLiteral("Missing.app")).toUtf8() + '\n');
}

TEST_F(EditStackCommand, ABundleThatIsNotAdHocSignedIsRefused)
{
    const QString bundle = BundleFixture::make(path(QStringLiteral("Umbel.app")),
                                               {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("der.uzarudi.dazad")}});
    const ProcessResult result = edit(bundle);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, QByteArray("This Umbel can't be edited (not ad-hoc signed).\n"));
}

TEST_F(EditStackCommand, RemovesAPendingRestartTokenOnceTheLockIsHeld)
{
    const QString bundle = makeStack();
    ASSERT_TRUE(StackLock::createToken(bundle));
    edit(bundle);
    EXPECT_FALSE(StackLock::hasToken(bundle));
}

} // namespace
