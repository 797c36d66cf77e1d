// SPDX-License-Identifier: GPL-3.0-or-later
// The files of a bundle signature come from whoever had the bundle last: every parser of them
// gets arbitrary bytes, and whatever parses must come back unchanged through the writer.
#include "platform/codedirectory.h"
#include "platform/coderesources.h"
#include "platform/makersignature.h"
#include "platform/plistcodec.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

/** Whatever the readers accept, the writer writes, and it reads back as the same value: a
 *  signer that wrote something else would make bundles that never verify. */
template <typename T, typename Parse, typename Write>
void requireRoundTrip(const T &value, Parse parse, Write write)
{
    const std::optional<QByteArray> written = PlistCodec::toXml(write(value));
    const std::optional<T> again = written ? parse(*written) : std::nullopt;
    if (!again || !(*again == value))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // No copy: a read past the end of the input lands outside libFuzzer's buffer, where the
    // address sanitizer sees it.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    if (const std::optional<CodeDirectory> directory = CodeDirectory::parse(bytes))
        requireRoundTrip(*directory, CodeDirectory::parse, [](const CodeDirectory &d) { return d.toPlist(); });

    if (const std::optional<MakerSignature> signature = MakerSignature::parse(bytes)) {
        // Keys and signatures of any content reach the Ed25519 check.
        signature->verifies(bytes);
        requireRoundTrip(*signature, MakerSignature::parse, [](const MakerSignature &s) { return s.toPlist(); });
    }

    CodeResources::parse(bytes, CodeDirectory::firstVersion);
    if (const std::optional<BundleSnapshot> resources = CodeResources::parse(bytes, CodeDirectory::currentVersion)) {
        requireRoundTrip(
            *resources, [](const QByteArray &again) { return CodeResources::parse(again, CodeDirectory::currentVersion); },
            CodeResources::toPlist);
    }
    return 0;
}
