// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/error.h"

#include <QString>

/** A request GIO turned down: what was attempted and GIO's own message. */
class GioError final : public Error {
public:
    GioError(QString action, QString message);
    QString message() const { return m_message; }
    /** "<action>: <message>" */
    QString description() const override;

private:
    QString m_action;
    QString m_message;
};
