// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

/** PNG bytes decoded by libpng itself. Qt's image reader loads every image format plugin it
 *  has (and the libraries behind them) the first time it runs, which a stack would pay for
 *  with the first icon of every start. */
namespace PngImage {
/** The image, straight alpha, 8 bits a channel; null when the bytes are no PNG, are damaged,
 *  or declare a side longer than `maximumSide` pixels. */
QImage decode(const QByteArray &data, int maximumSide);
/** The image as PNG bytes (8 bits a channel, with alpha); empty for a null image or when
 *  libpng refuses it. */
QByteArray encode(const QImage &image);
} // namespace PngImage
