// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plistfields.h"

#include "platform/plistcodec.h"
#include "platform/systemerror.h"

#include <cerrno>

namespace PlistFields {

// Two steps can yield nothing: the parse itself, and the check that the top level is a dictionary.
std::optional<QVariantMap> dictionary(const QByteArray &data)
{
    const std::optional<QVariant> value = PlistCodec::parse(data);
    // The type must match exactly, since toMap() would turn an array or a string into an empty map
    // that looks like a genuine empty dictionary.
    if (!value || value->metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    return value->toMap();
}

QByteArray encode(const QVariantMap &dictionary, const QString &what)
{
    const std::optional<QByteArray> data = PlistCodec::toXml(dictionary);
    if (!data)
        throw SystemError(QStringLiteral("encoding ") + what, EINVAL);
    return *data;
}

} // namespace PlistFields
