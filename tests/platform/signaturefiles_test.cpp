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

// Round-trips the three kinds of signature file (code directory, maker signature and resource
// list) through XML, and checks that altered, mistyped or damaged ones parse to nothing. The
// sample builders give valid maps, with() and without() change a copy of such a map, and xml()
// turns it into the bytes the parsers take. When encoding fails, xml() hands back an empty array
// instead of stopping the test. The later tests feed the same parsers a table of broken inputs and
// two stored byte sequences.
QByteArray xml(const QVariantMap &plist)
{
    return PlistCodec::toXml(plist).value_or(QByteArray());
}

// The three constants have different fill bytes, so a key, signature or digest that landed in
// another's field would show up as an inequality.
const QByteArray kDigest(CodeDirectory::digestSize, '\x5a');
const QByteArray kKey(MakerSignature::publicKeySize, '\x11');
const QByteArray kSignature(MakerSignature::signatureSize, '\x22');

BundleSnapshot sampleSnapshot()
{
    // The groups are file digests, link targets, folder modes and file modes, in that order. The
    // accented name with an ampersand and angle brackets has to survive both UTF-8 and XML
    // escaping. The modes are octal, so the leading zero matters: 0500 is owner read and execute,
    // 01500 adds the sticky bit and 04500 the set-user-ID bit. A writer that kept just the lower
    // nine bits would turn 04500 into 0500 and fail the round trip.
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
    // This one names a team, while the ad hoc directory of the round-trip test has none.
    return CodeDirectory{2, QStringLiteral("der.uzarudi.dazad.work-0000002a"), kDigest, QStringLiteral("TEAM4K2Q9Z")}.toPlist();
}

QVariantMap sampleSignature()
{
    return MakerSignature{QStringLiteral("TEAM4K2Q9Z"), kKey, kSignature}.toPlist();
}

// The map is taken by value, so the caller's copy stays as it was. An existing value is replaced
// as a whole, not merged: giving "modes" a new inner map with one path leaves that path alone in
// it.
QVariantMap with(QVariantMap plist, const QString &key, const QVariant &value)
{
    plist.insert(key, value);
    return plist;
}

// Removing a key that is absent changes nothing, so a misspelt key would leave a valid list and
// make its rejection case fail.
QVariantMap without(QVariantMap plist, const QString &key)
{
    plist.remove(key);
    return plist;
}

// Whatever the signer writes must read back as it was, or the bundles it signs never verify.
TEST(SignatureFiles, WhatTheSignerWritesReadsBackUnchanged)
{
    // A directory without a team must read back equal, yet the table below has an empty team
    // string refused. Both can hold only if toPlist does not write a missing team as an empty
    // string.
    const CodeDirectory adHoc{2, QStringLiteral("der.uzarudi.dazad"), kDigest, QString()};
    EXPECT_EQ(CodeDirectory::parse(xml(adHoc.toPlist())), adHoc);
    const CodeDirectory maker = *CodeDirectory::parse(xml(sampleDirectory()));
    // Checked by value, because the next comparison sets maker against its own rewritten form and
    // would not notice a team lost in the first parse.
    EXPECT_EQ(maker.teamIdentifier, QStringLiteral("TEAM4K2Q9Z"));
    EXPECT_EQ(CodeDirectory::parse(xml(maker.toPlist())), maker);

    const MakerSignature signature{QStringLiteral("TEAM4K2Q9Z"), kKey, kSignature};
    EXPECT_EQ(MakerSignature::parse(xml(signature.toPlist())), signature);

    // The resource list is read under a version passed in by the caller. The sample has folders
    // and modes, which version 1 refuses, so the current version is needed here.
    EXPECT_EQ(CodeResources::parse(xml(sampleResources()), CodeDirectory::currentVersion), sampleSnapshot());
}

