// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/shareddefaults.h"

#include "model/stackidentity.h"
#include "platform/defaults.h"

#include <QString>

#include <memory>
#include <mutex>

namespace {

// Makes one Defaults object on first use and shares it, with a mutex around making and dropping
// it. The object stays owned here, so a pointer from suite() must not be used after
// resetForTesting().
std::mutex &guard()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<Defaults> &instance()
{
    static std::unique_ptr<Defaults> suite;
    return suite;
}

} // namespace

namespace SharedDefaults {

Defaults *suite()
{
    std::lock_guard lock(guard());
    if (!instance())
        instance() = std::make_unique<Defaults>(StackIdentity::identifierPrefix + QStringLiteral(".shared"));
    // An invalid suite is kept rather than made again on the next call.
    return instance()->isValid() ? instance().get() : nullptr;
}

void resetForTesting()
{
    std::lock_guard lock(guard());
    instance().reset();
}

} // namespace SharedDefaults
