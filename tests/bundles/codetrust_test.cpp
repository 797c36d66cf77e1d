// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/codetrust.h"

#include "bundles/stackcloner.h"
#include "platform/codesignature.h"
#include "support/bundlefixture.h"
#include "support/signingkey.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// Signs copies of a small bundle in different ways and checks two verdicts on each: whether it is
// ad hoc signed and whether the maker signed it. Before each test the fixture installs a freshly
// generated public key and the team below as the expected maker, so a bundle signed with the
// matching private key counts as the maker's until a test clears that override. The remaining
// tests cover paths that hold no bundle, the maker in force after clearing, and the requirement
// text read from several threads at once.
const QString kMakerTeam = QStringLiteral("TEAM4K2Q9Z");

class CodeTrustTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        // Installed again for every test, because two of the tests below clear the override.
        CodeTrust::setMakerForTesting(maker.publicKey, kMakerTeam);
        bundle = BundleFixture::make(path(QStringLiteral("Work.app")));
    }

    const SigningKey maker = SigningKey::generate();
    QString bundle;
};

// The two flags are the expected verdicts. Both are false for a bundle that is unsigned or whose
// signature no longer holds, and no case expects both to be true.
struct Case {
    const char *name;
    std::function<void(const QString &bundle, const SigningKey &maker)> sign;
    bool adHoc;
    bool byMaker;
};

// Called after signing, so that the contents no longer agree with what was signed.
void touchInfo(const QString &bundle)
{
    BundleFixture::writeFile(bundle + QStringLiteral("/Contents/Info.plist"), "<plist/>");
}

TEST_F(CodeTrustTest, AnswersWhoSignedTheBundle)
{
    const std::vector<Case> cases{
        {"unsigned", [](const QString &, const SigningKey &) {}, false, false},
        {"ad hoc", [](const QString &b, const SigningKey &) { CodeSignature::signAdHoc(b); }, true, false},
        {"ad hoc, then changed",
         [](const QString &b, const SigningKey &) {
             CodeSignature::signAdHoc(b);
             touchInfo(b);
         },
         false, false},
        {"maker",
         [](const QString &b, const SigningKey &m) { CodeSignature::signWithKey(b, m.privatePem, kMakerTeam); },
         false, true},
        {"maker, then changed",
         [](const QString &b, const SigningKey &m) {
             CodeSignature::signWithKey(b, m.privatePem, kMakerTeam);
             touchInfo(b);
         },
         false, false},
        {"ad hoc, then a file planted beside the signature",
         [](const QString &b, const SigningKey &) {
             CodeSignature::signAdHoc(b);
             // No signed file is altered here, only one added in the signature's own folder, yet
             // the ad hoc verdict must be lost.
             BundleFixture::writeFile(b + QStringLiteral("/Contents/_CodeSignature/extra"), "x");
         },
         false, false},
        {"maker, then the set-user-ID bit on the executable",
         [](const QString &b, const SigningKey &m) {
             CodeSignature::signWithKey(b, m.privatePem, kMakerTeam);
             // Mode 04755 is the usual 0755 plus the set-user-ID bit. The file's bytes stay as
             // they were signed, so only a look at the mode can tell this case from the plain
             // maker case.
             const QByteArray executable = QFile::encodeName(b + QStringLiteral("/Contents/MacOS/Umbel"));
             ::chmod(executable.constData(), 04755);
         },
         false, false},
        {"maker's key, another team",
         [](const QString &b, const SigningKey &m) {
             // Key and team must both match: this case has the right key only, the next one the
             // right team only.
             CodeSignature::signWithKey(b, m.privatePem, QStringLiteral("OTHERTEAM1"));
         },
         false, false},
        {"another key, the maker's team",
         [](const QString &b, const SigningKey &) {
             CodeSignature::signWithKey(b, SigningKey::generate().privatePem, kMakerTeam);
         },
         false, false},
    };
    for (const Case &c : cases) {
        // Every case reuses this path, so the removal at the end of the loop is what keeps one
        // case's files out of the next copy.
        const QString copy = path(QStringLiteral("Copy.app"));
        ASSERT_TRUE(BundleFixture::copyTree(bundle, copy));
        c.sign(copy, maker);

        EXPECT_EQ(StackCloner::isAdHocSigned(copy), c.adHoc) << c.name;
        EXPECT_EQ(CodeTrust::isSignedByMaker(copy), c.byMaker) << c.name;
        QDir(copy).removeRecursively();
    }
}

TEST_F(CodeTrustTest, WhatIsNotABundleIsNeitherAdHocNorTheMakers)
{
    BundleFixture::writeFile(path(QStringLiteral("plain")), "x");
    for (const QString &item : {path(QStringLiteral("Nowhere.app")), path(QStringLiteral("plain")), QString()}) {
        EXPECT_FALSE(StackCloner::isAdHocSigned(item)) << item.toStdString();
        EXPECT_FALSE(CodeTrust::isSignedByMaker(item)) << item.toStdString();
    }
}

TEST_F(CodeTrustTest, TheBuildsOwnMakerComesBackWhenTheOverrideIsCleared)
{
    // Signed once while the override is in force. The same untouched bundle is judged again after
    // the override is cleared, so a changed verdict can only come from the changed maker.
    CodeSignature::signWithKey(bundle, maker.privatePem, kMakerTeam);
    EXPECT_EQ(CodeTrust::makerPublicKey(), maker.publicKey);
    EXPECT_EQ(CodeTrust::makerTeamIdentifier(), kMakerTeam);
    EXPECT_TRUE(CodeTrust::isSignedByMaker(bundle));

    CodeTrust::setMakerForTesting({}, {});

    EXPECT_EQ(CodeTrust::makerPublicKey().size(), 32);
    EXPECT_NE(CodeTrust::makerPublicKey(), maker.publicKey);
    EXPECT_EQ(CodeTrust::makerTeamIdentifier().size(), 10);
    EXPECT_FALSE(CodeTrust::isSignedByMaker(bundle));
}

TEST_F(CodeTrustTest, RequirementNamesTheBuildsTeamAndKeyAndIsTheSameOnEveryThread)
{
    CodeTrust::setMakerForTesting({}, {});
    const QString expected = QStringLiteral("anchor maker and team \"%1\" and key \"%2\"")
                                 .arg(CodeTrust::makerTeamIdentifier(),
                                      QString::fromLatin1(CodeTrust::makerPublicKey().toHex()));
    // Sized before the threads start, so the references they hold stay valid. Each thread writes
    // its own element and needs no lock.
    std::vector<QString> seen(8);
    {
        // A jthread joins when it is destroyed, so the end of this block waits for all the writers
        // before the texts are compared.
        std::vector<std::jthread> threads;
        for (QString &text : seen)
            threads.emplace_back([&text] { text = CodeTrust::requirement(); });
    }
    for (const QString &text : seen)
        EXPECT_EQ(text, expected);
}

} // namespace
