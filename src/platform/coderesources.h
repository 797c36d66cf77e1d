// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/bundlesnapshot.h"

#include <QByteArray>
#include <QVariantMap>

#include <optional>

/** Contents/_CodeSignature/CodeResources: the bundle as it was signed, a BundleSnapshot in
 *  property-list form. What it holds depends on the format version in the code directory. */
namespace CodeResources {
/** The snapshot in the current format. */
QVariantMap toPlist(const BundleSnapshot &snapshot);
/** The snapshot the file's bytes record, read as the given format version; nothing when they
 *  are malformed or the version is unknown. Version 1 records no folders and no permissions. */
std::optional<BundleSnapshot> parse(const QByteArray &data, qint64 version);
} // namespace CodeResources
