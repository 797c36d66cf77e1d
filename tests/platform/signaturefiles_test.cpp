// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codedirectory.h"
#include "platform/coderesources.h"
#include "platform/makersignature.h"
#include "platform/plistcodec.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

QByteArray xml(const QVariantMap &plist)
{
    return PlistCodec::toXml(plist).value_or(QByteArray());
}

const QByteArray kDigest(CodeDirectory::digestSize, '\x5a');
const QByteArray kKey(MakerSignature::publicKeySize, '\x11');
const QByteArray kSignature(MakerSignature::signatureSize, '\x22');

BundleSnapshot sampleSnapshot()
{
    return BundleSnapshot{{{QStringLiteral("Contents/Info.plist"), kDigest},
                           {QStringLiteral("Contents/Resources/R\u00e9sum\u00e9 & <notes>.txt"), kDigest}},
                          {{QStringLiteral("Contents/Resources/Current.icns"), QStringLiteral("AppIcon.icns")}},
                          {{QStringLiteral("Contents"), 0500}, {QStringLiteral("Contents/Empty"), 01500}},
                          {{QStringLiteral("Contents/Info.plist"), 0400},
                           {QStringLiteral("Contents/Resources/R\u00e9sum\u00e9 & <notes>.txt"), 04500}}};
}

QVariantMap sampleResources()
{
    return CodeResources::toPlist(sampleSnapshot());
}

QVariantMap sampleDirectory()
{
    return CodeDirectory{2, QStringLiteral("der.uzarudi.dazad.work-0000002a"), kDigest, QStringLiteral("TEAM4K2Q9Z")}.toPlist();
}

QVariantMap sampleSignature()
{
    return MakerSignature{QStringLiteral("TEAM4K2Q9Z"), kKey, kSignature}.toPlist();
}

QVariantMap with(QVariantMap plist, const QString &key, const QVariant &value)
{
    plist.insert(key, value);
    return plist;
}

QVariantMap without(QVariantMap plist, const QString &key)
{
    plist.remove(key);
    return plist;
}

// Whatever the signer writes must read back as it was, or the bundles it signs never verify.
TEST(SignatureFiles, WhatTheSignerWritesReadsBackUnchanged)
{
    const CodeDirectory adHoc{2, QStringLiteral("der.uzarudi.dazad"), kDigest, QString()};
    EXPECT_EQ(CodeDirectory::parse(xml(adHoc.toPlist())), adHoc);
    const CodeDirectory maker = *CodeDirectory::parse(xml(sampleDirectory()));
    EXPECT_EQ(maker.teamIdentifier, QStringLiteral("TEAM4K2Q9Z"));
    EXPECT_EQ(CodeDirectory::parse(xml(maker.toPlist())), maker);

    const MakerSignature signature{QStringLiteral("TEAM4K2Q9Z"), kKey, kSignature};
    EXPECT_EQ(MakerSignature::parse(xml(signature.toPlist())), signature);

    EXPECT_EQ(CodeResources::parse(xml(sampleResources()), CodeDirectory::currentVersion), sampleSnapshot());
}

TEST(SignatureFiles, MalformedFilesReadAsNothing)
{
    using Parse = std::function<bool(const QByteArray &)>;
    const Parse directory = [](const QByteArray &data) { return CodeDirectory::parse(data).has_value(); };
    const Parse signature = [](const QByteArray &data) { return MakerSignature::parse(data).has_value(); };
    const auto resources = [](qint64 version) {
        return Parse([version](const QByteArray &data) { return CodeResources::parse(data, version).has_value(); });
    };
    const QVariantMap firstFormat = without(without(sampleResources(), QStringLiteral("folders")), QStringLiteral("modes"));
    ASSERT_TRUE(resources(1)(xml(firstFormat)));

    const struct {
        const char *name;
        Parse parse;
        QByteArray data;
    } cases[] = {
        {"directory of an unknown version", directory, xml(with(sampleDirectory(), QStringLiteral("version"), 3))},
        {"directory version as text", directory, xml(with(sampleDirectory(), QStringLiteral("version"), QStringLiteral("2")))},
        {"directory hash one byte short", directory,
         xml(with(sampleDirectory(), QStringLiteral("resourcesHash"), kDigest.left(31)))},
        {"directory without identifier", directory, xml(without(sampleDirectory(), QStringLiteral("identifier")))},
        {"directory with an empty team", directory, xml(with(sampleDirectory(), QStringLiteral("teamIdentifier"), QString()))},
        {"directory with a team that is no text", directory,
         xml(with(sampleDirectory(), QStringLiteral("teamIdentifier"), 42))},
        {"directory that is a list", directory, PlistCodec::toXml(QVariantList{1, 2}).value_or(QByteArray())},
        {"signature key one byte short", signature, xml(with(sampleSignature(), QStringLiteral("publicKey"), kKey.left(31)))},
        {"signature one byte long", signature,
         xml(with(sampleSignature(), QStringLiteral("signature"), kSignature + '\x01'))},
        {"signature with an empty team", signature, xml(with(sampleSignature(), QStringLiteral("teamIdentifier"), QString()))},
        {"resources with a permission bit that is not sealed", resources(2),
         xml(with(sampleResources(), QStringLiteral("modes"), QVariantMap{{QStringLiteral("Contents/Info.plist"), qint64(0644)}}))},
        {"resources without folders", resources(2), xml(without(sampleResources(), QStringLiteral("folders")))},
        {"resources with a hash as text", resources(2),
         xml(with(sampleResources(), QStringLiteral("files"), QVariantMap{{QStringLiteral("Contents/Info.plist"), QStringLiteral("5a5a")}}))},
        {"current resources read as the first format", resources(1), xml(sampleResources())},
        {"resources of an unknown version", resources(3), xml(sampleResources())},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(c.parse(c.data)) << c.name;
}

} // namespace
