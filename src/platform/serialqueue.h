// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

/** One worker thread that runs jobs one at a time, in the order given. */
class SerialQueue final {
public:
    explicit SerialQueue(QString label);
    /** Finishes the queued jobs, then stops the worker. */
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    QString label() const { return m_label; }
    void async(std::function<void()> job);
    /** Runs the job on the worker and waits; its result or exception reaches the caller.
     *  Called from the worker itself it runs the job at once instead of deadlocking. */
    template <typename F>
    auto sync(F &&job) -> std::invoke_result_t<F>
    {
        using R = std::invoke_result_t<F>;
        if (isCurrent())
            return job();
        std::packaged_task<R()> task(std::forward<F>(job));
        auto future = task.get_future();
        async([&task] { task(); });
        return future.get();
    }
    /** Queues the job and answers at once; the future finishes with the job's result or
     *  exception. The caller's thread goes on meanwhile, so a coroutine on the main thread can
     *  await it without stopping the event loop. The job must be copyable. Called from the
     *  worker itself it runs the job at once. */
    template <typename F>
    auto run(F job) -> QFuture<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        auto fulfil = [promise, job = std::move(job)]() mutable {
            try {
                if constexpr (std::is_void_v<R>)
                    job();
                else
                    promise->addResult(job());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        };
        if (isCurrent())
            fulfil();
        else
            async(std::move(fulfil));
        return future;
    }
    /** True on the worker thread. */
    bool isCurrent() const;

private:
    void loop();

    QString m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_worker;
};
