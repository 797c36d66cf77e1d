// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pngimage.h"

#include <QBuffer>
#include <QColor>

#include <gtest/gtest.h>

namespace {

// Checks PngImage against Qt's own PNG support: encoded() turns the small images of sample() into
// bytes with Qt's writer, and the decoded pixels are compared with what Qt's reader makes of them.
// Damaged or too large input has to give a null image, and what PngImage writes must survive its
// own decoder.
QByteArray encoded(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/** A 3 × 2 image of the format: a colour ramp, and in the last pixel, where the format has
 *  alpha, a half-transparent one. */
QImage sample(QImage::Format format)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            image.setPixelColor(x, y, QColor(40 * x, 100 + 50 * y, 200, x == 2 && y == 1 ? 128 : 255));
    }
    // Converting from ARGB32 lets one ramp serve each format; those without alpha lose the
    // half-transparent pixel here.
    return image.convertToFormat(format);
}

} // namespace

TEST(PngImage, DecodesEveryKindOfPngAsTheReferenceDecoderDoes)
{
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_Grayscale8,
                                        QImage::Format_Indexed8, QImage::Format_RGBA64, QImage::Format_Mono}) {
        const QByteArray bytes = encoded(sample(format));
        // Grey, indexed, 1-bit and 16-bit files are all brought to 8-bit RGBA, so the comparison
        // below does not depend on how the file stored them.
        const QImage reference = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGBA8888);
        const QImage decoded = PngImage::decode(bytes, 16);
        ASSERT_FALSE(decoded.isNull()) << format;
        EXPECT_EQ(decoded.size(), QSize(3, 2)) << format;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(decoded.pixelColor(x, y), reference.pixelColor(x, y)) << format << " at " << x << "," << y;
        }
    }
}

TEST(PngImage, RefusesWhatIsNoUsablePng)
{
    // The header takes 33 bytes: 8 of signature and 25 of IHDR chunk (4 length, 4 name, 13 data, 4
    // checksum). The last case uses this intact file with a limit of 2, below its width of 3.
    const QByteArray good = encoded(sample(QImage::Format_ARGB32));
    const struct {
        const char *what;
        QByteArray bytes;
        int maximumSide;
    } cases[] = {
        {"nothing", {}, 16},
        {"no PNG", QByteArray("GIF89a plus some more bytes than a header"), 16},
        {"header only", good.left(33), 16},
        {"cut in its data", good.left(good.size() - 20), 16},
        {"data damaged", QByteArray(good).replace(good.size() / 2, 8, QByteArray(8, '\xff')), 16},
        {"wider than allowed", good, 2},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(PngImage::decode(c.bytes, c.maximumSide).isNull()) << c.what;
}

TEST(PngImage, WhatItWritesReadsBackTheSame)
{
    const QImage image = sample(QImage::Format_ARGB32);
    const QImage read = PngImage::decode(PngImage::encode(image), 16);
    ASSERT_EQ(read.size(), image.size());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(read.pixelColor(x, y), image.pixelColor(x, y)) << x << "," << y;
    }
    EXPECT_TRUE(PngImage::encode(QImage()).isEmpty());
}
