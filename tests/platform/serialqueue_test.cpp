// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serialqueue.h"

#include "support/capturinglog.h"
#include "support/testhome.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdexcept>
#include <vector>

namespace {

// Checks SerialQueue, which runs jobs one after another on a worker thread of its own. async()
// queues a job, while sync() waits for its job and hands back the result or the exception. The
// tests therefore use sync() as a barrier: when it returns, the jobs queued before it are done.
class SerialQueueTest : public TestHome {
protected:
    SerialQueue queue{QStringLiteral("umbel.test-queue-long-label")};
};

TEST_F(SerialQueueTest, JobsRunOneAtATimeInOrderOnTheWorker)
{
    // A plain vector is enough, because both the jobs and the final copy run on the worker.
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    for (int i = 0; i < 200; ++i)
        queue.async([&, i] {
            // fetch_add returns the count before adding, so anything but 0 means that another job
            // was still inside.
            if (running.fetch_add(1) != 0)
                overlapped = true;
            order.push_back(i);
            running.fetch_sub(1);
        });
    const auto result = queue.sync([&] { return order; });
    ASSERT_EQ(result.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(result[size_t(i)], i);
    EXPECT_FALSE(overlapped);
}

TEST_F(SerialQueueTest, IsCurrentOnlyOnTheWorker)
{
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_TRUE(queue.sync([&] { return queue.isCurrent(); }));
    SerialQueue other(QStringLiteral("other"));
    EXPECT_FALSE(queue.sync([&] { return other.isCurrent(); }));
}

TEST_F(SerialQueueTest, WorkerCarriesTheLabelCutToWhatTheKernelKeeps)
{
    const std::string name = queue.sync([] {
        char buffer[32] = {};
        ::pthread_getname_np(::pthread_self(), buffer, sizeof buffer);
        return std::string(buffer);
    });
    // Linux keeps 15 characters of a thread's name, and the label has 27.
    EXPECT_EQ(name, "umbel.test-queu");
}

TEST_F(SerialQueueTest, ExceptionsReachTheSyncCaller)
{
    // A job with a result and one without both have to pass their exception on, and the worker
    // must still serve the next call.
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
    EXPECT_THROW(queue.sync([] { throw std::logic_error("void"); }), std::logic_error);
    EXPECT_EQ(queue.sync([] { return 5; }), 5);
}

TEST_F(SerialQueueTest, FailingAsyncJobIsLoggedAndTheWorkerGoesOn)
{
    CapturingLog log;
    queue.async([] { throw std::runtime_error("disk full"); });
    // Queued after the failing job, so its return means that the log line has been written.
    EXPECT_EQ(queue.sync([] { return 1; }), 1);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().constFirst().contains(QStringLiteral("disk full"))) << qPrintable(log.lines().constFirst());
}

TEST_F(SerialQueueTest, SyncFromAJobRunsInline)
{
    const int value = queue.sync([&] {
        int inner = 0;
        queue.async([] {});
        // Waiting here would never end, since the worker is busy with this very job.
        inner = queue.sync([&] { return queue.isCurrent() ? 7 : -1; });
        return inner;
    });
    EXPECT_EQ(value, 7);
}

TEST_F(SerialQueueTest, DestructionFinishesQueuedJobs)
{
    std::atomic<int> done = 0;
    {
        SerialQueue shortLived(QStringLiteral("short"));
        for (int i = 0; i < 20; ++i)
            shortLived.async([&] {
                // At 2 ms each the 20 jobs need at least 40 ms, so most are still queued when the
                // block ends.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++done;
            });
    }
    EXPECT_EQ(done, 20);
}

} // namespace
