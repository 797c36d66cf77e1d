// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>

#include <utility>

/** desktop-file-validate's exit code and output for the file; -1 when it could not run. */
inline std::pair<int, QString> validateDesktopFile(const QString &file)
{
    QProcess validator;
    validator.start(QStringLiteral("desktop-file-validate"), {file});
    if (!validator.waitForFinished(30000))
        return {-1, validator.errorString()};
    return {validator.exitCode(), QString::fromUtf8(validator.readAllStandardOutput() + validator.readAllStandardError())};
}
