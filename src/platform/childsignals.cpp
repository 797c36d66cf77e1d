// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/childsignals.h"

#include <csignal>

namespace ChildSignals {

// Empties the signal mask and sets the signals from 1 up to NSIG to SIG_DFL; the refusals for
// SIGKILL and SIGSTOP are ignored.
void restoreDefaults()
{
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &standard, nullptr);
}

} // namespace ChildSignals
