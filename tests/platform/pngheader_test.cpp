// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pngheader.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Checks that PngHeader::size takes width and height from the first 24 bytes of a PNG and gives
// nothing for a wrong signature, another first chunk or a size out of range. The cases build their
// bytes with header(), which writes its numbers through bigEndian(), and then cut or alter them.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

/** The signature and the IHDR chunk of an RGBA image; the readers of .icns files and iconsets
 *  (tested with real PNGs there) look no further. */
QByteArray header(quint32 width, quint32 height, const QByteArray &chunk = "IHDR")
{
    // Signature 8, chunk length 4, name 4, width 4 and height 4 make 24 bytes, hence the cases cut
    // at 24 and at 23. The five bytes after the height contain zeros, so their length is passed: a
    // plain literal would end at the first one.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + chunk + bigEndian(width) + bigEndian(height)
        + QByteArray("\x08\x06\x00\x00\x00", 5) + bigEndian(0);
}

TEST(PngHeader, ReadsTheDeclaredSizeOfWhatStartsAsAPng)
{
    QByteArray otherSignature = header(3, 2);
    otherSignature[1] = 'J';
    struct Case {
        const char *name;
        QByteArray bytes;
        std::optional<QSize> size;
    };
    const Case cases[] = {
        {"a header", header(3, 2), QSize(3, 2)},
        {"up to the height", header(3, 2).first(24), QSize(3, 2)},
        {"the largest size", header(0x7fffffff, 0x7fffffff), QSize(0x7fffffff, 0x7fffffff)},
        {"cut in the height", header(3, 2).first(23), std::nullopt},
        {"another signature", otherSignature, std::nullopt},
        {"another chunk first", header(3, 2, "IDAT"), std::nullopt},
        {"no width", header(0, 2), std::nullopt},
        {"no height", header(3, 0), std::nullopt},
        {"wider than a PNG may be", header(0x80000000, 2), std::nullopt},
        {"taller than a PNG may be", header(3, 0xffffffff), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PngHeader::size(c.bytes), c.size) << c.name;
}

} // namespace
