// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pngimage.h"

#include <png.h>

namespace PngImage {

QImage decode(const QByteArray &data, int maximumSide)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // libpng frees its state itself whenever a call of this interface fails.
    if (!png_image_begin_read_from_memory(&png, data.constData(), size_t(data.size())))
        return {};
    if (png.width == 0 || png.height == 0 || png.width > png_uint_32(maximumSide)
        || png.height > png_uint_32(maximumSide)) {
        png_image_free(&png);
        return {};
    }
    png.format = PNG_FORMAT_RGBA;
    // Without a gamma chunk libpng takes 16-bit samples for linear light; icon makers and
    // Qt's own reader take them for sRGB like 8-bit ones.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    QImage image(int(png.width), int(png.height), QImage::Format_RGBA8888);
    if (image.isNull()) {
        png_image_free(&png);
        return {};
    }
    if (!png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr))
        return {};
    return image;
}

QByteArray encode(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(rgba.width());
    png.height = png_uint_32(rgba.height());
    png.format = PNG_FORMAT_RGBA;
    const auto stride = png_int_32(rgba.bytesPerLine());
    png_alloc_size_t size = 0;
    // The first call only measures.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgba.constBits(), stride, nullptr))
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, rgba.constBits(), stride, nullptr))
        return {};
    bytes.truncate(qsizetype(size));
    return bytes;
}

} // namespace PngImage
