// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundleinfo.h"

#include "model/cloneerror.h"
#include "support/bundlefixture.h"
#include "support/hostilefiles.h"
#include "support/testhome.h"

#include <QDir>
#include <QPoint>

namespace {

// Puts Info.plist files of different kinds into a bundle and checks what BundleInfo makes of them.
// read() answers with a map, or with nothing when the file is missing, damaged or no dictionary;
// it does not say which. data() goes the other way and reports a value it cannot write by
// throwing. The round trip joins the two: what data() writes, read() must give back unchanged.
class BundleInfoTest : public TestHome {
protected:
    // The path is the same on each call and the file is overwritten, so a bundle has to be read
    // before the next one is made.
    QString bundleWithInfo(const QByteArray &info)
    {
        const QString bundle = path(QStringLiteral("Work.app"));
        BundleFixture::writeFile(bundle + QStringLiteral("/Contents/Info.plist"), info);
        return bundle;
    }
};

TEST_F(BundleInfoTest, anythingButADictionaryReadsAsNothing)
{
    // Two ways for the file to be absent: a bundle without an Info.plist, and no bundle at all.
    const QString noInfo = path(QStringLiteral("Empty.app"));
    QDir().mkpath(noInfo + QStringLiteral("/Contents"));
    EXPECT_EQ(BundleInfo::read(noInfo), std::nullopt);
    EXPECT_EQ(BundleInfo::read(path(QStringLiteral("Missing.app"))), std::nullopt);

    // Being well formed is not enough: the complete XML list parses, but its root is an array. The
    // row after it starts a dictionary and breaks off, and must not give the part read so far.
    const QByteArray notDictionaries[] = {
        "",
        "not a property list",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>a</string></array></plist>\n",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>A</key>",
        QByteArray::fromHex("62706c6973743030a1015161080a000000000000010100000000000000020000000000000000000000000000000c"),
        // Deeper than the parsers' recursion bears: it crashed every reader.
        HostileFiles::nestedXml(20000),
    };
    // The nested file is very long, so a failure shows only its first 200 bytes.
    for (const QByteArray &data : notDictionaries)
        EXPECT_EQ(BundleInfo::read(bundleWithInfo(data)), std::nullopt) << data.left(200).constData();
}

TEST_F(BundleInfoTest, anInfoThatIsNoRegularFileOrTooLargeReadsAsNothingAtOnce)
{
    for (const HostileFiles::Kind kind : HostileFiles::kinds) {
        const QString bundle = path(QStringLiteral("Work.app"));
        HostileFiles::make(bundle + QStringLiteral("/Contents/Info.plist"), kind);
        EXPECT_EQ(BundleInfo::read(bundle), std::nullopt) << HostileFiles::name(kind);
        // The next kind is made at the same path, so what this one left there has to go first.
        QDir(bundle).removeRecursively();
    }
}

TEST_F(BundleInfoTest, readsABinaryPropertyList)
{
    // {CFBundleExecutable: "Umbel", CFBundleVersion: "10203", Count: 7, Flag: true, List: ["a", 1.5]}
    const QByteArray binary = QByteArray::fromHex(
        "62706c6973743030d5010203040506070809" "0a5f101243464275" "6e646c6545786563"
        "757461626c655f10" "0f434642756e646c" "6556657273696f6e" "55436f756e745446"
        "6c6167544c697374" "55556d62656c5531" "303230331007" "09a20b0c5161233f"
        "f800000000000008" "13283a40454a5056" "58595c5e00000000" "0000010100000000"
        "0000000d00000000" "0000000000000000" "00000067");
    const std::optional<QVariantMap> info = BundleInfo::read(bundleWithInfo(binary));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value(QStringLiteral("CFBundleExecutable")), QVariant(QStringLiteral("Umbel")));
    EXPECT_EQ(info->value(QStringLiteral("CFBundleVersion")), QVariant(QStringLiteral("10203")));
    // Compared as a number because the integer type inside the variant does not matter here. The
    // text and the flag are compared as variants, so "10203" has to stay text and may not turn
    // into a number.
    EXPECT_EQ(info->value(QStringLiteral("Count")).toLongLong(), 7);
    EXPECT_EQ(info->value(QStringLiteral("Flag")), QVariant(true));
    EXPECT_EQ(info->value(QStringLiteral("List")).toList(),
              (QVariantList{QStringLiteral("a"), 1.5}));
}

TEST_F(BundleInfoTest, dataIsXmlThatReadsBackTheSame)
{
    // Picked for what XML can spoil: "&" and "<" have to be escaped, "é" depends on the encoding,
    // and the nested false has to come back as a boolean inside its own map.
    const QVariantMap info{{QStringLiteral("CFBundleExecutable"), QStringLiteral("Umbel")},
                           {QStringLiteral("UmbelName"), QStringLiteral("Caf\u00E9 & <Tools>")},
                           {QStringLiteral("Nested"), QVariantMap{{QStringLiteral("Flag"), false}}}};
    const QByteArray xml = BundleInfo::data(info);
    // read() takes the binary form too, so the round trip alone would not show that XML was
    // written.
    EXPECT_TRUE(xml.startsWith("<?xml")) << xml.constData();
    EXPECT_EQ(BundleInfo::read(bundleWithInfo(xml)), info);
}

TEST_F(BundleInfoTest, dataRefusesValuesAPropertyListCannotHold)
{
    // The second point sits in a list behind a valid string, so the check has to go through every
    // element and not just the top-level values.
    const QVariantMap cases[] = {
        {{QStringLiteral("Point"), QPoint(1, 2)}},
        {{QStringLiteral("List"), QVariantList{QStringLiteral("a"), QVariant::fromValue(QPoint(1, 2))}}},
    };
    for (const QVariantMap &info : cases) {
        try {
            BundleInfo::data(info);
            // Reached only when data() returns normally. ADD_FAILURE does not leave the test, so
            // the other case still runs.
            ADD_FAILURE() << "no error for " << qPrintable(info.firstKey());
        } catch (const CloneError &error) {
            EXPECT_EQ(error.kind(), CloneError::Kind::plist);
        }
    }
}

} // namespace
