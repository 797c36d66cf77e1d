// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/icnsfile.h"

#include "platform/boundedfile.h"
#include "platform/pngheader.h"

#include <QDir>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace IcnsFile {
namespace {

// Converts between an iconset folder, a list of elements and the bytes of an .icns file.
// iconsetImages() is the table of names, types and sizes against which fromIconset() checks each
// PNG; encode() writes the resulting elements and decode() splits such bytes again. A stored
// length counts its own eight header bytes, so encoding adds headerSize and decoding subtracts it.
// Problems in a folder throw, while malformed bytes give an empty list.
constexpr qsizetype headerSize = 8; // four-character type + big-endian length

QByteArray header(const QByteArray &type, qsizetype length)
{
    // Padding or cutting the type to exactly four bytes keeps the length at offset 4.
    QByteArray bytes = type.leftJustified(4, ' ', true);
    bytes.resize(headerSize);
    qToBigEndian(quint32(length), bytes.data() + 4);
    return bytes;
}

// Reads without a bounds check: the caller makes sure that a whole header starts at `offset`.
quint32 lengthAt(const QByteArray &bytes, qsizetype offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset + 4);
}

[[noreturn]] void fail(const IconsetImage &image, const QString &problem)
{
    throw std::runtime_error((image.fileName + QStringLiteral(": ") + problem).toStdString());
}

} // namespace

const QList<IconsetImage> &iconsetImages()
{
    static const QList<IconsetImage> images = [] {
        const QList<std::pair<int, QList<QByteArray>>> bases = {
            {16, {"icp4", "ic11"}}, {32, {"icp5", "ic12"}}, {128, {"ic07", "ic13"}},
            {256, {"ic08", "ic14"}}, {512, {"ic09", "ic10"}},
        };
        QList<IconsetImage> list;
        for (const auto &[k, types] : bases) {
            const QString stem = QStringLiteral("icon_%1x%1").arg(k);
            list.append({stem + QStringLiteral(".png"), types[0], k});
            list.append({stem + QStringLiteral("@2x.png"), types[1], 2 * k});
        }
        return list;
    }();
    return images;
}

QList<Element> fromIconset(const QString &iconsetFolder)
{
    const QDir folder(iconsetFolder);
    QList<Element> elements;
    for (const IconsetImage &image : iconsetImages()) {
        const BoundedFile::Reading file = BoundedFile::read(folder.filePath(image.fileName), maxSize);
        if (file.error == ENOENT)
            fail(image, QStringLiteral("missing"));
        if (file.error)
            fail(image, QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(file.error))));
        const std::optional<QSize> size = PngHeader::size(file.data);
        if (!size)
            fail(image, QStringLiteral("not a PNG image"));
        if (*size != QSize(image.pixels, image.pixels))
            fail(image, QStringLiteral("%1x%2 pixels, expected %3x%3").arg(size->width()).arg(size->height()).arg(image.pixels));
        elements.append({image.type, file.data});
    }
    return elements;
}

QByteArray encode(const QList<Element> &elements)
{
    QByteArray body;
    // A PNG of 100 bytes becomes an element of 108, and a file with that element alone states a
    // length of 116.
    for (const Element &element : elements)
        body += header(element.type, headerSize + element.png.size()) + element.png;
    return header("icns", headerSize + body.size()) + body;
}

QList<Element> decode(const QByteArray &bytes)
{
    // The size is tested first because lengthAt() needs a whole header. The stated length must
    // match exactly, so cut-off files and trailing bytes are both refused.
    if (bytes.size() < headerSize || !bytes.startsWith("icns") || lengthAt(bytes, 0) != quint64(bytes.size()))
        return {};
    QList<Element> elements;
    for (qsizetype offset = headerSize; offset < bytes.size();) {
        if (bytes.size() - offset < headerSize)
            return {};
        const quint64 length = lengthAt(bytes, offset);
        // A length of 0 would keep the loop at the same offset for ever, and one beyond the
        // remaining bytes would run past the end.
        if (length < quint64(headerSize) || length > quint64(bytes.size() - offset))
            return {};
        elements.append({bytes.mid(offset, 4), bytes.mid(offset + headerSize, qsizetype(length) - headerSize)});
        offset += qsizetype(length);
    }
    return elements;
}

} // namespace IcnsFile
