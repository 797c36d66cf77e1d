// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "error.h"

/** A failed system call: what was attempted, the errno and its text. */
class SystemError final : public Error {
public:
    SystemError(QString action, int code);
    int code() const { return m_code; }
    QString action() const { return m_action; }
    /** "<action>: <strerror> (errno <code>)" */
    QString description() const override;

private:
    QString m_action;
    int m_code;
};
