// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

/** Property lists as QVariant: QString, bool, qint64, double, QByteArray, QDateTime (UTC),
 *  QVariantList and QVariantMap. Narrower numbers and QStringList are written as their plist
 *  type. XML dates keep whole seconds, and dates must lie between 1933 and 2068. */
namespace PlistCodec {
/** Parses XML or binary property-list data; nothing when it is not a property list. */
std::optional<QVariant> parse(const QByteArray &data);
/** Serialises as an XML property list; nothing when the value holds a type plists lack. */
std::optional<QByteArray> toXml(const QVariant &value);
} // namespace PlistCodec
