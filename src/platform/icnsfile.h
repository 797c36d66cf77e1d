// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/** The PNG-based .icns format: "icns", the big-endian length, then one element per image
 *  (ic07…ic14, icp4, icp5), each its type, big-endian length and PNG bytes. */
namespace IcnsFile {

struct Element {
    QByteArray type; // four characters
    QByteArray png;
};

/** The elements of an iconset folder (icon_16x16.png … icon_512x512@2x.png) in file order;
 *  throws std::runtime_error naming the first missing or unreadable image. */
QList<Element> fromIconset(const QString &iconsetFolder);
/** The bytes of the whole file. */
QByteArray encode(const QList<Element> &elements);
/** Parses a file's bytes; empty when they are not an .icns file. */
QList<Element> decode(const QByteArray &bytes);

} // namespace IcnsFile
