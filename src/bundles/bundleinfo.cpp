// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundleinfo.h"

#include "model/cloneerror.h"
#include "platform/applicationbundle.h"
#include "platform/plistcodec.h"

namespace BundleInfo {

std::optional<QVariantMap> read(const QString &bundle)
{
    return ApplicationBundle::readInfo(bundle);
}

// A failed encoding becomes an exception, so callers can use the result without checking it.
QByteArray data(const QVariantMap &info)
{
    std::optional<QByteArray> xml = PlistCodec::toXml(info);
    if (!xml)
        throw CloneError::plist();
    // Moves the bytes out of the optional, which isn't used again.
    return *std::move(xml);
}

} // namespace BundleInfo
