// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/** What another program may leave where Umbel reads a file, for tests of the readers. */
namespace HostileFiles {

/** Files that a careless reader waits on forever or reads without end. */
enum class Kind {
    fifo,          // a named pipe without a writer
    linkToDevZero, // a symlink to /dev/zero
    sparseHuge,    // a 3 GB regular file that takes no space on the disk
};
inline constexpr Kind kinds[] = {Kind::fifo, Kind::linkToDevZero, Kind::sparseHuge};

const char *name(Kind kind);
/** Puts a file of that kind at `path`, creating its folders. */
void make(const QString &path, Kind kind);

/** An XML property list of dictionaries nested `depth` levels deep, the innermost empty:
 *  <dict><key>k</key><dict><key>k</key>…<dict/>…</dict></dict>. */
QByteArray nestedXml(int depth);

} // namespace HostileFiles
