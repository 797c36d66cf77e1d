// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** The program's diagnostic lines, all in the one form "Umbel: <message>". */
namespace Log {
/** Writes one line; the message is never read as a format. Thread-safe. */
void note(const QString &message);
/** The path with the home folder shortened to "~". */
QString path(const QString &path);
} // namespace Log
