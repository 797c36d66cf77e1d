// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/libgio.h"

namespace LibGio {

LazyLibrary &library()
{
    static LazyLibrary gio(QByteArrayLiteral("libgio-2.0.so.0"));
    return gio;
}

} // namespace LibGio
