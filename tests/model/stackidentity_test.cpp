// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stackidentity.h"
#include "support/testhome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

// Checks how a stack gets its identity: a name and a colour from its information map, a short
// ASCII slug from the name, and its place in the user's Applications folder. The name, colour and
// slug tests pass values straight to functions and touch no files. The folder tests build
// directories and links in a test home and ask which paths count as stacks or as installed base
// applications.
const QString nameKey = QStringLiteral("UmbelName");
const QString displayKey = QStringLiteral("CFBundleDisplayName");
const QString bundleNameKey = QStringLiteral("CFBundleName");

TEST(StackIdentityInfo, NameComesFromTheFirstTextKey)
{
    // The keys are tried in the order in which they are declared above. A value that is not text
    // is passed over, so 42 under the first key leads on to "Other", and to "Umbel" when nothing
    // else is left.
    struct Case {
        QVariantMap info;
        QString name;
    } cases[] = {
        {{{bundleNameKey, QStringLiteral("Tools")}}, QStringLiteral("Tools")},
        {{{nameKey, QStringLiteral("Work")}, {displayKey, QStringLiteral("Other")}}, QStringLiteral("Work")},
        {{{nameKey, 42}, {displayKey, QStringLiteral("Other")}, {bundleNameKey, QStringLiteral("B")}}, QStringLiteral("Other")},
        {{{nameKey, 42}}, QStringLiteral("Umbel")},
        {{}, QStringLiteral("Umbel")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StackIdentity::nameIn(c.info), c.name) << c.info.keys().join(QLatin1Char(',')).toStdString();
}

TEST(StackIdentityInfo, ColourFallsBackOnlyWhenAbsentOrNotText)
{
    EXPECT_EQ(StackIdentity::fromInfo({}), (StackIdentity{QStringLiteral("Umbel"), QStringLiteral("#5C6AF9")}));
    // Text is taken over unchecked. Whether it is a colour only shows when colorFromHex() parses
    // it.
    EXPECT_EQ(StackIdentity::fromInfo({{QStringLiteral("UmbelColor"), QStringLiteral("not a colour")}}).colorHex,
              QStringLiteral("not a colour"));
    EXPECT_EQ(StackIdentity::fromInfo({{QStringLiteral("UmbelColor"), 7}}).colorHex, QStringLiteral("#5C6AF9"));
}

TEST(StackIdentityColour, ParsesHexTexts)
{
    // Spaces and tabs around the text are dropped but a line break is not, then one leading # may
    // go, and exactly six characters must remain. A plus sign counts as one of the six, so
    // "+5C6AF" passes and leaves five digits, 0x05C6AF.
    struct Case {
        const char *text;
        std::optional<QRgb> rgb;
    } cases[] = {
        {"#5C6AF9", 0x5C6AF9},
        {" #5c6af9 ", 0x5C6AF9},
        {"\t5C6AF9\t", 0x5C6AF9},
        {"5C6AF9", 0x5C6AF9},
        {"+5C6AF", 0x05C6AF},
        {"#5C6AF", std::nullopt},
        {"#5C6AF9F", std::nullopt},
        {"##5C6AF9", std::nullopt},
        {"#GGGGGG", std::nullopt},
        {"#5C6AF9\n", std::nullopt},
        {"", std::nullopt},
        {"#+", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<QColor> colour = colorFromHex(QString::fromUtf8(c.text));
        // Stops at a mismatch, so the expected value below is read only where there is one.
        ASSERT_EQ(colour.has_value(), c.rgb.has_value()) << c.text;
        if (colour) {
            // QColor's rgb() carries the opacity in its top byte: 0xFF5C6AF9 masked gives the
            // 0x5C6AF9 of the table.
            EXPECT_EQ(colour->rgb() & 0xFFFFFF, *c.rgb) << c.text;
        }
    }
}

TEST(StackIdentitySlug, KeepsAsciiLettersAndDigits)
{
    // The accented letter is split into an e and its accent, and only the e is kept.
    EXPECT_EQ(StackIdentity::slug(QStringLiteral("Développement")), QStringLiteral("developpement"));
    EXPECT_EQ(StackIdentity::slug(QStringLiteral("Mes Apps!")), QStringLiteral("mesapps"));
    EXPECT_EQ(StackIdentity::slug(QStringLiteral("Work 2")), QStringLiteral("work2"));
    const QString japanese = QStringLiteral("日本");
    // A name without ASCII letters or digits would leave an empty slug. It gets an x and the first
    // 8 hex digits of the SHA-256 of its UTF-8 bytes instead, which differs from name to name.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(japanese.toUtf8(), QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(StackIdentity::slug(japanese), QStringLiteral("x") + digest.left(8));
    // One x and 8 digits make 9 characters.
    EXPECT_EQ(StackIdentity::slug(QStringLiteral("!!")).size(), 9);
}

class StackIdentityFolders : public TestHome {};

TEST_F(StackIdentityFolders, StacksLiveDirectlyInTheStacksFolder)
{
    const QString folder = StackIdentity::stacksFolder();
    EXPECT_EQ(folder, home() + QStringLiteral("/Applications/Umbels"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Work.app")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Sub/Work.app")));
    // A link to the whole folder gives its stacks a second path, which must lead to the same
    // answer.
    ASSERT_TRUE(QFile::link(folder, path(QStringLiteral("Link"))));

    EXPECT_TRUE(StackIdentity::isClone(folder + QStringLiteral("/Work.app")));
    EXPECT_TRUE(StackIdentity::isClone(folder + QStringLiteral("/Work.app/")));
    EXPECT_TRUE(StackIdentity::isClone(path(QStringLiteral("Link/Work.app"))));
    EXPECT_TRUE(StackIdentity::isClone(folder + QStringLiteral("/Sub/../Work.app")));
    // Only direct children count. This path begins with the stacks folder too, so comparing
    // beginnings would not be enough.
    EXPECT_FALSE(StackIdentity::isClone(folder + QStringLiteral("/Sub/Work.app")));
    EXPECT_FALSE(StackIdentity::isClone(home() + QStringLiteral("/Applications/Umbel.app")));
}

TEST_F(StackIdentityFolders, BaseAppsAreThoseThatExist)
{
    const QString own = home() + QStringLiteral("/Applications/Umbel.app");
    // This folder belongs to the machine and not to the test home, so the expected count depends
    // on what is installed there.
    const bool system = QFile::exists(QStringLiteral("/Applications/Umbel.app"));
    EXPECT_EQ(StackIdentity::installedBaseApps().size(), system ? 1 : 0);
    ASSERT_TRUE(QDir().mkpath(own));
    const QStringList apps = StackIdentity::installedBaseApps();
    ASSERT_FALSE(apps.isEmpty());
    // The user's own copy comes after the system's, so it is last whether or not the other exists.
    EXPECT_EQ(apps.last(), own);
}

} // namespace
