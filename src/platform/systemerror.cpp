// SPDX-License-Identifier: GPL-3.0-or-later
#include "systemerror.h"

#include <cstring>

// Keeps an attempted action together with its errno and words the two as one message when asked.
SystemError::SystemError(QString action, int code)
    : m_action(std::move(action))
    , m_code(code)
{
}

QString SystemError::description() const
{
    return QStringLiteral("%1: %2 (errno %3)")
        .arg(m_action, QString::fromLocal8Bit(std::strerror(m_code)))
        .arg(m_code);
}
