// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

/** A running stack, started as a dock starts it, with its log lines read from standard error
 *  (UMBEL_LOG_STDERR). Ended with SIGTERM when destroyed. */
class StackProcess final {
public:
    StackProcess(const QString &bundle, const QStringList &arguments);
    ~StackProcess();
    StackProcess(const StackProcess &) = delete;
    StackProcess &operator=(const StackProcess &) = delete;

    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }
    /** Every log line so far. */
    QStringList lines();
    /** The first line from `from` on that matches, waiting for it at most `timeoutMs`. */
    std::optional<QRegularExpressionMatch> waitForLine(const QRegularExpression &pattern, qsizetype from = 0,
                                                       int timeoutMs = 20000);
    /** Ends the process with SIGTERM; its exit code, or -1 when it did not end normally. */
    int terminate();

    /** The environment a stack gets from the test: the desktop's X display, log lines on
     *  standard error. */
    static QProcessEnvironment environment();

private:
    void read();

    QProcess m_process;
    QStringList m_lines;
    QByteArray m_partial;
};
