// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolerror.h"

// Joins a tool's name and its failure detail into one message, such as "codesign failed: timed
// out".
ToolError::ToolError(QString tool, QString detail)
    : m_tool(std::move(tool))
    , m_detail(std::move(detail))
{
}

QString ToolError::description() const
{
    return m_tool + QStringLiteral(" failed: ") + m_detail;
}