TEST(SignatureFiles, MalformedFilesReadAsNothing)
{
    using Parse = std::function<bool(const QByteArray &)>;
    // The wrappers reduce three different result types to a bool, so one table can hold cases for
    // all of them.
    const Parse directory = [](const QByteArray &data) { return CodeDirectory::parse(data).has_value(); };
    const Parse signature = [](const QByteArray &data) { return MakerSignature::parse(data).has_value(); };
    const auto resources = [](qint64 version) {
        // The version is captured by value because the returned function outlives this call; a
        // reference to the parameter would dangle by the time the table runs.
        return Parse([version](const QByteArray &data) { return CodeResources::parse(data, version).has_value(); });
    };
    // Taking out folders and modes leaves a list that version 1 accepts. That makes the later case
    // of a current list read as version 1 meaningful: it is the two extra keys that get it
    // refused. The assertion ends the test early if this baseline no longer parses.
    const QVariantMap firstFormat = without(without(sampleResources(), QStringLiteral("folders")), QStringLiteral("modes"));
    ASSERT_TRUE(resources(1)(xml(firstFormat)));

    // Besides changed maps, the table has a bare list where a map is expected, and unchanged
    // resources read under the wrong version. In the permission case, 0644 has owner write and
    // read for group and others, bits that no mode in the sample uses.
    const struct {
        // Printed on failure, since neither the parser nor the raw bytes would tell which case
        // broke.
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

// Inputs the signature fuzzer found. The first is a code directory whose identifier holds NUL
// bytes, text no signer can write back; the second a binary resource list with a NUL inside a
// key, on which the property-list library ended the whole process with an assertion.
const QByteArray kNulInText = QByteArray::fromHex(
    "3c3f787d6c2076657273696f6e3d22312e302220656e636f64696e673d225554462d38223f3e0a3c21444f4354595045"
    "20706c69706c6973742076657273696f6e3d22312e30223e0a3c646963743e0a093c6b65793e6964656e746966696572"
    "3c2f6b65793e0a093c737472696e673e6465722e757a61727564690000000061642e6f6c6432613c2f737472696e673e"
    "0a093c6b65793e7265736f7572636573486173683c2f6b65793e0a093c646174613e0a097563792b59763663652f7852"
    "6b4839794b36776e4a6c392b396f52494d6639575462694d67694b4a4346343d0a093c2f646174613e0a093c6b65793e"
    "7465616d4964656e7469666965723c2f6b65793e0a093c737472696e673e534545445445414d30313c2f737472696e67"
    "3e0a093c6b65793e76657273696f6e3c2f6b65793e0a093c696e74656765723e313c2f696e74656765723e0a3c2f6469"
    "63743e0a3c2f706c6973743e0a");
// fromHex gives an array with its own length, so the NUL inside does not cut the data short as it
// would in a C string.
const QByteArray kNulInBinaryKey = QByteArray::fromHex(
    "62706c6973743030d401020304150e15175566696c657357666f6c64657273556d6f6465735873796d6c696e6b73d406"
    "0708090a0b0c0d5f1013426f00000000000000026e666f2e706c6973745f1014436f6e74656e74732f4d61634f532f55"
    "6d62656c5f101f436f6e74656e74732f5265736f75726365732f4170704966616c7365636e735f102f436f6e74656e74"
    "732f5265736f75726365732f426173652e6c70726f6a2f496e666f506c6973742e737472696e67734f1020f020a1514a"
    "63f566495b7bbd59831a9af3585b16410cec9cc2c788949424f5334f1020306c6ca7407560340797866e077e053627ad"
    "409277d1b9da58106fce4cf717cb4f1020c2d4b446a44ce54fab8e01150e24dd24f3d850c7c14dcfe31f6321341dd868"
    "744f10200c6ffe3b1fb22be8520eaaf36c24693b16441977671605e63eff5031eb208e46d50f10111213151414141458"
    "436f6e74d76e74735e436f6e74656e74732f4d61634f535f1010436f6e74656e74732f506c7567496e735f1012436f6e"
    "74656e74732f5265736f75726365735f101d436f6e74656e74732f5265736f75726365732f426173652e6c70726f6a11"
    "0140d40607080916141716110100c118195f101f436f6e74656e74732f5265736f75726365732f43757272656e742e69"
    "636e738041707049636f6e2e69636e73000800110017001f00250069000000290000008600b800db00fe01210144014f"
    "01580167017a018f01af01b201bb01be01c101e30000000000000201000000000000001a000000000000000000000000"
    "000001f0");

TEST(SignatureFiles, InputsTheFuzzerFoundReadAsNothing)
{
    // Both inputs go to each of the parsers, and to the resource parser under both versions. An
    // assertion inside the library would end the test process, so reaching the end of the loop is
    // part of the result.
    for (const QByteArray &data : {kNulInText, kNulInBinaryKey}) {
        // Refusal by the codec itself shows that the inputs do not fail merely for lacking a key
        // that one of the formats wants.
        EXPECT_FALSE(PlistCodec::parse(data));
        EXPECT_FALSE(CodeDirectory::parse(data));
        EXPECT_FALSE(MakerSignature::parse(data));
        EXPECT_FALSE(CodeResources::parse(data, CodeDirectory::firstVersion));
        EXPECT_FALSE(CodeResources::parse(data, CodeDirectory::currentVersion));
    }
}

} // namespace
