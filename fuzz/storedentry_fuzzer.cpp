// SPDX-License-Identifier: GPL-3.0-or-later
// A stack's list of apps is JSON in its preferences domain, which anyone may have edited. The
// list is read whenever the stack's store loads; a save writes back what was read.
#include "model/storedentry.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const StoredEntry::Decoded decoded = StoredEntry::decode(json);
    // Whatever was read is saved as it was read: the next load must find the same entries.
    const StoredEntry::Decoded again = StoredEntry::decode(StoredEntry::encode(decoded.entries));
    if (!(again == StoredEntry::Decoded{decoded.entries, true}))
        std::abort();
    return 0;
}
