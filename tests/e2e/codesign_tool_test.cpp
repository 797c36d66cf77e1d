// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codesignature.h"
#include "platform/toolparent.h"

#include "support/bundlefixture.h"
#include "support/hostilefiles.h"
#include "support/signingkey.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

const QString kTeam = QStringLiteral("TEAM4K2Q9Z");

class CodesignToolTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        qunsetenv("UMBEL_SIGNING_KEY");
        bundle = BundleFixture::make(path(QStringLiteral("Work.app")));
        BundleFixture::writeFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"), "icon");
    }

    void TearDown() override
    {
        qunsetenv("UMBEL_SIGNING_KEY");
        TestHome::TearDown();
    }

    static ProcessResult codesign(const QStringList &arguments)
    {
        return runProcess(buildHelper(QStringLiteral("codesign")), arguments);
    }

    static ProcessResult signAdHoc(const QString &target)
    {
        return codesign({QStringLiteral("--force"), QStringLiteral("--sign"), QStringLiteral("-"), target});
    }

    /** The key pair with its private half in a file only the user can read. */
    QString writeKey(const SigningKey &key) const
    {
        const QString file = path(QStringLiteral("keys/maker.pem"));
        BundleFixture::writeFile(file, key.privatePem);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return file;
    }

    QString bundle;
};

TEST_F(CodesignToolTest, SignsAdHocThenVerifiesAndDisplays)
{
    const ProcessResult signing = signAdHoc(bundle);
    ASSERT_EQ(signing.exitCode, 0) << signing.err.toStdString();

    const ProcessResult verifying = codesign({QStringLiteral("--verify"), bundle});
    EXPECT_EQ(verifying.exitCode, 0);
    EXPECT_TRUE(verifying.err.isEmpty()) << verifying.err.toStdString();
    const ProcessResult display = codesign({QStringLiteral("--display"), bundle});
    EXPECT_EQ(display.exitCode, 0);
    EXPECT_EQ(display.out, "Signature=adhoc\n");

    const auto inProcess = CodeSignature::verify(bundle, {});
    EXPECT_TRUE(inProcess.valid);
    EXPECT_FALSE(inProcess.hasMakerSignature);
}

TEST_F(CodesignToolTest, ChangedBundleFailsVerificationWithItsProblem)
{
    ASSERT_EQ(signAdHoc(bundle).exitCode, 0);
    BundleFixture::writeFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"), "other icon");

    for (const QString &mode : {QStringLiteral("--verify"), QStringLiteral("--display")}) {
        const ProcessResult result = codesign({mode, bundle});
        EXPECT_EQ(result.exitCode, 1) << mode.toStdString();
        EXPECT_EQ(QString::fromUtf8(result.err),
                  bundle + QStringLiteral(": file modified: Contents/Resources/AppIcon.icns\n"));
        EXPECT_TRUE(result.out.isEmpty());
    }
    EXPECT_EQ(codesign({QStringLiteral("--verify"), path(QStringLiteral("Unsigned.app"))}).exitCode, 1);
}

TEST_F(CodesignToolTest, SignsAsTheMakerWithAKeyFromTheOptionOrTheEnvironment)
{
    const SigningKey key = SigningKey::generate();
    const QString keyFile = writeKey(key);
    const QStringList withOption{QStringLiteral("--force"), QStringLiteral("--sign"), kTeam, QStringLiteral("--key"),
                                 keyFile, bundle};
    const QStringList withoutOption{QStringLiteral("--force"), QStringLiteral("--sign"), kTeam, bundle};

    for (const bool fromEnvironment : {false, true}) {
        CodeSignature::signAdHoc(bundle);
        if (fromEnvironment)
            qputenv("UMBEL_SIGNING_KEY", QFile::encodeName(keyFile));
        const ProcessResult signing = codesign(fromEnvironment ? withoutOption : withOption);
        ASSERT_EQ(signing.exitCode, 0) << signing.err.toStdString();
        EXPECT_TRUE(signing.out.isEmpty() && signing.err.isEmpty());

        const ProcessResult display = codesign({QStringLiteral("--display"), bundle});
        EXPECT_EQ(display.out, "TeamIdentifier=" + kTeam.toUtf8() + '\n');
        EXPECT_TRUE(CodeSignature::verify(bundle, key.publicKey).signedByMaker) << fromEnvironment;
    }
}

TEST_F(CodesignToolTest, UnusableKeysFailWithoutShowingTheirContent)
{
    const QByteArray secretLooking = "-----BEGIN PRIVATE KEY-----\nU0VDUkVUU0VDUkVU\n-----END PRIVATE KEY-----\n";
    const QString garbage = path(QStringLiteral("keys/garbage.pem"));
    BundleFixture::writeFile(garbage, secretLooking);
    for (const QString &keyFile : {garbage, path(QStringLiteral("keys/missing.pem"))}) {
        const ProcessResult result = codesign(
            {QStringLiteral("--force"), QStringLiteral("--sign"), kTeam, QStringLiteral("--key"), keyFile, bundle});
        EXPECT_EQ(result.exitCode, 1) << keyFile.toStdString();
        EXPECT_FALSE(result.err.isEmpty());
        EXPECT_FALSE(result.err.contains("U0VDUkVU"));
        EXPECT_FALSE(result.out.contains("U0VDUkVU"));
    }
    EXPECT_FALSE(CodeSignature::verify(bundle, {}).valid);
}

