// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/storedentry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QUuid firstId = QUuid::fromString(QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
const QUuid secondId = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));

std::optional<QList<StoredEntry>> decode(const char *json)
{
    return StoredEntry::decode(QByteArray(json));
}

TEST(StoredEntryTest, EncodesCompactJsonWithExactlyTheDescribedKeys)
{
    const QList<StoredEntry> entries{
        {firstId, QByteArray("\x00\xff\x10 bookmark?", 13), QStringLiteral("/Applications/Café.app"), QStringLiteral("Café")},
        {secondId, std::nullopt, QStringLiteral("/x/\"Quoted\"\\.app"), QStringLiteral("\"Quoted\"\\")},
    };
    const QByteArray json = StoredEntry::encode(entries);
    EXPECT_FALSE(json.contains('\n'));
    EXPECT_FALSE(json.contains(": "));
    EXPECT_TRUE(json.contains("\"id\":\"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\""));
    EXPECT_TRUE(json.contains("\"bookmark\":\"AP8QIGJvb2ttYXJrPw==\""));

    // Any JSON reader sees the same values.
    const QJsonArray array = QJsonDocument::fromJson(json).array();
    ASSERT_EQ(array.size(), 2);
    const QJsonObject first = array[0].toObject();
    EXPECT_EQ(first.keys(), (QStringList{QStringLiteral("bookmark"), QStringLiteral("id"), QStringLiteral("name"),
                                          QStringLiteral("path")}));
    EXPECT_EQ(first[QStringLiteral("path")].toString(), QStringLiteral("/Applications/Café.app"));
    EXPECT_EQ(QByteArray::fromBase64(first[QStringLiteral("bookmark")].toString().toLatin1()), *entries[0].bookmark);
    const QJsonObject second = array[1].toObject();
    EXPECT_EQ(second.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("path")}));
    EXPECT_EQ(second[QStringLiteral("id")].toString(), QStringLiteral("11111111-2222-3333-4444-555555555555"));
    EXPECT_EQ(second[QStringLiteral("name")].toString(), QStringLiteral("\"Quoted\"\\"));

    EXPECT_EQ(StoredEntry::decode(json), entries);
    EXPECT_EQ(StoredEntry::encode({}), QByteArray("[]"));
}

TEST(StoredEntryTest, DecodesWhatOthersMayHaveWritten)
{
    struct Case {
        const char *name;
        const char *json;
        QList<StoredEntry> expected;
    };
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
    };
    for (const Case &c : cases)
        EXPECT_EQ(decode(c.json), c.expected) << c.name;
}

TEST(StoredEntryTest, AnythingMalformedFailsAsAWhole)
{
    const char *valid = R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B"})";
    const char *cases[] = {
        "not json",
        "",
        R"({"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B"})", // no array
        R"([{"id":"11111111-2222-3333-4444-555555555555","path":"/B.app"}])",            // no name
        R"([{"id":"11111111-2222-3333-4444-555555555555","name":"B"}])",                 // no path
        R"([{"path":"/B.app","name":"B"}])",                                            // no id
        R"([{"id":"not-a-uuid","path":"/B.app","name":"B"}])",
        R"([{"id":"{11111111-2222-3333-4444-555555555555}","path":"/B.app","name":"B"}])",
        R"([{"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":7}])",
        R"([{"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B","bookmark":"not base64!"}])",
        R"([{"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B","bookmark":"QUJD"}, 7])",
        R"([{"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B","bookmark":"QUI"}])", // no fill
        R"([{"id":"11111111-2222-3333-4444-555555555555","path":"/B.app","name":"B","bookmark":5}])",
    };
    for (const char *json : cases)
        EXPECT_FALSE(decode(json)) << json;
    // The valid object itself decodes, so the cases above fail for their one flaw.
    EXPECT_TRUE(StoredEntry::decode(QByteArray("[") + valid + "]"));
}

} // namespace
