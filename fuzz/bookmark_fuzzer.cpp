// SPDX-License-Identifier: GPL-3.0-or-later
// Bookmarks are bytes in a stack's saved list and in the Dock's tiles, both files that anyone
// may have edited. Bookmark::resolve() reads them with BookmarkFormat::decode() before it
// looks at the file system, which the fuzzer leaves alone.
#include "platform/bookmarkformat.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<BookmarkFormat::Record> record = BookmarkFormat::decode(bytes);
    if (!record)
        return 0;
    // A renewed bookmark is written in the current version and must read back unchanged.
    BookmarkFormat::Record renewed = *record;
    renewed.version = BookmarkFormat::currentVersion;
    if (BookmarkFormat::decode(BookmarkFormat::encode(renewed)) != renewed)
        std::abort();
    return 0;
}
