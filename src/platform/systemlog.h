// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** Receives every line written to the system log; tests install one to capture lines. */
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const QString &line) = 0;
};

/** syslog(3) with the identity "Umbel"; UMBEL_LOG_STDERR=1 mirrors lines to standard error. */
namespace SystemLog {
/** Writes one line as it stands; '%' is never read as a format. Thread-safe. */
void write(const QString &line);
/** Writes "Umbel: <message>", the one form of the program's own lines. */
void note(const QString &message);
/** Sends lines to the sink instead of syslog until it is set back to nullptr. Once this
 *  returns, the previous sink receives nothing more. */
void setSink(LogSink *sink);
} // namespace SystemLog
