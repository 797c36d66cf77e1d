// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackidentity.h"

#include <QString>

/** Durable records of stack renames under way. Renaming a stack moves its folder before the
 *  bundle is rewritten with the new name; a process killed between the two would leave a
 *  bundle whose folder says one name and whose contents another. The record, written before
 *  the move and removed after the rewrite, lets the next bundle write (or catalog pass)
 *  finish the story: a finished rewrite is kept, an unfinished one is moved back, so a crash
 *  leaves the old stack or the new one. Records live in <Application Support>/Umbel/Renames. */
namespace RenameJournal {
/** Records that `from` is about to become `to` with `identity`; throws SystemError when the
 *  record cannot be written (then nothing may be renamed). */
void begin(const QString &from, const QString &to, const StackIdentity &identity);
/** The rename of `to` is settled, whatever its outcome. */
void end(const QString &to);
/** Settles the records whose writers are gone: both bundles' locks must be free. Failures
 *  are logged and the record stays for the next pass. */
void recover();
/** <Application Support>/Umbel/Renames */
QString folder();
} // namespace RenameJournal
