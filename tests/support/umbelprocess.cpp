// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/umbelprocess.h"

#include "support/testhome.h"

ProcessResult runProcess(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAllStandardOutput(), process.readAllStandardError()};
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, process.readAllStandardOutput(), process.readAllStandardError()};
}

QString umbelExecutable()
{
    return buildBundle() + QStringLiteral("/Contents/MacOS/Umbel");
}

ProcessResult runUmbel(const QStringList &arguments)
{
    return runProcess(umbelExecutable(), arguments);
}
