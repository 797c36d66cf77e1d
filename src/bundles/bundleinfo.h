// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

/** A bundle's Contents/Info.plist. */
namespace BundleInfo {
/** The dictionary, or nothing when the file is missing, unreadable or not a dictionary. */
std::optional<QVariantMap> read(const QString &bundle);
/** The dictionary as an XML property list; throws CloneError::plist for values a plist lacks. */
QByteArray data(const QVariantMap &info);
} // namespace BundleInfo
