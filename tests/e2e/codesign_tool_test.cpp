// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codesignature.h"

#include "support/bundlefixture.h"
#include "support/signingkey.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"

#include <QFile>

#include <gtest/gtest.h>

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

TEST_F(CodesignToolTest, TheBuiltBundleCarriesAValidSignature)
{
    const ProcessResult result = codesign({QStringLiteral("--verify"), buildBundle()});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
}

} // namespace
