// SPDX-License-Identifier: GPL-3.0-or-later
// A later start of a running bundle: the forward's round trip to the primary, and a whole
// second process that forwards and exits (it has to be gone within 100 ms).
#include "platform/instancechannel.h"
#include "platform/instanceforwarder.h"
#include "platform/pointerprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

/** A primary serving on a thread of its own, in a private runtime folder. */
struct Primary {
    QTemporaryDir runtime;
    QString bundle;
    QThread thread;
    QObject context;
    std::unique_ptr<InstanceChannel> channel;

    Primary()
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        bundle = runtime.path() + QStringLiteral("/Bench.app");
        QDir().mkpath(bundle);
        context.moveToThread(&thread);
        thread.start();
        // No identifier: the bus is left out, the socket alone is measured.
        QMetaObject::invokeMethod(
            &context, [this] { channel = InstanceChannel::claim(bundle, {}); }, Qt::BlockingQueuedConnection);
        if (!channel || !channel->listens())
            qFatal("the primary does not listen");
    }
    ~Primary()
    {
        QMetaObject::invokeMethod(&context, [this] { channel.reset(); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

Primary &primary()
{
    static Primary instance;
    return instance;
}

void forwardRoundTrip(benchmark::State &state)
{
    const QString bundle = primary().bundle;
    const LaunchRequest request = InstanceForwarder::startRequest({QStringLiteral("--quiet")});
    for (auto _ : state) {
        if (!InstanceForwarder::forward(bundle, request))
            state.SkipWithError("the primary did not acknowledge");
    }
}
BENCHMARK(forwardRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the pointer costs a second start: a connection of its own to the display and one query.
void pointerQuery(benchmark::State &state)
{
    for (auto _ : state) {
        if (!PointerProbe::devicePosition(std::chrono::seconds(5)))
            state.SkipWithError("no display answered");
    }
}
BENCHMARK(pointerQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

void secondStartProcess(benchmark::State &state)
{
    QByteArray bundle = QFile::encodeName(primary().bundle);
    char self[] = "/proc/self/exe";
    char mode[] = "--forward";
    char *argv[] = {self, mode, bundle.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        int status = -1;
        if (::posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0 || ::waitpid(pid, &status, 0) != pid
            || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the second start did not forward");
    }
}
BENCHMARK(secondStartProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The second start of secondStartProcess: as the program's own would, before anything else.
    if (argc == 3 && std::strcmp(argv[1], "--forward") == 0) {
        const QString bundle = QFile::decodeName(argv[2]);
        return InstanceForwarder::forward(bundle, InstanceForwarder::startRequest({})) ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    // A desktop always has clients; without one, an X server resets after each short-lived
    // client leaves, and the next one waits for the reset.
    xcb_connection_t *desktop = xcb_connect(nullptr, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xcb_disconnect(desktop);
    return 0;
}
