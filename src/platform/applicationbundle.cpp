// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/applicationbundle.h"

#include "platform/paths.h"
#include "platform/plistcodec.h"

#include <QFile>

#include <sys/stat.h>

namespace ApplicationBundle {

bool isApplication(const QString &path)
{
    return isResolvedApplication(Paths::canonical(path));
}

bool isResolvedApplication(const QString &resolvedPath)
{
    if (!resolvedPath.endsWith(QLatin1String(".app")))
        return false;
    // A regular file at Contents/Info.plist also proves that the bundle itself is a folder.
    struct stat info {};
    const QByteArray plist = QFile::encodeName(resolvedPath + QStringLiteral("/Contents/Info.plist"));
    return ::stat(plist.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QVariantMap info(const QString &bundle)
{
    QFile file(bundle + QStringLiteral("/Contents/Info.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto parsed = PlistCodec::parse(file.readAll());
    return parsed && parsed->typeId() == QMetaType::QVariantMap ? parsed->toMap() : QVariantMap();
}

QString identifier(const QString &bundle)
{
    const QVariant value = info(bundle).value(QStringLiteral("CFBundleIdentifier"));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace ApplicationBundle
