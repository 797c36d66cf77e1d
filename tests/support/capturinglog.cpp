// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/capturinglog.h"

// Makes itself the log's sink while it lives; the mutex lets one thread write while another copies
// the lines.
CapturingLog::CapturingLog()
{
    SystemLog::setSink(this);
}

CapturingLog::~CapturingLog()
{
    SystemLog::setSink(nullptr);
}

void CapturingLog::write(const QString &line)
{
    std::lock_guard guard(m_mutex);
    m_lines.append(line);
}

QStringList CapturingLog::lines() const
{
    std::lock_guard guard(m_mutex);
    return m_lines;
}
