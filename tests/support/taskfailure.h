// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/error.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QString>

/** Runs the operation in a nested event loop to its end; answers the description of its error,
 *  empty when it succeeds. (QCoro::waitFor never returns from a task that throws.) */
inline QString failureOf(QCoro::Task<> operation)
{
    QEventLoop loop;
    bool done = false;
    QString failure;
    const auto await = [&]() -> QCoro::Task<> {
        try {
            co_await operation;
        } catch (const Error &error) {
            failure = error.description();
        }
        done = true;
        loop.quit();
    };
    const QCoro::Task<> awaiting = await();
    if (!done)
        loop.exec();
    return failure;
}
