// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/permissionsenforced.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Both capability numbers are below 32, so their bits lie in the first of the two data elements.
constexpr quint32 overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The system calls themselves, which act on the calling thread alone (process id 0).
bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

PermissionsEnforced::PermissionsEnforced()
{
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false))
        return;
    m_savedEffective = data[0].effective;
    // Only the effective set shrinks; the permitted set keeps both, which is what lets the
    // destructor raise them again.
    data[0].effective &= ~overrides;
    m_holds = capabilities(data, true);
}

PermissionsEnforced::~PermissionsEnforced()
{
    __user_cap_data_struct data[2]{};
    // Without a successful drop there is nothing to restore. The destructor has to run on the
    // constructor's thread, as the calls act on that one.
    if (!m_holds || !capabilities(data, false))
        return;
    data[0].effective = m_savedEffective;
    capabilities(data, true);
}
