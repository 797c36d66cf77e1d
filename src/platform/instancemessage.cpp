// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instancemessage.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QtEndian>

#include <cmath>

namespace {

// Turns a LaunchRequest into framed bytes and back. The sending side gets header and payload from
// encode in one piece; the receiving side works in two steps, payloadLength on the 8 header bytes
// and then decode on the payload alone. The helpers for single fields return nothing for a
// malformed value and an empty one for an absent field, so that decode can refuse the first and
// accept the second. Both directions must agree on the key names and the version.
constexpr QByteArrayView magic("UmbL");
// decode accepts exactly this number, so after a change an older and a newer process refuse each
// other's messages.
constexpr qint64 version = 1;

QCborArray textArray(const QStringList &list)
{
    QCborArray array;
    for (const QString &item : list)
        array.append(item);
    return array;
}

/** The list of texts, absent counting as empty; nothing when it holds anything else. */
std::optional<QStringList> texts(const QCborValue &value)
{
    if (value.isUndefined())
        return QStringList();
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QCborValue &item : value.toArray()) {
        // One item of another type refuses the whole list instead of being skipped: ["a", 1] gives
        // nothing, not ["a"].
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

/** The text, absent counting as empty; nothing when it is anything else. */
std::optional<QString> text(const QCborValue &value)
{
    if (value.isUndefined())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

/** An absent pointer is none; anything but two finite numbers makes the message malformed. */
std::optional<std::optional<QPointF>> pointer(const QCborValue &value)
{
    // The outer optional tells whether the field is well formed, the inner one whether there is a
    // pointer; here the outer is set and the inner empty.
    if (value.isUndefined())
        return std::optional<QPointF>();
    // Harmless before the type check, because toArray gives an empty array for a value of another
    // type.
    const QCborArray array = value.toArray();
    if (!value.isArray() || array.size() != 2)
        return std::nullopt;
    const QCborValue x = array.at(0);
    const QCborValue y = array.at(1);
    // Whole numbers may arrive as CBOR integers, so [12, 7.5] is accepted and gives the point (12,
    // 7.5).
    if (!(x.isDouble() || x.isInteger()) || !(y.isDouble() || y.isInteger()))
        return std::nullopt;
    const QPointF point(x.toDouble(), y.toDouble());
    // CBOR floating-point numbers can also be NaN or infinite.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return std::nullopt;
    return std::optional<QPointF>(point);
}

} // namespace

namespace InstanceMessage {

// The action, its parameter and the sender's process id are not written, so a decoded request has
// them at their defaults.
QByteArray encode(const LaunchRequest &request)
{
    QCborMap map;
    map.insert(QStringLiteral("version"), version);
    map.insert(QStringLiteral("kind"),
               request.kind == LaunchRequest::Kind::open ? QStringLiteral("open") : QStringLiteral("launch"));
    map.insert(QStringLiteral("arguments"), textArray(request.arguments));
    map.insert(QStringLiteral("paths"), textArray(request.paths));
    // Empty optional fields are left out, and decode turns their absence back into empty values.
    if (!request.launchedDesktopFile.isEmpty())
        map.insert(QStringLiteral("desktopFile"), request.launchedDesktopFile);
    if (!request.activationToken.isEmpty())
        map.insert(QStringLiteral("activationToken"), request.activationToken);
    if (request.devicePointer)
        map.insert(QStringLiteral("pointer"), QCborArray{request.devicePointer->x(), request.devicePointer->y()});
    const QByteArray payload = map.toCborValue().toCbor();

    QByteArray message(magic.data(), magic.size());
    // Grows the 4 magic bytes to the full 8, making room for the length at offset 4; a payload of
    // 300 bytes is announced as 00 00 01 2C.
    message.resize(headerSize);
    qToBigEndian(quint32(payload.size()), message.data() + magic.size());
    return message + payload;
}

std::optional<quint32> payloadLength(QByteArrayView header)
{
    if (header.size() != headerSize || !header.startsWith(magic))
        return std::nullopt;
    return qFromBigEndian<quint32>(header.data() + magic.size());
}

std::optional<LaunchRequest> decode(QByteArrayView payload)
{
    QCborStreamReader reader(payload.data(), payload.size());
    const QCborValue value = QCborValue::fromCbor(reader);
    // One value and nothing after it: trailing bytes mean the sender and we disagree.
    if (reader.lastError() != QCborError::NoError || reader.currentOffset() != payload.size() || !value.isMap())
        return std::nullopt;
    const QCborMap map = value.toMap();
    // A missing version reads as undefined, which differs from the number and is refused too.
    if (map.value(QStringLiteral("version")) != QCborValue(version))
        return std::nullopt;

    LaunchRequest request;
    const QCborValue kind = map.value(QStringLiteral("kind"));
    // `request.kind` already starts as launch, so only open needs assigning; a missing or unknown
    // kind refuses the message.
    if (kind == QCborValue(QStringLiteral("open")))
        request.kind = LaunchRequest::Kind::open;
    else if (kind != QCborValue(QStringLiteral("launch")))
        return std::nullopt;
    const auto arguments = texts(map.value(QStringLiteral("arguments")));
    const auto paths = texts(map.value(QStringLiteral("paths")));
    const auto desktopFile = text(map.value(QStringLiteral("desktopFile")));
    const auto token = text(map.value(QStringLiteral("activationToken")));
    const auto devicePointer = pointer(map.value(QStringLiteral("pointer")));
    // For the pointer this tests the outer optional: a malformed pointer is refused, an absent one
    // passes.
    if (!arguments || !paths || !desktopFile || !token || !devicePointer)
        return std::nullopt;
    request.arguments = *arguments;
    request.paths = *paths;
    request.launchedDesktopFile = *desktopFile;
    request.activationToken = *token;
    request.devicePointer = *devicePointer;
    return request;
}

} // namespace InstanceMessage