TEST_F(CodesignToolTest, KeepsAnExistingSignatureWithoutForce)
{
    const SigningKey key = SigningKey::generate();
    CodeSignature::signWithKey(bundle, key.privatePem, kTeam);

    const ProcessResult result = codesign({QStringLiteral("--sign"), QStringLiteral("-"), bundle});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith(bundle.toUtf8() + ": ")) << result.err.toStdString();
    EXPECT_TRUE(CodeSignature::verify(bundle, key.publicKey).signedByMaker);
}

TEST_F(CodesignToolTest, SigningFailuresExitWithOne)
{
    QFile::link(QStringLiteral("/etc"), bundle + QStringLiteral("/Contents/Resources/outside"));
    for (const QString &target : {bundle, path(QStringLiteral("Nowhere.app"))}) {
        const ProcessResult result = signAdHoc(target);
        EXPECT_EQ(result.exitCode, 1) << target.toStdString();
        EXPECT_TRUE(result.err.startsWith(target.toUtf8() + ": ")) << result.err.toStdString();
    }
}

TEST_F(CodesignToolTest, UsageErrorsExitWithTwo)
{
    const QString sign = QStringLiteral("--sign");
    const QString force = QStringLiteral("--force");
    const QString verify = QStringLiteral("--verify");
    const std::vector<QStringList> cases{
        {},
        {bundle},
        {verify},
        {sign},
        {force, sign, QStringLiteral("-")},
        {verify, QStringLiteral("--display"), bundle},
        {sign, QStringLiteral("-"), verify, bundle},
        {verify, bundle, bundle},
        {QStringLiteral("--deep"), verify, bundle},
        {force, sign, QStringLiteral("-"), QStringLiteral("--key"), path(QStringLiteral("k.pem")), bundle},
        {verify, QStringLiteral("--key"), path(QStringLiteral("k.pem")), bundle},
        {force, sign, kTeam, bundle},
        {force, sign, QStringLiteral("bad team!"), QStringLiteral("--key"), path(QStringLiteral("k.pem")), bundle},
    };
    for (const QStringList &arguments : cases) {
        const ProcessResult result = codesign(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(result.err.contains("usage: codesign")) << arguments.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_FALSE(QFile::exists(bundle + QStringLiteral("/Contents/_CodeSignature")));
}

/** The first child of the process, waiting up to 20 s for one to appear; 0 when none did. */
qint64 firstChild(qint64 pid)
{
    const QString children = QStringLiteral("/proc/%1/task/%1/children").arg(pid);
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(10)) {
        QFile file(children);
        if (file.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> pids = file.readAll().simplified().split(' ');
            if (!pids.first().isEmpty())
                return pids.first().toLongLong();
        }
    }
    return 0;
}

/** Waits up to a minute for the process to end; a zombie has ended. */
bool waitUntilEnded(qint64 pid)
{
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); QThread::msleep(10)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        const qsizetype state = line.lastIndexOf(") ") + 2;
        if (state >= 2 && state < line.size() && (line.at(state) == 'Z' || line.at(state) == 'X'))
            return true;
    }
    return false;
}

// A killed bundle writer's helper went on signing the writer's staging copy while the next
// writer removed that copy, so part of it outlived the removal. A helper that is told its
// parent (as ToolRunner tells it) now ends with that parent, and does nothing when the parent
// is gone before it looks.
TEST_F(CodesignToolTest, EndsWithTheProcessThatStartedIt)
{
    // Hashing 3 GB keeps the helper busy until its parent is killed.
    HostileFiles::make(bundle + QStringLiteral("/Contents/Resources/Large"), HostileFiles::Kind::sparseHuge);
    const QString signature = bundle + QStringLiteral("/Contents/_CodeSignature/CodeDirectory");

    qputenv(ToolParent::variable, QByteArray::number(::getppid()));
    const ProcessResult orphaned = signAdHoc(bundle);
    qunsetenv(ToolParent::variable);
    EXPECT_EQ(orphaned.exitCode, 1);
    EXPECT_FALSE(QFile::exists(signature));

    QProcess parent;
    parent.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("UMBEL_TOOL_PARENT=$$ \"$0\" --force --sign - \"$1\" & wait"),
                  buildHelper(QStringLiteral("codesign")), bundle});
    ASSERT_TRUE(parent.waitForStarted());
    const qint64 helper = firstChild(parent.processId());
    ASSERT_NE(helper, 0);
    ::kill(pid_t(parent.processId()), SIGKILL);
    parent.waitForFinished();
    EXPECT_TRUE(waitUntilEnded(helper));
    EXPECT_FALSE(QFile::exists(signature));
}

TEST_F(CodesignToolTest, TheBuiltBundleCarriesAValidSignature)
{
    const ProcessResult result = codesign({QStringLiteral("--verify"), buildBundle()});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
}

} // namespace
