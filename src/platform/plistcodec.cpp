// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plistcodec.h"

#include "platform/plistnesting.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

struct PlistFree {
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, PlistFree>;

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 plistEpochMSecs = 978307200000;

std::optional<QVariant> fromNode(plist_t node);

std::optional<QVariant> fromArray(plist_t node)
{
    QVariantList list;
    const uint32_t size = plist_array_get_size(node);
    list.reserve(size);
    for (uint32_t i = 0; i < size; ++i) {
        auto item = fromNode(plist_array_get_item(node, i));
        if (!item)
            return std::nullopt;
        list.append(std::move(*item));
    }
    return QVariant(list);
}

std::optional<QVariant> fromDict(plist_t node)
{
    QVariantMap map;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    std::optional<QVariant> result;
    for (;;) {
        char *key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
            std::free(key);
            result = QVariant(map);
            break;
        }
        auto value = fromNode(item);
        const QString name = QString::fromUtf8(key);
        std::free(key);
        if (!value)
            break;
        map.insert(name, std::move(*value));
    }
    std::free(it);
    return result;
}

/** The whole seconds of a time in milliseconds since 2001, rounded down so that dates before
 *  2001 do not move forward; nothing when they lie outside what a property list holds. */
std::optional<int32_t> wholeSeconds(qint64 msecs)
{
    const qint64 sec = msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0);
    if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(sec);
}

std::optional<QDateTime> fromPlistDate(plist_t node)
{
    int32_t sec = 0;
    int32_t usec = 0;
    plist_get_date_val(node, &sec, &usec);
    // The library reports the fraction of a date before 2001 as a positive amount.
    const qint64 fraction = (usec + 500) / 1000;
    const qint64 msecs = qint64(sec) * 1000 + (sec < 0 ? -fraction : fraction);
    // Binary dates keep fractions that XML rounds down: one a fraction of a second before the
    // earliest whole second would read but never write back, and no later change of its
    // preferences domain could be saved.
    if (!wholeSeconds(msecs))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(plistEpochMSecs + msecs, Qt::UTC);
}

std::optional<QVariant> fromNode(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        // Negative integers are stored as their 64-bit two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text, qsizetype(length)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, qsizetype(length)));
    }
    case PLIST_DATE:
        if (const std::optional<QDateTime> date = fromPlistDate(node))
            return QVariant(*date);
        return std::nullopt;
    case PLIST_ARRAY:
        return fromArray(node);
    case PLIST_DICT:
        return fromDict(node);
    default:
        return std::nullopt;
    }
}

/** `level` counts the arrays and dictionaries around the value. */
Node toNode(const QVariant &value, int level);

Node toDate(const QDateTime &date)
{
    if (!date.isValid())
        return nullptr;
    const std::optional<int32_t> sec = wholeSeconds(date.toMSecsSinceEpoch() - plistEpochMSecs);
    return sec ? Node(plist_new_date(*sec, 0)) : nullptr;
}

Node toString(const QString &text)
{
    // The library stores C strings; an embedded NUL would silently cut the text.
    if (text.contains(QChar(u'\0')))
        return nullptr;
    return Node(plist_new_string(text.toUtf8().constData()));
}

Node toArray(const QVariantList &list, int level)
{
    Node array(plist_new_array());
    for (const QVariant &item : list) {
        Node node = toNode(item, level);
        if (!node)
            return nullptr;
        plist_array_append_item(array.get(), node.release());
    }
    return array;
}

Node toDict(const QVariantMap &map, int level)
{
    Node dict(plist_new_dict());
    for (auto it = map.begin(); it != map.end(); ++it) {
        Node node = toNode(it.value(), level);
        if (!node || it.key().contains(QChar(u'\0')))
            return nullptr;
        plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node.release());
    }
    return dict;
}

Node toNode(const QVariant &value, int level)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Node(plist_new_bool(value.toBool()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Node(plist_new_uint(static_cast<uint64_t>(value.toLongLong())));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return nullptr;
        return Node(plist_new_uint(number));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return Node(plist_new_real(value.toDouble()));
    case QMetaType::QString:
        return toString(value.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return Node(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case QMetaType::QDateTime:
        return toDate(value.toDateTime());
    // What is written must read back, so the writer keeps the reader's depth limit.
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return level < PlistCodec::maxDepth ? toArray(value.toList(), level + 1) : nullptr;
    case QMetaType::QVariantMap:
        return level < PlistCodec::maxDepth ? toDict(value.toMap(), level + 1) : nullptr;
    default:
        return nullptr;
    }
}

/** Some key or text in the tree holds a NUL. The library ends the process on an assertion
 *  when asked for such a key, and both of its readers let one through (the binary reader in
 *  keys and text, the XML reader in text). Its XML writer copies text as it is, NULs included. */
bool holdsNul(plist_t root)
{
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    const bool found = !xml || std::memchr(xml, '\0', length) != nullptr;
    plist_to_xml_free(xml);
    return found;
}

} // namespace

namespace PlistCodec {

std::optional<QVariant> parse(const QByteArray &data)
{
    // The library's parsers, its tree and fromNode() recurse once per level: hostile nesting
    // must be refused before any of them sees the data.
    if (data.isEmpty() || data.size() > maxSize || !PlistNesting::fits(data, maxDepth))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return std::nullopt;
    const Node owner(root);
    // Text the writer could store never holds a NUL, so data without one needs no look.
    if (data.contains('\0') && holdsNul(root))
        return std::nullopt;
    return fromNode(root);
}

std::optional<QByteArray> toXml(const QVariant &value)
{
    const Node root = toNode(value, 0);
    if (!root)
        return std::nullopt;
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
        return std::nullopt;
    QByteArray result(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return result;
}

} // namespace PlistCodec
