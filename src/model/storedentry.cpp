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
const QString kindKey = QStringLiteral("kind");
const QString desktopIdKey = QStringLiteral("desktopId");
const QString desktopEntryKind = QStringLiteral("desktopEntry");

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

/** Standard Base64 with its "=" fill. Other writers wrap lines or leave unused bits set, as
 *  the standard allows readers to accept; the bytes are the same. */
std::optional<QByteArray> bytesFrom(const QJsonValue &value)
{
    QByteArray text = value.toString().toLatin1();
    text.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    // Qt also takes a missing fill, which the standard form requires.
    if (text.size() % 4 != 0)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

/** Appends the element's entry when it is one; false when any part of it is unreadable. An
 *  unreadable bookmark costs only itself: the entry is appended without it. */
bool appendEntry(const QJsonValue &element, QList<StoredEntry> &entries)
{
    const QJsonObject object = element.toObject();
    const auto id = uuidFrom(object.value(idKey));
    const QJsonValue path = object.value(pathKey);
    const QJsonValue name = object.value(nameKey);
    const QJsonValue kind = object.value(kindKey);
    const QJsonValue desktopId = object.value(desktopIdKey);
    const bool isDesktopEntry = kind.toString() == desktopEntryKind;
    if (!element.isObject() || !id || !path.isString() || !name.isString())
        return false;
    if (!kind.isUndefined() && !(isDesktopEntry && desktopId.isString() && !desktopId.toString().isEmpty()))
        return false;
    StoredEntry entry{*id, std::nullopt, path.toString(), name.toString(), desktopId.toString()};
    const QJsonValue bookmark = object.value(bookmarkKey);
    if (bookmark.isString())
        entry.bookmark = bytesFrom(bookmark);
    entries.append(entry);
    return entry.bookmark || bookmark.isUndefined() || bookmark.isNull();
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
        if (!entry.desktopId.isEmpty()) {
            object.insert(kindKey, desktopEntryKind);
            object.insert(desktopIdKey, entry.desktopId);
        }
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

StoredEntry::Decoded StoredEntry::decode(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {{}, false};
    Decoded result;
    for (const QJsonValue &element : document.array())
        result.complete = appendEntry(element, result.entries) && result.complete;
    return result;
}
