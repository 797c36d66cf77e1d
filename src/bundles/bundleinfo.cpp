// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundleinfo.h"

#include "model/cloneerror.h"
#include "platform/paths.h"
#include "platform/plistcodec.h"

#include <QFile>

namespace BundleInfo {

std::optional<QVariantMap> read(const QString &bundle)
{
    QFile file(Paths::join(bundle, QStringLiteral("Contents/Info.plist")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QVariant> plist = PlistCodec::parse(file.readAll());
    if (!plist || plist->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return plist->toMap();
}

QByteArray data(const QVariantMap &info)
{
    std::optional<QByteArray> xml = PlistCodec::toXml(info);
    if (!xml)
        throw CloneError::plist();
    return *std::move(xml);
}

} // namespace BundleInfo
