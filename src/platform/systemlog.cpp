// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/systemlog.h"

#include <cerrno>
#include <mutex>

#include <syslog.h>
#include <unistd.h>

namespace {

// Sends each line to the installed sink or else to syslog, and copies it to standard error on
// request. One mutex covers both the choice of the sink and the delivery, so lines from several
// threads come out whole and one after another. It is not recursive: a sink must not log from its
// own write().
std::mutex &guard()
{
    static std::mutex mutex;
    return mutex;
}

// Guarded by guard(); lines reach the sink under the lock so that resetting it cannot race
// with a line in flight.
LogSink *currentSink = nullptr;

void writeToSyslog(const QByteArray &line)
{
    static std::once_flag opened;
    // openlog() may keep the pointer to the name, which a string literal outlives.
    std::call_once(opened, [] { openlog("Umbel", LOG_PID, LOG_USER); });
    syslog(LOG_NOTICE, "%s", line.constData());
}

void mirrorToStderr(QByteArray line)
{
    line.append('\n');
    qsizetype done = 0;
    while (done < line.size()) {
        // A write may take only part of the line; the loop resumes after the bytes already
        // written.
        const ssize_t written = ::write(STDERR_FILENO, line.constData() + done, size_t(line.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += written;
    }
}

} // namespace

namespace SystemLog {

void write(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    const bool mirror = qgetenv("UMBEL_LOG_STDERR") == "1";
    std::lock_guard lock(guard());
    if (currentSink)
        currentSink->write(line);
    else
        writeToSyslog(bytes);
    if (mirror)
        mirrorToStderr(bytes);
}

void note(const QString &message)
{
    write(QStringLiteral("Umbel: ") + message);
}

void setSink(LogSink *sink)
{
    // Waits for a line that is being delivered to the previous sink.
    std::lock_guard lock(guard());
    currentSink = sink;
}

} // namespace SystemLog
