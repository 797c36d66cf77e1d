// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/umbelprocess.h"

#include "support/testhome.h"

#include <unistd.h>

// Runs programs to their end and collects exit code and output. The other runners only build a
// command line, wrapping the program in setpriv or a shell where needed, and pass it to
// runProcess(). A code of -1 stands for a program that crashed, ran out of time or did not start.
ProcessResult runProcess(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to end, so that what it wrote until then can be read.
        process.waitForFinished();
        return {-1, process.readAllStandardOutput(), process.readAllStandardError()};
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, process.readAllStandardOutput(), process.readAllStandardError()};
}

ProcessResult runBoundByPermissions(const QString &program, const QStringList &arguments)
{
    // A user other than root is taken as bound already.
    if (::geteuid() != 0)
        return runProcess(program, arguments);
    // The leading minus removes a capability. Taking it from the bounding set as well keeps root
    // from regaining it at exec.
    const QString dropped = QStringLiteral("-dac_override,-dac_read_search,-fowner");
    return runProcess(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--inh-caps=") + dropped, QStringLiteral("--bounding-set=") + dropped,
                                  QStringLiteral("--"), program}
                          + arguments);
}

ProcessResult runWithFileSizeLimit(int blocks, const QString &program, const QStringList &arguments)
{
    // The shell's limit and its ignored SIGXFSZ both last across exec.
    const QString script = QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(blocks);
    // The first word after the script becomes $0 and the rest $@, so the program and its arguments
    // need no quoting.
    return runProcess(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script, program} + arguments);
}

QString umbelExecutable()
{
    return buildBundle() + QStringLiteral("/Contents/MacOS/Umbel");
}

ProcessResult runUmbel(const QStringList &arguments)
{
    return runProcess(umbelExecutable(), arguments);
}
