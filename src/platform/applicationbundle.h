// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

/** What counts as an application: a folder named "*.app" that holds Contents/Info.plist. */
namespace ApplicationBundle {
/** Symbolic links in `path` are resolved first; false when nothing is there. */
bool isApplication(const QString &path);
/** The same test for a path whose links are already resolved: one file-status call. */
bool isResolvedApplication(const QString &resolvedPath);
/** The bundle's Info.plist dictionary; nothing when it is missing, unreadable (not a regular
 *  file, larger or deeper than a property list may be) or no dictionary. */
std::optional<QVariantMap> readInfo(const QString &bundle);
/** The same, empty when there is none. */
QVariantMap info(const QString &bundle);
/** Its CFBundleIdentifier; empty when there is none. */
QString identifier(const QString &bundle);
} // namespace ApplicationBundle
