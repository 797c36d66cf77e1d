// SPDX-License-Identifier: GPL-3.0-or-later
#include "stackprocess.h"

#include "support/desktopsession.h"

// Starts a stack's executable and collects its log from standard error as whole lines. Everything
// arrives through read(), which lines(), waitForLine() and terminate() call, so the log moves on
// only when one of them is used. Standard output is discarded.
StackProcess::StackProcess(const QString &bundle, const QStringList &arguments)
{
    m_process.setProcessEnvironment(environment());
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(bundle + QStringLiteral("/Contents/MacOS/Umbel"), arguments);
    m_process.waitForStarted();
}

StackProcess::~StackProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        terminate();
}

QProcessEnvironment StackProcess::environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("UMBEL_LOG_STDERR"), QStringLiteral("1"));
    return environment;
}

void StackProcess::read()
{
    // With a timeout of zero this takes in what has already arrived, without blocking and without
    // an event loop.
    m_process.waitForReadyRead(0);
    m_partial += m_process.readAllStandardError();
    qsizetype end = 0;
    // Only finished lines move on: "a\nbc" adds "a" and keeps "bc" until its newline comes.
    while ((end = m_partial.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_partial.first(end)));
        m_partial.remove(0, end + 1);
    }
}

QStringList StackProcess::lines()
{
    read();
    return m_lines;
}

std::optional<QRegularExpressionMatch> StackProcess::waitForLine(const QRegularExpression &pattern, qsizetype from,
                                                                 int timeoutMs)
{
    std::optional<QRegularExpressionMatch> found;
    DesktopSession::waitFor([&] {
        read();
        // Each poll searches again from `from`, so a line logged before the call is found too.
        for (qsizetype i = from; i < m_lines.size(); ++i) {
            const QRegularExpressionMatch match = pattern.match(m_lines[i]);
            if (match.hasMatch()) {
                found = match;
                return true;
            }
        }
        return false;
    }, timeoutMs);
    return found;
}

int StackProcess::terminate()
{
    m_process.terminate();
    // A stack that ignores SIGTERM for 20 seconds is killed and reported as -1.
    if (!m_process.waitForFinished(20000)) {
        m_process.kill();
        m_process.waitForFinished();
        return -1;
    }
    // Picks up what the stack logged while it was ending.
    read();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}
