// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolrunner.h"

#include "platform/error.h"
#include "platform/systemerror.h"
#include "platform/toolparent.h"
#include "platform/toolerror.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace {

// Starts real child processes through ToolRunner::run and checks what the caller gets: standard
// output as text on success, a ToolError when the tool fails or runs out of time, a SystemError
// when it cannot be started. The fixture's script() and shell() supply the children, and the last
// argument of run is the time limit in seconds. thrownBy() makes a call and returns a copy of the
// exception it caught, so the error can be examined afterwards. It gives nullopt when nothing was
// thrown, and lets exceptions of other types through to fail the test.
template<typename E, typename F>
std::optional<E> thrownBy(F &&call)
{
    try {
        call();
    } catch (const E &error) {
        return error;
    }
    return std::nullopt;
}

class ToolRunnerTest : public TestHome {
protected:
    /** An executable shell script in the test folder. */
    QString script(const QString &name, const QByteArray &body)
    {
        const QString file = path(name);
        BundleFixture::writeFile(file, "#!/bin/sh\n" + body + "\n");
        // The execute bit has to be set explicitly; the launch-failure test relies on writeFile
        // leaving it off.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return file;
    }

    // Suits commands that should succeed: a failing one throws ToolError out of the calling test.
    static QString shell(const char *command) { return ToolRunner::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(command)}, 30); }
};

TEST_F(ToolRunnerTest, argumentsReachTheToolWithoutAShell)
{
    // The word "sh" fills $0, so the four after it become "$@". printf repeats its format for each
    // of them, which gives "a b|", "$HOME|", "*;`x`|" and, for the empty one, a bare "|". A
    // dropped empty argument would cost the last bar, and a shell in between would have expanded
    // the others.
    const QString output = ToolRunner::run(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"), QStringLiteral("printf '%s|' \"$@\""), QStringLiteral("sh"),
                                QStringLiteral("a b"), QStringLiteral("$HOME"), QStringLiteral("*;`x`"), QString()},
                               30);
    EXPECT_EQ(output, QStringLiteral("a b|$HOME|*;`x`||"));
}

// Helpers end with the process that started them; for that they are told its id, in place of
// whatever this process was told by its own parent.
TEST_F(ToolRunnerTest, theToolIsToldWhichProcessStartedIt)
{
    // Plays the part of a value inherited from this process's own parent. The count of 1 from grep
    // shows that the entry was replaced and not added beside the old one.
    qputenv(ToolParent::variable, "1");
    const QString output = shell("printf '%s ' \"$UMBEL_TOOL_PARENT\"; env | grep -c '^UMBEL_TOOL_PARENT='");
    qunsetenv(ToolParent::variable);
    EXPECT_EQ(output, QString::number(::getpid()) + QStringLiteral(" 1\n"));
}

TEST_F(ToolRunnerTest, standardOutputIsReturnedOnlyWhenItIsValidUtf8)
{
    // The doubled backslashes leave the octal escapes for printf in the child, which turns
    // \303\251 into the two bytes of é. Invalid output is dropped whole: in 'ok\377' the valid
    // "ok" goes too.
    const struct {
        const char *command;
        const char *expected;
    } cases[] = {
        {"printf 'h\\303\\251llo\\n'", "h\u00E9llo\n"},
        {"printf ''", ""},
        {"printf 'ok\\377'", ""},       // a byte UTF-8 never uses
        {"printf 'ok\\342\\202'", ""},  // a sequence cut off at the end
        {"printf '\\300\\200'", ""},    // an overlong form
        {"printf '\\355\\240\\200'", ""}, // a surrogate
    };
    for (const auto &c : cases)
        EXPECT_EQ(shell(c.command), QString::fromUtf8(c.expected)) << c.command;
}

// Standard error fills first: a reader that waited for the end of standard output before
// touching standard error would leave the child blocked until the time-out.
TEST_F(ToolRunnerTest, largeOutputOnBothPipesCompletes)
{
    // One mebibyte is far more than a Linux pipe holds by default (64 KiB), so the child can
    // finish only if both pipes are drained while it runs. tr turns the zero bytes into letters,
    // which keeps the output valid text.
    const QString output = shell("head -c 1048576 /dev/zero | tr '\\0' e >&2; head -c 1048576 /dev/zero | tr '\\0' o");
    EXPECT_EQ(output, QString(1048576, QLatin1Char('o')));
}

