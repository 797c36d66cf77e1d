// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serialqueue.h"

#include "platform/systemlog.h"

#include <pthread.h>

// Runs queued jobs on one thread that starts with the object and ends in its destructor. Callers
// append under the mutex and wake the worker, which takes jobs from the front. The thread is the
// last member declared, so the mutex, condition and queue exist before loop() uses them.
SerialQueue::SerialQueue(QString label)
    : m_label(std::move(label))
    , m_worker(&SerialQueue::loop, this)
{
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock; otherwise the worker could test the flag, miss the wake-up and sleep
        // on while join() waits.
        m_stopping = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void SerialQueue::async(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_worker.get_id();
}

void SerialQueue::loop()
{
    // The kernel keeps at most 15 bytes of a thread name.
    ::pthread_setname_np(::pthread_self(), m_label.toUtf8().left(15).constData());
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Past the wait, an empty queue means stopping, so jobs still queued run first.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // A failing background job is reported and must not take the worker down with it.
        try {
            // The lock is released by now, so a job may itself call async().
            job();
        } catch (const std::exception &error) {
            SystemLog::write(m_label + QStringLiteral(": a background job failed: ") + QString::fromUtf8(error.what()));
        } catch (...) {
            SystemLog::write(m_label + QStringLiteral(": a background job failed"));
        }
    }
}
