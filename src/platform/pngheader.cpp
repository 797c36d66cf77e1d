// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pngheader.h"

#include <QtEndian>

#include <limits>

namespace PngHeader {

std::optional<QSize> size(QByteArrayView png)
{
    constexpr QByteArrayView signature("\x89PNG\r\n\x1a\n", 8);
    // The signature, then IHDR's length, type, width and height.
    if (png.size() < 24 || !png.startsWith(signature) || png.sliced(12, 4) != "IHDR")
        return std::nullopt;
    // PNG integers are big-endian. Signature (8), length (4) and type (4) put the width at byte 16
    // and the height at 20, hence the 24 bytes required above.
    const quint32 width = qFromBigEndian<quint32>(png.data() + 16);
    const quint32 height = qFromBigEndian<quint32>(png.data() + 20);
    constexpr quint32 largest = std::numeric_limits<qint32>::max();
    // Checked before the casts: 0x80000000 would become a negative int.
    if (width == 0 || height == 0 || width > largest || height > largest)
        return std::nullopt;
    return QSize(int(width), int(height));
}

} // namespace PngHeader
