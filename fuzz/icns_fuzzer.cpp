// SPDX-License-Identifier: GPL-3.0-or-later
// An app's icon file is whatever the app ships. FileIcons reads it with IcnsFile::decode() and
// picks among its images by the size each PNG header declares, before anything is decoded.
#include "platform/icnsfile.h"
#include "platform/pngheader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<IcnsFile::Element> elements = IcnsFile::decode(bytes);
    for (const IcnsFile::Element &element : elements) {
        const std::optional<QSize> declared = PngHeader::size(element.png);
        if (declared && (declared->width() <= 0 || declared->height() <= 0))
            std::abort();
    }
    // The elements are the whole file: written again, they are the same bytes.
    if (!elements.isEmpty() && IcnsFile::encode(elements) != bytes)
        std::abort();
    // The PNG reader also meets bytes that are no .icns file at all.
    PngHeader::size(bytes);
    return 0;
}
