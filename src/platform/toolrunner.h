// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

/** Runs the command-line helpers (codesign, iconutil, the Dock's restart command). */
namespace ToolRunner {
/** Runs a tool without a shell and waits for it, at most `timeout` seconds (then SIGTERM,
 *  2 s later SIGKILL). Both output pipes are drained while it runs. Returns standard output
 *  as UTF-8 (empty when it is not valid UTF-8). Throws SystemError when the tool cannot
 *  start, ToolError(<tool name>, "timed out") on time-out and
 *  ToolError(<tool name>, <trimmed standard error>) on a non-zero exit. */
QString run(const QString &path, const QStringList &arguments, double timeout);
} // namespace ToolRunner
