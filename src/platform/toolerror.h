// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/error.h"

#include <QString>

/** A helper tool that timed out or ended with a failure; the message names the tool. */
class ToolError final : public Error {
public:
    ToolError(QString tool, QString detail);

    /** The tool's file name, e.g. "codesign". */
    QString tool() const { return m_tool; }
    /** "timed out", or what the tool wrote to standard error, trimmed. */
    QString detail() const { return m_detail; }
    QString description() const override;

private:
    QString m_tool;
    QString m_detail;
};
