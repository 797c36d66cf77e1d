// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/systemlog.h"

#include "support/capturinglog.h"
#include "support/testhome.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

/** Points standard error at a file while it lives. */
class StderrCapture {
public:
    // The real standard error is duplicated in the initialiser, before the body points descriptor
    // 2 elsewhere; done the other way round, there would be nothing to go back to.
    explicit StderrCapture(const QString &file)
        : m_file(file)
        , m_saved(::dup(STDERR_FILENO))
    {
        // O_TRUNC lets one test reuse the same file name: each new capture starts empty, without
        // lines from the previous case.
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    // A copy would hold the same saved descriptor and close it a second time.
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Ends the capture before reading, so later output goes to the real standard error again. A
    // file that cannot be opened reads as empty.
    QByteArray text()
    {
        restore();
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    void restore()
    {
        // Makes a second call harmless: text() may already have restored the descriptor when the
        // destructor runs. It also covers a dup that failed and returned -1.
        if (m_saved < 0)
            return;
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QString m_file;
    int m_saved;
};

/** Fails when two lines are delivered at the same time. */
class OneAtATimeSink final : public LogSink {
public:
    void write(const QString &) override
    {
        // fetch_add returns the count before the addition. A lone writer gets 0; a second one
        // arriving before the first has left gets 1 and records the overlap.
        if (m_inside.fetch_add(1) != 0)
            m_overlapped = true;
        // Giving up the processor while inside widens the window in which another thread could
        // enter.
        std::this_thread::yield();
        ++m_count;
        m_inside.fetch_sub(1);
    }
    std::atomic<int> m_inside{0};
    std::atomic<bool> m_overlapped{false};
    // Deliberately no atomic: the count relies on SystemLog delivering one line at a time.
    int m_count = 0;
};

class SystemLogTest : public TestHome {
protected:
    void TearDown() override
    {
        // The variable belongs to the whole process, so it is cleared here even when a test
        // returned early, and does not reach the next one.
        qunsetenv("UMBEL_LOG_STDERR");
        TestHome::TearDown();
    }
};

} // namespace

TEST_F(SystemLogTest, LinesReachTheSinkLiterally)
{
    CapturingLog log;
    // Used as a printf format, this text would read missing arguments at %s and shrink %% to a
    // single percent sign.
    SystemLog::write(QStringLiteral("100% done %s %n %%"));
    SystemLog::note(QStringLiteral("moved ~/Applications/Umbels/Work.app; relaunching"));
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("100% done %s %n %%"),
                                        QStringLiteral("Umbel: moved ~/Applications/Umbels/Work.app; relaunching")}));
}

TEST_F(SystemLogTest, ResetSinkReceivesNothingMore)
{
    auto log = std::make_unique<CapturingLog>();
    SystemLog::write(QStringLiteral("kept"));
    // The log object is still alive here, so its lines can be compared after it has been detached.
    SystemLog::setSink(nullptr);
    SystemLog::write(QStringLiteral("to the system log"));
    EXPECT_EQ(log->lines(), QStringList{QStringLiteral("kept")});
}

TEST_F(SystemLogTest, MirrorsToStandardErrorOnlyWhenAsked)
{
    struct Case {
        const char *setting;
        QByteArray expected;
    };
    // A null setting stands for an unset variable. The value "0" must behave the same, so being
    // set is not enough to turn the mirror on.
    const Case cases[] = {{"1", "first 50%\nUmbel: second\n"}, {"0", ""}, {nullptr, ""}};
    // The setting changes between rounds within one process, so a value remembered from the first
    // round would fail the second.
    for (const Case &c : cases) {
        if (c.setting)
            qputenv("UMBEL_LOG_STDERR", c.setting);
        else
            qunsetenv("UMBEL_LOG_STDERR");
        CapturingLog log;
        StderrCapture capture(path(QStringLiteral("stderr.txt")));
        SystemLog::write(QStringLiteral("first 50%"));
        SystemLog::note(QStringLiteral("second"));
        EXPECT_EQ(capture.text(), c.expected) << (c.setting ? c.setting : "unset");
        // The sink gets both lines whatever the mirror setting is.
        EXPECT_EQ(log.lines().size(), 2);
    }
}

TEST_F(SystemLogTest, ConcurrentLinesStayWhole)
{
    qputenv("UMBEL_LOG_STDERR", "1");
    OneAtATimeSink sink;
    SystemLog::setSink(&sink);
    constexpr int threads = 6;
    constexpr int perThread = 200;
    const QString line = QStringLiteral("a fairly long line that would show interleaving if writes were split");
    {
        StderrCapture capture(path(QStringLiteral("stderr.txt")));
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t)
            writers.emplace_back([&] {
                for (int i = 0; i < perThread; ++i)
                    SystemLog::write(line);
            });
        for (auto &writer : writers)
            writer.join();
        // The writers have been joined, so the file is complete. Its 6 × 200 lines each end in a
        // newline, and split therefore gives 1200 lines plus an empty last piece, 1201 in all; the
        // loop below stops before that piece.
        const QList<QByteArray> mirrored = capture.text().split('\n');
        ASSERT_EQ(mirrored.size(), threads * perThread + 1);
        for (qsizetype i = 0; i + 1 < mirrored.size(); ++i)
            ASSERT_EQ(mirrored.at(i), line.toUtf8()) << i;
    }
    SystemLog::setSink(nullptr);
    EXPECT_FALSE(sink.m_overlapped);
    EXPECT_EQ(sink.m_count, threads * perThread);
}

TEST_F(SystemLogTest, SinkCanBeReplacedWhileOtherThreadsWrite)
{
    struct CountingSink final : LogSink {
        void write(const QString &) override { ++count; }
        std::atomic<int> count{0};
    };
    auto current = std::make_unique<CountingSink>();
    SystemLog::setSink(current.get());
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop)
            SystemLog::write(QStringLiteral("background"));
    });
    // A sink used after it was replaced would be a use after free, which the sanitizer reports.
    for (int round = 0; round < 50; ++round) {
        // Gives the writer time to use the current sink before it is swapped.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        auto next = std::make_unique<CountingSink>();
        SystemLog::setSink(next.get());
        // The assignment destroys the previous sink. This order works only if setSink returns
        // after the last write to the old sink has finished.
        current = std::move(next);
    }
    // The writer is stopped and joined before the sink is detached, and the detaching comes before
    // current is destroyed at the end of the test.
    stop = true;
    writer.join();
    SystemLog::setSink(nullptr);
}
