// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/iconrecords.h"

#include "bundles/bundleinfo.h"
#include "platform/defaults.h"
#include "platform/filestamp.h"
#include "platform/paths.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

#include <optional>

namespace IconRecords {
namespace {

const QString fingerprintKey = QStringLiteral("iconFingerprint");
const QString stampKey = QStringLiteral("iconFileStamp");

QString iconFile(const QString &bundle)
{
    return Paths::join(bundle, QStringLiteral("Contents/Resources/AppIcon.icns"));
}

/** The file's volume and modification time: it changes whenever the file is replaced or
 *  touched, and costs one status call instead of reading the file. */
std::optional<QString> stamp(const QString &file)
{
    const std::optional<FileStamp> info = FileStamp::of(file);
    if (!info)
        return std::nullopt;
    // Seconds with the fraction the file system keeps, as stored by earlier versions.
    const double seconds = double(info->modified / 1'000'000'000) + double(info->modified % 1'000'000'000) / 1e9;
    return QString::number(info->device) + QLatin1Char('@') + QString::number(seconds, 'f', QLocale::FloatingPointShortest);
}

void storeStamp(const QString &bundle, Defaults &defaults)
{
    if (const std::optional<QString> current = stamp(iconFile(bundle)))
        defaults.setValue(stampKey, *current);
    else
        defaults.remove(stampKey);
}

bool isStack(const QString &app)
{
    const std::optional<QVariantMap> info = BundleInfo::read(app);
    const QVariant identifier = info ? info->value(QStringLiteral("CFBundleIdentifier")) : QVariant();
    return identifier.typeId() == QMetaType::QString && StackIdentity::hasStackIdentifier(identifier.toString());
}

} // namespace

// A stack among the apps counts by path alone: its bundle is rewritten whenever its own icon
// changes, which changes nothing here.
QString fingerprint(const StackIdentity &identity, const QList<ShownApp> &apps)
{
    QStringList parts{QStringLiteral("r2"), identity.name, identity.colorHex};
    for (const ShownApp &app : apps) {
        if (isStack(app.path))
            parts.append(app.path);
        else
            parts.append(app.path + QLatin1Char('@') + QString::number(app.modified ? app.modified->toSecsSinceEpoch() : 0));
    }
    return parts.join(QLatin1Char('|'));
}

bool isCurrent(const QString &bundle, const QString &fingerprint, const Defaults &defaults)
{
    return defaults.value(fingerprintKey) == QVariant(fingerprint) && iconIsRecorded(bundle, defaults);
}

void record(const QString &bundle, const QString &fingerprint, Defaults &defaults)
{
    defaults.setValue(fingerprintKey, fingerprint);
    storeStamp(bundle, defaults);
    defaults.synchronize();
}

void recordWritten(const QString &bundle, const QList<ShownApp> &apps, Defaults &defaults)
{
    const std::optional<QVariantMap> info = BundleInfo::read(bundle);
    if (!info)
        return;
    record(bundle, fingerprint(StackIdentity::fromInfo(*info), apps), defaults);
}

bool iconIsRecorded(const QString &bundle, const Defaults &defaults)
{
    const std::optional<QString> current = stamp(iconFile(bundle));
    return current && defaults.value(stampKey) == QVariant(*current);
}

void recordStamp(const QString &bundle, Defaults &defaults)
{
    storeStamp(bundle, defaults);
    defaults.synchronize();
}

} // namespace IconRecords
