// SPDX-License-Identifier: GPL-3.0-or-later
// Property lists come from whoever could write the file: an app's Info.plist, a preferences
// domain that another process rewrote. Both are read by PlistCodec::parse, whose nesting and
// size checks must refuse what its recursive parts cannot bear.
#include "platform/plistcodec.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // No copy: a read past the end of the input lands outside libFuzzer's buffer, where the
    // address sanitizer sees it.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QVariant> value = PlistCodec::parse(bytes);
    if (!value)
        return 0;
    // Every change of a preferences domain writes back all it read: what reads must write,
    // and what is written must read back as itself, or the domain can never change again.
    const std::optional<QByteArray> written = PlistCodec::toXml(*value);
    const std::optional<QVariant> again = written ? PlistCodec::parse(*written) : std::nullopt;
    if (!again || PlistCodec::toXml(*again) != written)
        std::abort();
    return 0;
}
