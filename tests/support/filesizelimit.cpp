// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/filesizelimit.h"

// Swaps the SIGXFSZ action and the soft size limit and puts both back at the end; the hard limit
// stays, so raising the soft one again needs no privilege.
FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &m_savedAction);
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    const rlimit limited{bytes, m_saved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    ::sigaction(SIGXFSZ, &m_savedAction, nullptr);
}
