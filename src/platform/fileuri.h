// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** URIs that launchers and docks hand over for files. */
namespace FileUri {
/** The path a file: URI names on this machine (no host, or "localhost"), decoded; empty for
 *  any other URI. */
QString localPath(const QString &uri);
} // namespace FileUri
