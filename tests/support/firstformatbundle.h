// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** A small stack bundle with the ad-hoc signature the first signature format wrote (files and
 *  symlinks only, no folders, no permissions), byte for byte as that signer left it. */
namespace FirstFormatBundle {
/** Writes the bundle at `path` (X.app) and returns the path. */
QString make(const QString &path);
} // namespace FirstFormatBundle
