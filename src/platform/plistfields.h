// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

/** Typed reading and writing of the dictionaries that signature files are made of. A value of
 *  any other type reads as nothing, so a file that was tampered with cannot pass for another. */
namespace PlistFields {

/** The top-level dictionary of property-list data; nothing for anything else. */
std::optional<QVariantMap> dictionary(const QByteArray &data);
/** XML property-list data of the dictionary; throws SystemError (EINVAL) naming `what` when
 *  it holds a value property lists lack. */
QByteArray encode(const QVariantMap &dictionary, const QString &what);

template <typename T>
std::optional<T> field(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

/** The dictionary under `key` when every value in it has type T. */
template <typename T>
std::optional<QMap<QString, T>> typedMap(const QVariantMap &map, const QString &key)
{
    const std::optional<QVariantMap> inner = field<QVariantMap>(map, key);
    if (!inner)
        return std::nullopt;
    QMap<QString, T> typed;
    for (auto it = inner->begin(); it != inner->end(); ++it) {
        if (it.value().metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        typed.insert(it.key(), it.value().value<T>());
    }
    return typed;
}

template <typename T>
QVariantMap toPlist(const QMap<QString, T> &map)
{
    QVariantMap plist;
    for (auto it = map.begin(); it != map.end(); ++it)
        plist.insert(it.key(), it.value());
    return plist;
}

} // namespace PlistFields
