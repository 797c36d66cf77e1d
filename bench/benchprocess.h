// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <vector>

// What the whole-application benchmarks share: a stack process's environment on the desktop's
// X display, its log markers as the clock, and the median.

inline QProcessEnvironment xcbEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("UMBEL_LOG_STDERR"), QStringLiteral("1"));
    return environment;
}

/** Reads standard error until a line holds `marker`; the milliseconds it took, or -1. */
inline double waitForMarker(QProcess &process, const QByteArray &marker, const QElapsedTimer &since, QByteArray &buffer)
{
    // Waiting for output wakes only for the channel being read.
    process.setReadChannel(QProcess::StandardError);
    while (since.elapsed() < 30000) {
        buffer += process.readAllStandardError();
        const qsizetype at = buffer.indexOf(marker);
        if (at >= 0) {
            const double ms = double(since.nsecsElapsed()) / 1e6;
            buffer.remove(0, buffer.indexOf('\n', at) + 1);
            return ms;
        }
        process.waitForReadyRead(100);
    }
    return -1;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

