// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/storedentry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The lower-case hex letters make this id show the case rules: it is encoded in upper case and
// must still read back equal. secondId has digits only, so its text is the same in either case.
const QUuid firstId = QUuid::fromString(QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
const QUuid secondId = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));

// QByteArray(json) copies up to the first null character, so the inputs passed here must not
// contain one.
StoredEntry::Decoded decode(const char *json)
{
    return StoredEntry::decode(QByteArray(json));
}

// Three shapes of entry are encoded, and the raw bytes are checked for formatting. Qt's own JSON
// classes then parse them, so a mistake shared by encode and decode would still show. The round
// trip through decode comes last.
TEST(StoredEntryTest, EncodesCompactJsonWithExactlyTheDescribedKeys)
{
    // The length 13 is needed because the first byte is null, where a plain C string would end: 3
    // escaped bytes, a blank and the 9 characters of "bookmark?". In Base64 that is four full
    // groups and one single byte, hence 20 characters ending in two fill signs.
    const QList<StoredEntry> entries{
        {firstId, QByteArray("\x00\xff\x10 bookmark?", 13), QStringLiteral("/Applications/Café.app"), QStringLiteral("Café")},
        {secondId, std::nullopt, QStringLiteral("/x/\"Quoted\"\\.app"), QStringLiteral("\"Quoted\"\\")},
        {firstId, std::nullopt, QStringLiteral("/usr/share/applications/vendor/mail.desktop"), QStringLiteral("Mail"),
         QStringLiteral("vendor-mail.desktop")},
    };
    const QByteArray json = StoredEntry::encode(entries);
    // No value above holds a line break or a colon followed by a blank, so a match here or in the
    // next check could only come from indented output.
    EXPECT_FALSE(json.contains('\n'));
    EXPECT_FALSE(json.contains(": "));
    EXPECT_TRUE(json.contains("\"id\":\"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\""));
    EXPECT_TRUE(json.contains("\"bookmark\":\"AP8QIGJvb2ttYXJrPw==\""));

    // Any JSON reader sees the same values.
    const QJsonArray array = QJsonDocument::fromJson(json).array();
    // An assertion, so that a wrong count ends the test before elements are picked by index.
    ASSERT_EQ(array.size(), 3);
    const QJsonObject first = array[0].toObject();
    // QJsonObject::keys() returns the keys sorted, so these lists are alphabetical and say nothing
    // about the written order. Comparing the whole list also catches a key too many, such as a
    // null bookmark or a kind on an entry without a desktopId.
    EXPECT_EQ(first.keys(), (QStringList{QStringLiteral("bookmark"), QStringLiteral("id"), QStringLiteral("name"),
                                          QStringLiteral("path")}));
    EXPECT_EQ(first[QStringLiteral("path")].toString(), QStringLiteral("/Applications/Café.app"));
    EXPECT_EQ(QByteArray::fromBase64(first[QStringLiteral("bookmark")].toString().toLatin1()), *entries[0].bookmark);
    const QJsonObject second = array[1].toObject();
    EXPECT_EQ(second.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("path")}));
    EXPECT_EQ(second[QStringLiteral("id")].toString(), QStringLiteral("11111111-2222-3333-4444-555555555555"));
    EXPECT_EQ(second[QStringLiteral("name")].toString(), QStringLiteral("\"Quoted\"\\"));
    const QJsonObject third = array[2].toObject();
    // Unlike the second entry, this one has a desktopId, which brings two keys: the desktopId
    // itself and the kind that makes decode require it.
    EXPECT_EQ(third.keys(), (QStringList{QStringLiteral("desktopId"), QStringLiteral("id"), QStringLiteral("kind"),
                                          QStringLiteral("name"), QStringLiteral("path")}));
    EXPECT_EQ(third[QStringLiteral("kind")].toString(), QStringLiteral("desktopEntry"));
    EXPECT_EQ(third[QStringLiteral("desktopId")].toString(), QStringLiteral("vendor-mail.desktop"));

    // The flag is true when nothing was lost. Ids compare by value, so the upper-case text equals
    // the lower-case source.
    EXPECT_EQ(StoredEntry::decode(json), (StoredEntry::Decoded{entries, true}));
    // An empty list must not become empty text: "[]" decodes with the flag true, empty input with
    // false.
    EXPECT_EQ(StoredEntry::encode({}), QByteArray("[]"));
}

