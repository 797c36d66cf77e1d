// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

/** What another program may leave where Umbel reads a file, for tests of the readers. */
namespace HostileFiles {

/** An XML property list of dictionaries nested `depth` levels deep, the innermost empty:
 *  <dict><key>k</key><dict><key>k</key>…<dict/>…</dict></dict>. */
QByteArray nestedXml(int depth);

} // namespace HostileFiles
