// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/libcrypto.h"

#include <openssl/opensslv.h>

namespace LibCrypto {

LazyLibrary &library()
{
    // The library's file name carries the major version the headers belong to.
    static LazyLibrary crypto(QByteArrayLiteral("libcrypto.so.") + QByteArray::number(OPENSSL_VERSION_MAJOR));
    return crypto;
}

} // namespace LibCrypto
