// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** URIs that launchers and docks hand over for files. */
namespace FileUri {
/** The path a file: URI names on this machine (no host, or "localhost"), decoded; empty for
 *  any other URI. */
QString localPath(const QString &uri);
/** What a URI dropped on the stack hands over: the local path of a file: URI, or an
 *  "application://" URI (a desktop entry, DesktopApps::idFrom) as it is; empty for any other. */
QString handedOver(const QString &uri);
} // namespace FileUri
