// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gioerror.h"

// Keeps the attempted action and GIO's message apart and joins them only in description().
GioError::GioError(QString action, QString message)
    : m_action(std::move(action))
    , m_message(std::move(message))
{
}

QString GioError::description() const
{
    return m_action + QStringLiteral(": ") + m_message;
}
