// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

/** The bytes of a file bookmark: "UMBK", then in QDataStream's Qt 6.0 form the version (16
 *  bits), the path, device and inode, from version 2 on whether the birth time is known and
 *  the birth time, and last the item's name. Every stack's saved list and the Dock's tiles
 *  hold such bytes, so a version once written is read for good. */
namespace BookmarkFormat {

/** Path, device, inode and name. */
inline constexpr quint16 firstVersion = 1;
/** Adds the birth time, which an inode number reused by a new item does not share. */
inline constexpr quint16 currentVersion = 2;

struct Record {
    /** The version the bytes were written in; encode() always writes the current one. */
    quint16 version = currentVersion;
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    /** Nanoseconds since the epoch; absent where the file system keeps none. */
    std::optional<qint64> birthTime;
    /** The last component of `path` when the bookmark was made. */
    QString name;

    bool operator==(const Record &) const = default;
};

QByteArray encode(const Record &record);
/** The record in the bytes; nothing unless they hold exactly one record of a known version
 *  with an absolute path. */
std::optional<Record> decode(const QByteArray &bytes);

} // namespace BookmarkFormat
