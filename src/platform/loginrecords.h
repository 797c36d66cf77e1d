// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/** The system's login records (utmp). */
namespace LoginRecords {
/** The latest login time, in whole seconds since 1970, of the user-process records whose
 *  terminal line (at most 32 bytes) is one of `lines`; nothing when none matches or the
 *  records cannot be read. `file` names another records file (tests); empty reads the
 *  system's. */
std::optional<qint64> latestLogin(const QStringList &lines, const QString &file = {});
} // namespace LoginRecords
