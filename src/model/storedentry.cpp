// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/storedentry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString idKey = QStringLiteral("id");
const QString bookmarkKey = QStringLiteral("bookmark");
const QString pathKey = QStringLiteral("path");
const QString nameKey = QStringLiteral("name");

/** Only the bare 8-4-4-4-12 form, in either case; QUuid alone would also take braces. */
std::optional<QUuid> uuidFrom(const QJsonValue &value)
{
    const QString text = value.toString();
    if (!value.isString() || text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const QChar c = text[i];
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (dash ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

/** Standard Base64 with its "=" fill, nothing else. */
std::optional<QByteArray> bytesFrom(const QJsonValue &value)
{
    const QByteArray text = value.toString().toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.toBase64() != text)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

QByteArray StoredEntry::encode(const QList<StoredEntry> &entries)
{
    QJsonArray array;
    for (const StoredEntry &entry : entries) {
        QJsonObject object{{idKey, entry.id.toString(QUuid::WithoutBraces).toUpper()},
                           {pathKey, entry.path},
                           {nameKey, entry.name}};
        if (entry.bookmark)
            object.insert(bookmarkKey, QString::fromLatin1(entry.bookmark->toBase64()));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<StoredEntry>> StoredEntry::decode(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<StoredEntry> entries;
    for (const QJsonValue &element : document.array()) {
        const QJsonObject object = element.toObject();
        const auto id = uuidFrom(object.value(idKey));
        const QJsonValue path = object.value(pathKey);
        const QJsonValue name = object.value(nameKey);
        if (!element.isObject() || !id || !path.isString() || !name.isString())
            return std::nullopt;
        StoredEntry entry{*id, std::nullopt, path.toString(), name.toString()};
        const QJsonValue bookmark = object.value(bookmarkKey);
        if (bookmark.isString()) {
            entry.bookmark = bytesFrom(bookmark);
            if (!entry.bookmark)
                return std::nullopt;
        } else if (!bookmark.isUndefined() && !bookmark.isNull()) {
            return std::nullopt;
        }
        entries.append(entry);
    }
    return entries;
}
