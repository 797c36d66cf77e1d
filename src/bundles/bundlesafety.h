// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** Refuses to write into a bundle that was tampered with or is not one of ours. */
namespace BundleSafety {
/** Passes, or throws CloneError::notOurBundle. Nothing at the path passes. */
void requireSafeToWrite(const QString &bundle);
} // namespace BundleSafety
