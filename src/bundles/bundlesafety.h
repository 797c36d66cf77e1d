// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class CloneError;

/** Refuses to write into a bundle that was tampered with or is not one of ours. */
namespace BundleSafety {
/** Passes, or throws CloneError::notOurBundle. Nothing at the path passes. */
void requireSafeToWrite(const QString &bundle);
/** Passes when the bundle's signature, ad hoc or the maker's, verifies; otherwise logs what
 *  failed and throws `refusal`. */
void requireIntactSignature(const QString &bundle, const CloneError &refusal);
} // namespace BundleSafety
