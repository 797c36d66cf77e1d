// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>

#include <optional>

/** Bookmark bytes made by hand, as earlier and present versions of the program stored them,
 *  so that tests can describe an item that no longer exists: the stored form is a contract
 *  with every stack's saved list and the Dock's tiles. */
namespace BookmarkRecord {

struct Item {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    /** Nanoseconds since the epoch; absent where the file system keeps no birth time. */
    std::optional<qint64> birthTime;
    /** The last path component when the bookmark was made. */
    QString name;
};

/** Version 1: no birth time. */
inline QByteArray firstVersion(const Item &item)
{
    QByteArray bytes("UMBK");
    QDataStream stream(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << quint16(1) << item.path << item.device << item.inode << item.name;
    return bytes;
}

/** Version 2: with the birth time, or a mark that there is none. */
inline QByteArray secondVersion(const Item &item)
{
    QByteArray bytes("UMBK");
    QDataStream stream(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << quint16(2) << item.path << item.device << item.inode << item.birthTime.has_value()
           << item.birthTime.value_or(0) << item.name;
    return bytes;
}

} // namespace BookmarkRecord
