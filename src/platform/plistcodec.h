// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

/** Property lists as QVariant: QString, bool, qint64, double, QByteArray, QDateTime (UTC),
 *  QVariantList and QVariantMap. Narrower numbers and QStringList are written as their plist
 *  type. XML dates keep whole seconds, and dates must lie between 1933 and 2068. */
namespace PlistCodec {
/** The most bytes parse() accepts; files of property lists are read up to this size. */
inline constexpr qsizetype maxSize = 8 << 20;
/** The deepest nesting of arrays and dictionaries parse() and toXml() accept, the top level
 *  being 1: far beyond any real list, far below what recursion on a thread's stack bears. */
inline constexpr int maxDepth = 256;

/** Parses XML or binary property-list data; nothing when it is not a property list, lies
 *  beyond the limits above or holds a date that toXml() could not write. */
std::optional<QVariant> parse(const QByteArray &data);
/** Serialises as an XML property list; nothing when the value holds a type plists lack or
 *  nests deeper than maxDepth. */
std::optional<QByteArray> toXml(const QVariant &value);
} // namespace PlistCodec
