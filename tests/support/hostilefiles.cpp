// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/hostilefiles.h"

namespace HostileFiles {

QByteArray nestedXml(int depth)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
        + QByteArray("<dict><key>k</key>").repeated(depth - 1) + "<dict/>"
        + QByteArray("</dict>").repeated(depth - 1) + "</plist>\n";
}

} // namespace HostileFiles
