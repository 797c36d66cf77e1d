// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/applicationbundle.h"

#include "platform/boundedfile.h"
#include "platform/paths.h"
#include "platform/plistcodec.h"

#include <QFile>

#include <sys/stat.h>

namespace ApplicationBundle {

// Recognises bundles and reads their property list, keeping no state between calls. Both tests end
// in the same check, the first after resolving links. The readers build on each other:
// identifier() asks info(), which turns a missing result of readInfo() into an empty map, so each
// call reads the file again.
bool isApplication(const QString &path)
{
    return isResolvedApplication(Paths::canonical(path));
}

bool isResolvedApplication(const QString &resolvedPath)
{
    // Compared with case and before any file-system call: "Foo.APP" and "Foo.app/" both fail here.
    if (!resolvedPath.endsWith(QLatin1String(".app")))
        return false;
    // A regular file at Contents/Info.plist also proves that the bundle itself is a folder.
    struct stat info {};
    const QByteArray plist = QFile::encodeName(resolvedPath + QStringLiteral("/Contents/Info.plist"));
    return ::stat(plist.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<QVariantMap> readInfo(const QString &bundle)
{
    const BoundedFile::Reading file = BoundedFile::read(bundle + QStringLiteral("/Contents/Info.plist"), PlistCodec::maxSize);
    const std::optional<QVariant> parsed = file.error ? std::nullopt : PlistCodec::parse(file.data);
    if (!parsed || parsed->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return parsed->toMap();
}

QVariantMap info(const QString &bundle)
{
    return readInfo(bundle).value_or(QVariantMap());
}

QString identifier(const QString &bundle)
{
    const QVariant value = info(bundle).value(QStringLiteral("CFBundleIdentifier"));
    // A number or list under that key counts as no identifier instead of being converted to text.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace ApplicationBundle
