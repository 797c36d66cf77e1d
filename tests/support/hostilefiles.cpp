// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/hostilefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace HostileFiles {

const char *name(Kind kind)
{
    switch (kind) {
    case Kind::fifo:
        return "named pipe";
    case Kind::linkToDevZero:
        return "link to /dev/zero";
    case Kind::sparseHuge:
        return "3 GB sparse file";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// A failed ASSERT records the failure and leaves this function only; the caller runs on.
void make(const QString &path, Kind kind)
{
    QDir().mkpath(QFileInfo(path).path());
    switch (kind) {
    case Kind::fifo:
        // Creating the pipe does not open it, so this does not block.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
        break;
    case Kind::linkToDevZero:
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)) << path.toStdString();
        break;
    case Kind::sparseHuge: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        // 3 * 2^30 is 3221225472, more than a 32-bit int holds, so the shift is done in qint64.
        // Resizing sets the length without writing data.
        ASSERT_TRUE(file.resize(qint64(3) << 30)) << path.toStdString();
        break;
    }
    }
}

QByteArray nestedXml(int depth)
{
    // Depth 3 gives two opening pairs, <dict/> and two closing tags; depth 1 gives <dict/> alone.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
        + QByteArray("<dict><key>k</key>").repeated(depth - 1) + "<dict/>"
        + QByteArray("</dict>").repeated(depth - 1) + "</plist>\n";
}

} // namespace HostileFiles
