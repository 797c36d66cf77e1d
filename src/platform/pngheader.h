// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QSize>

#include <optional>

/** The start of a PNG: its signature and the IHDR chunk, which the format requires to come
 *  first, read without decoding the image. */
namespace PngHeader {
/** The width and height the IHDR chunk declares; nothing when the bytes do not start as a
 *  PNG does or declare a size no PNG has (zero, or past 2^31 - 1). */
std::optional<QSize> size(QByteArrayView png);
} // namespace PngHeader
