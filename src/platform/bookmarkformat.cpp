// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bookmarkformat.h"

#include <QDataStream>
#include <QIODevice>

namespace BookmarkFormat {
namespace {

// Turns a bookmark record into bytes and back. encode() and decode() must stream the same fields
// in the same order and with the same stream version, since the bytes carry no field names.
constexpr char magic[] = "UMBK";

} // namespace

QByteArray encode(const Record &record)
{
    QByteArray bytes(magic);
    QDataStream stream(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << currentVersion << record.path << record.device << record.inode << record.birthTime.has_value()
           << record.birthTime.value_or(0) << record.name;
    return bytes;
}

std::optional<Record> decode(const QByteArray &bytes)
{
    if (!bytes.startsWith(magic))
        return std::nullopt;
    QDataStream stream(bytes.sliced(qsizetype(sizeof magic) - 1));
    stream.setVersion(QDataStream::Qt_6_0);
    Record record;
    stream >> record.version >> record.path >> record.device >> record.inode;
    // A version 1 record has no such pair; reading one there would eat into the name.
    if (record.version == currentVersion) {
        bool known = false;
        qint64 birthTime = 0;
        stream >> known >> birthTime;
        if (known)
            record.birthTime = birthTime;
    }
    stream >> record.name;
    // A failed read keeps its status through the later ones, so one check here covers all fields;
    // atEnd() refuses trailing bytes.
    if (stream.status() != QDataStream::Ok || !stream.atEnd()
        || (record.version != firstVersion && record.version != currentVersion)
        || !record.path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return record;
}

} // namespace BookmarkFormat
