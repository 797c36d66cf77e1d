// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filestamp.h"
#include "platform/paths.h"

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

/** What a bookmark of the item at `path` records now. */
inline Item of(const QString &path)
{
    const FileStamp stamp = FileStamp::of(path).value();
    return {path, stamp.device, stamp.inode, stamp.birthTime, Paths::lastComponent(path)};
}

/** What a bookmark of a deleted item at `deleted` recorded when the item at `successor` got
 *  its inode number: the same device and inode, an earlier birth time where the file system
 *  keeps one. */
inline Item predecessorOf(const QString &successor, const QString &deleted)
{
    Item item = of(successor);
    item.path = deleted;
    item.name = Paths::lastComponent(deleted);
    if (item.birthTime)
        *item.birthTime -= 1;
    return item;
}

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
