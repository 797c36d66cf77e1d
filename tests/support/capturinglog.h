// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/systemlog.h"

#include <QStringList>

#include <mutex>

/** Collects the log lines written while it is alive. */
class CapturingLog final : public LogSink {
public:
    CapturingLog();
    ~CapturingLog() override;
    void write(const QString &line) override;
    QStringList lines() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};
