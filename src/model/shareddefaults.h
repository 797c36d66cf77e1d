// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Defaults;

/** The defaults suite that the base app and every stack share, "der.uzarudi.dazad.shared". */
namespace SharedDefaults {
/** The suite, made on first use; nullptr when it cannot be made (readers then see nothing). */
Defaults *suite();
/** Forgets the suite so the next use opens it in the current environment (tests). */
void resetForTesting();
} // namespace SharedDefaults
