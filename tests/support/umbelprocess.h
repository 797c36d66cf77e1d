// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

/** A finished process: its exit code and both outputs, apart. */
struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

/** Runs a program to its end (at most `timeoutMs`) in the current environment. */
ProcessResult runProcess(const QString &program, const QStringList &arguments, int timeoutMs = 60000);
/** Runs a program as runProcess does, bound by file permissions even as root: without the
 *  capabilities that let root read, write and search whatever it likes. */
ProcessResult runBoundByPermissions(const QString &program, const QStringList &arguments);
/** Runs a program as runProcess does, unable to make a regular file larger than `blocks` of
 *  512 bytes, as on a full disk: with SIGXFSZ ignored, the write fails with EFBIG. */
ProcessResult runWithFileSizeLimit(int blocks, const QString &program, const QStringList &arguments);
/** Runs the build-tree bundle's Umbel executable. */
ProcessResult runUmbel(const QStringList &arguments);
/** The build-tree bundle's Umbel executable. */
QString umbelExecutable();
