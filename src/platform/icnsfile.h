// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/** The PNG-based .icns format: "icns", the big-endian length, then one element per image
 *  (ic07…ic14, icp4, icp5), each its type, big-endian length and PNG bytes. */
namespace IcnsFile {

/** The largest file read, as a whole .icns file or one image of an iconset: the ten images
 *  of a full set, even poorly compressed, stay well below it. */
inline constexpr qint64 maxSize = 64 << 20;

struct Element {
    QByteArray type; // four characters
    QByteArray png;

    bool operator==(const Element &) const = default;
};

/** One image of an iconset folder: its file name, element type and pixel size. */
struct IconsetImage {
    QString fileName;
    QByteArray type;
    int pixels;
};

/** The ten images of an iconset, icon_16x16.png … icon_512x512@2x.png, in file order. */
const QList<IconsetImage> &iconsetImages();
/** The elements of an iconset folder in file order; throws std::runtime_error naming the
 *  first image that is missing, unreadable (not a regular file, larger than maxSize), not a
 *  PNG or not of its pixel size. */
QList<Element> fromIconset(const QString &iconsetFolder);
/** The bytes of the whole file. */
QByteArray encode(const QList<Element> &elements);
/** Parses a file's bytes; empty when they are not an .icns file. */
QList<Element> decode(const QByteArray &bytes);

} // namespace IcnsFile
