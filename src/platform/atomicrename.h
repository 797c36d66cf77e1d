// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** Renames that never leave a half-done state. Results are 0 or an errno. */
namespace AtomicRename {
/** Renames from to `to`, failing with EEXIST instead of replacing an existing item. */
int renameNoReplace(const QString &from, const QString &to);
/** Swaps two existing items in one step. */
int exchange(const QString &a, const QString &b);
} // namespace AtomicRename
