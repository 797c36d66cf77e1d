// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/links.h"

#include "support/qtprinters.h"
#include "support/testhome.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Checks the addresses and texts the application hands to other programs: the site and the pages
// below it, the version text, the two mail links and the owner line. The mail tests build a link
// and read its fields back through field(), which decodes them fully, so they compare the text
// that was meant and not its encoded form.
QString field(const QUrl &url, const QString &name)
{
    return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

TEST(LinksTest, TermsAndPrivacyAreBelowTheSiteAndSharingHandsOnTheSite)
{
    EXPECT_TRUE(Links::site().isValid());
    EXPECT_EQ(Links::site().scheme(), QStringLiteral("https"));
    EXPECT_EQ(Links::shareURL(), Links::site());
    // Without its trailing slash the site can be joined to "/terms" with exactly one slash between
    // them, however the site itself is written.
    const QString site = Links::site().adjusted(QUrl::StripTrailingSlash).toString();
    EXPECT_EQ(Links::terms().toString(), site + QStringLiteral("/terms"));
    EXPECT_EQ(Links::privacy().toString(), site + QStringLiteral("/privacy"));
}

TEST(LinksTest, TheVersionReadsBothKeysAndMarksWhatIsMissing)
{
    // The name only labels a failure. The map stands in for a bundle's information.
    struct Case {
        const char *name;
        QVariantMap info;
        QString expected;
    };
    // Each part is judged alone: the number 1 counts as missing although it could be converted,
    // while the text beside it is kept, giving "? (7)".
    const Case cases[] = {
        {"both", {{QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.2.3")},
                  {QStringLiteral("CFBundleVersion"), QStringLiteral("10203")}}, QStringLiteral("1.2.3 (10203)")},
        {"none", {}, QStringLiteral("? (?)")},
        {"a number is no text", {{QStringLiteral("CFBundleShortVersionString"), 1},
                                 {QStringLiteral("CFBundleVersion"), QStringLiteral("7")}}, QStringLiteral("? (7)")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Links::version(c.info), c.expected) << c.name;
}

// A separate suite, because GoogleTest does not let tests with and without a fixture share one
// suite name.
class LinksOfTheBundleTest : public TestHome {};

TEST_F(LinksOfTheBundleTest, TheRunningBuildsVersionComesFromItsBundle)
{
    // The build-tree bundle is 1.0.0, build 10000.
    EXPECT_EQ(Links::version(), QStringLiteral("1.0.0 (10000)"));
}

TEST(LinksTest, MessagesCarryTheirTextsWhateverCharactersTheyHold)
{
    // The ampersand, equals sign and plus have a meaning inside a query. Left unencoded, the
    // ampersand would end the body after "Debian ".
    const std::optional<QUrl> contact = Links::contactMailto(QStringLiteral("1.0 (7)"), QStringLiteral("Debian & Co = 12+"));
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(contact->path().contains(u'@'));
    EXPECT_EQ(field(*contact, QStringLiteral("subject")), QStringLiteral("Umbel"));
    EXPECT_EQ(field(*contact, QStringLiteral("body")), QStringLiteral("\n\n—\nUmbel 1.0 (7), Debian & Co = 12+"));

    const QUrl share = Links::shareMailto();
    EXPECT_EQ(share.scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(share.path().isEmpty()) << "the user picks the recipient";
    EXPECT_EQ(field(share, QStringLiteral("body")), Links::shareText() + u'\n' + Links::shareURL().toString());
}

TEST(LinksTest, TheOwnerLineNamesTheYear)
{
    EXPECT_TRUE(Links::ownerLine(2031).startsWith(QStringLiteral("© 2031 ")));
    // "© 2031 " is 7 characters long, so a greater size means that a name follows the year.
    EXPECT_GT(Links::ownerLine(2031).size(), 7);
}

} // namespace