// The deviations accepted here still count as a full read, so every case expects the flag to be
// true.
TEST(StoredEntryTest, DecodesWhatOthersMayHaveWritten)
{
    struct Case {
        const char *name;
        const char *json;
        QList<StoredEntry> expected;
    };
    // Raw strings leave \r and \n for the JSON parser to turn into control characters. Without
    // them and the blank, " QU\r\nJD\n" is QUJD, the bytes of "ABC". In "QUJ=" three characters
    // carry 18 bits and two bytes use 16; J leaves the last two as 01, which are dropped, giving
    // "AB" just as QUI= would.
    const Case cases[] = {
        {"lower-case id, keys in any order, extra keys ignored",
         R"([{"name":"A","extra":1,"path":"/A.app","id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"}])",
         {{firstId, std::nullopt, QStringLiteral("/A.app"), QStringLiteral("A")}}},
        {"null bookmark", R"([{"id":"11111111-2222-3333-4444-555555555555","bookmark":null,"path":"/B.app","name":"B"}])",
         {{secondId, std::nullopt, QStringLiteral("/B.app"), QStringLiteral("B")}}},
        {"duplicate ids stay for the store to drop",
         R"([{"id":"11111111-2222-3333-4444-555555555555","path":"/1.app","name":"1"},)"
         R"({"id":"11111111-2222-3333-4444-555555555555","path":"/2.app","name":"2"}])",
         {{secondId, std::nullopt, QStringLiteral("/1.app"), QStringLiteral("1")},
          {secondId, std::nullopt, QStringLiteral("/2.app"), QStringLiteral("2")}}},
        {"empty", "[]", {}},
        {"desktop entry",
         R"([{"id":"11111111-2222-3333-4444-555555555555","kind":"desktopEntry","desktopId":"org.example.Mail.desktop",)"
         R"("path":"/usr/share/applications/org.example.Mail.desktop","name":"Mail"}])",
         {{secondId, std::nullopt, QStringLiteral("/usr/share/applications/org.example.Mail.desktop"), QStringLiteral("Mail"),
           QStringLiteral("org.example.Mail.desktop")}}},
        // "ABC" in Base64 as other writers may put it.
        {"bookmark with line breaks and blanks",
         R"([{"id":"11111111-2222-3333-4444-555555555555","bookmark":" QU\r\nJD\n","path":"/B.app","name":"B"}])",
         {{secondId, QByteArray("ABC"), QStringLiteral("/B.app"), QStringLiteral("B")}}},
        {"bookmark with unused bits set",
         R"([{"id":"11111111-2222-3333-4444-555555555555","bookmark":"QUJ=","path":"/B.app","name":"B"}])",
         {{secondId, QByteArray("AB"), QStringLiteral("/B.app"), QStringLiteral("B")}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decode(c.json), (StoredEntry::Decoded{c.expected, true})) << c.name;
}

// The damaged element stands between two good ones, which shows that reading goes on after it and
// keeps the order.
TEST(StoredEntryTest, AnUnreadableElementCostsOnlyItself)
{
    const QByteArray before = R"({"id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0","path":"/A.app","name":"A"})";
    const QByteArray after = R"({"id":"21111111-2222-3333-4444-555555555555","path":"/C.app","name":"C"})";
    const StoredEntry first{firstId, std::nullopt, QStringLiteral("/A.app"), QStringLiteral("A")};
    const StoredEntry last{QUuid::fromString(QStringLiteral("21111111-2222-3333-4444-555555555555")), std::nullopt,
                           QStringLiteral("/C.app"), QStringLiteral("C")};
    // Read without its bookmark: its id, path and name are intact.
    const StoredEntry withoutBookmark{secondId, std::nullopt, QStringLiteral("/B.app"), QStringLiteral("B")};
    struct Case {
        const char *element;
        // False when the whole element is dropped, true when only its bookmark is lost.
        bool keptWithoutBookmark;
    };
    // A fault in id, path, name, kind or desktopId drops the element. QUuid::fromString takes an
    // id in braces, so decode has to be stricter about the form. A null kind is refused although a
    // null bookmark counts as absent. QUI has three characters and QUI== five, so neither fills
    // groups of four.
    const Case cases[] = {
        {R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B.app"})", false},          // no name
        {R"({"id":"11111111-2222-3333-4444-555555555555","name":"B"})", false},               // no path
        {R"({"path":"/B.app","name":"B"})", false},                                          // no id
        {R"({"id":"not-a-uuid","path":"/B.app","name":"B"})", false},
        {R"({"id":"{11111111-2222-3333-4444-555555555555}","path":"/B.app","name":"B"})", false},
        {R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":7})", false},
        // A kind of app this version does not know is no bundle.
        {R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B","kind":"snapshot"})", false},
        {R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B","kind":null})", false},
        {R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B","kind":"desktopEntry"})", false},
        {R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B","name":"B","kind":"desktopEntry","desktopId":""})",
         false},
        {"7", false},
        {"[]", false},
        {R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B","bookmark":"not base64!"})", true},
        {R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B","bookmark":"QUI"})", true}, // no fill
        {R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B","bookmark":"QUI=="})", true},
        {R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B","bookmark":5})", true},
    };
    for (const Case &c : cases) {
        // Each element is valid JSON by itself, even 7 and [], so the array parses and the fault
        // stays within one element.
        const QByteArray json = "[" + before + "," + c.element + "," + after + "]";
        const QList<StoredEntry> expected = c.keptWithoutBookmark ? QList<StoredEntry>{first, withoutBookmark, last}
                                                                  : QList<StoredEntry>{first, last};
        EXPECT_EQ(StoredEntry::decode(json), (StoredEntry::Decoded{expected, false})) << c.element;
    }
    // Without an outer array nothing is read, so even a well-formed entry standing alone gives an
    // empty list and false.
    for (const char *json : {"not json", "", R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B"})"})
        EXPECT_EQ(decode(json), (StoredEntry::Decoded{{}, false})) << json;
}

} // namespace