TEST_F(ToolRunnerTest, timeOutNamesTheToolAndLeavesNoProcessBehind)
{
    // The first script ends with status 0 once told to stop, which must still be reported as a
    // time-out. The second can be ended only by a signal that cannot be ignored.
    const struct {
        const char *what;
        const char *onTerminate;
    } cases[] = {
        {"exits with status 0 on SIGTERM", "trap 'exit 0' TERM"},
        {"ignores SIGTERM", "trap '' TERM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString pidFile = path(QStringLiteral("pid"));
        // The shell writes its own id before it loops. The short sleep matters because a shell
        // runs a trap only after the foreground command has ended.
        const QString codesign = script(QStringLiteral("codesign"),
                                        QByteArray("echo $$ > '") + QFile::encodeName(pidFile) + "'\n" + c.onTerminate
                                            + "\nwhile :; do sleep 0.1; done");
        QElapsedTimer clock;
        clock.start();
        const auto error = thrownBy<ToolError>([&] { ToolRunner::run(codesign, {}, 1.0); });
        ASSERT_TRUE(error);
        // A generous bound over the 1-second limit, which leaves time for a tool that has to be
        // killed.
        EXPECT_LT(clock.elapsed(), 20'000);
        EXPECT_EQ(error->tool(), QStringLiteral("codesign"));
        EXPECT_EQ(error->detail(), QStringLiteral("timed out"));
        EXPECT_EQ(error->description(), QStringLiteral("codesign failed: timed out"));

        // Gone and reaped: a zombie would still accept signal 0.
        const pid_t pid = BundleFixture::readFile(pidFile).trimmed().toInt();
        // An unreadable file would give 0, and signalling process 0 addresses the caller's own
        // group instead of the tool.
        ASSERT_GT(pid, 0);
        EXPECT_EQ(::kill(pid, 0), -1);
        EXPECT_EQ(errno, ESRCH);
        // Otherwise the second case could read the id left by the first.
        QFile::remove(pidFile);
    }
}

TEST_F(ToolRunnerTest, failureCarriesTheTrimmedStandardError)
{
    // Spaces are cut at both ends but the inner line break stays, and standard output plays no
    // part in the detail. Invalid UTF-8 gives an empty detail, and death by a signal counts as a
    // failure with nothing to say.
    const struct {
        const char *body;
        const char *detail;
    } cases[] = {
        {"echo output; printf '  some error \\n' >&2; exit 1", "some error"},
        {"printf '\\t first\\nsecond \\r\\n' >&2; exit 3", "first\nsecond"},
        {"printf 'bad\\377' >&2; exit 1", ""},
        {"kill -KILL $$", ""},
    };
    for (const auto &c : cases) {
        const QString tool = script(QStringLiteral("iconutil"), c.body);
        const auto error = thrownBy<ToolError>([&] { ToolRunner::run(tool, {}, 30); });
        ASSERT_TRUE(error) << c.body;
        EXPECT_EQ(error->tool(), QStringLiteral("iconutil"));
        EXPECT_EQ(error->detail(), QString::fromUtf8(c.detail)) << c.body;
    }
}

// A background process that keeps the pipes open must not hold the caller beyond the
// 2-second allowance; what it still holds counts as no output.
TEST_F(ToolRunnerTest, outputHeldOpenAfterTheToolEndsCountsAsEmpty)
{
    const QString pidFile = path(QStringLiteral("pid"));
    // The sleep inherits both pipes and keeps them open after the script has ended; $! is its
    // process id.
    const QByteArray background = "sleep 60 & echo $! > '" + QFile::encodeName(pidFile) + "'\n";
    const QString succeeds = script(QStringLiteral("succeeds"), "echo partial; echo partial >&2; " + background);
    const QString fails = script(QStringLiteral("fails"), "echo partial; echo partial >&2; " + background + "exit 1");
    // Reads the file when called, so it serves both runs. It has to run after each of them,
    // because the second script overwrites the id of the first sleep.
    const auto stopBackground = [&] { ::kill(BundleFixture::readFile(pidFile).trimmed().toInt(), SIGKILL); };

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ToolRunner::run(succeeds, {}, 30), QString());
    stopBackground();
    const auto error = thrownBy<ToolError>([&] { ToolRunner::run(fails, {}, 30); });
    stopBackground();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("fails failed: "));
    // Waiting out the 30-second limit in both runs would take 60 seconds and fail here.
    EXPECT_LT(clock.elapsed(), 40'000);
}

TEST_F(ToolRunnerTest, launchFailureThrowsTheSystemError)
{
    const QString notExecutable = path(QStringLiteral("plain"));
    BundleFixture::writeFile(notExecutable, "#!/bin/sh\nexit 0\n");
    // Covers a path that does not exist, a file without the execute bit, and a folder.
    const struct {
        QString path;
        int code;
    } cases[] = {
        {path(QStringLiteral("missing")), ENOENT},
        {notExecutable, EACCES},
        {home(), EACCES},
    };
    for (const auto &c : cases) {
        const auto error = thrownBy<SystemError>([&] { ToolRunner::run(c.path, {}, 30); });
        ASSERT_TRUE(error) << qPrintable(c.path);
        EXPECT_EQ(error->code(), c.code) << qPrintable(c.path);
    }
}

TEST_F(ToolRunnerTest, toolInheritsNoOtherDescriptors)
{
    // F_DUPFD takes the lowest free descriptor from 200 up and leaves close-on-exec off, so an
    // ordinary fork and exec would pass it on to the tool.
    const int inheritable = ::fcntl(STDOUT_FILENO, F_DUPFD, 200);
    ASSERT_GE(inheritable, 200);
    const QString seen = shell("if [ -e /proc/$$/fd/200 ]; then echo inherited; else echo closed; fi");
    ::close(inheritable);
    EXPECT_EQ(seen, QStringLiteral("closed\n"));
}

TEST_F(ToolRunnerTest, concurrentRunsKeepTheirOwnOutput)
{
    std::vector<std::thread> threads;
    std::vector<QString> outputs(4);
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop goes on changing it. The vector already has its full size,
        // so the threads write to separate elements that do not move.
        threads.emplace_back([t, &outputs] {
            try {
                for (int i = 0; i < 5; ++i)
                    outputs[t] += ToolRunner::run(QStringLiteral("/bin/echo"), {QString::number(t)}, 30);
            } catch (const Error &error) {
                // An exception leaving a thread would end the whole process. Stored as the output,
                // it fails the comparison below and shows its text.
                outputs[t] = error.description();
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(outputs[t], QString::number(t).append(u'\n').repeated(5));
}

} // namespace
