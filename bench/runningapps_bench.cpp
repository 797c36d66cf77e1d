// SPDX-License-Identifier: GPL-3.0-or-later
// The running-applications scan of /proc with 500 extra processes (a fifth of them from a
// bundle) next to the floor any scan pays: reading each process's executable link once.
#include "platform/processtable.h"

#include "procscanfloor.h"
#include "ratioreporter.h"
#include "support/childprocess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The first 100 of the 500 children run the bundle's copy of the program, the other 400 run
// /bin/sleep itself.
constexpr int kChildren = 500;
constexpr int kBundleChildren = 100;

/** The children, started once and ended when the program ends. */
struct Fixture {
    // Declared before children so that it is destroyed after them: the folder outlives the objects
    // whose program lies in it.
    QTemporaryDir dir;
    std::vector<std::unique_ptr<ChildProcess>> children;
    std::vector<qint64> pids;

    Fixture()
    {
        const QString bundle = dir.path() + QStringLiteral("/Sleeper.app");
        const QString executable = bundle + QStringLiteral("/Contents/MacOS/Umbel");
        QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
        QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
        // The program is copied rather than linked, because /proc/<pid>/exe names the file a
        // symbolic link leads to, and the children would then show up as /bin/sleep.
        if (!info.open(QIODevice::WriteOnly)
            || info.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>CFBundleIdentifier</key><string>bench.sleeper</string></dict></plist>\n") < 0
            || !QFile::copy(QStringLiteral("/bin/sleep"), executable))
            qFatal("cannot make the bundle in %s", qPrintable(dir.path()));
        // QFile buffers what it writes; closing puts the property list on disk before a scan can
        // look for it.
        info.close();
        for (int i = 0; i < kChildren; ++i) {
            const QString program = i < kBundleChildren ? executable : QStringLiteral("/bin/sleep");
            // The argument limits the run to 600 seconds: once the children have exited,
            // applications finds too few bundled processes and reports an error.
            children.push_back(std::make_unique<ChildProcess>(program, QStringList{QStringLiteral("600")}));
            if (children.back()->pid() <= 0)
                qFatal("cannot start child %d", i);
        }
        // Taken after the last child has started, so it holds them along with whatever else the
        // machine runs.
        pids = ProcScanFloor::pids();
        std::printf("%zu processes, %d of them from a bundle\n", pids.size(), kBundleChildren);
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void readlinkEachExe(benchmark::State &state)
{
    // The argument is evaluated before the timed loop starts, so starting the children is not
    // measured even when this benchmark is the first to call fixture().
    ProcScanFloor::readEachExeLink(state, fixture().pids);
}
BENCHMARK(readlinkEachExe)->Unit(benchmark::kMicrosecond)->UseRealTime();

void executables(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProcessTable::executables());
    // Divides by the snapshot's size, not by what this scan found: 1200 µs over 600 pids shows as
    // 2 µs per process.
    ProcScanFloor::perProcess(state, f.pids.size());
}
BENCHMARK(executables)->Unit(benchmark::kMicrosecond)->UseRealTime();

void applications(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state) {
        const auto apps = ProcessTable::applications();
        const auto bundled = std::count_if(apps.begin(), apps.end(), [](const auto &app) { return !app.bundlePath.isEmpty(); });
        // A lower bound, since the machine may be running bundled programs besides the children.
        if (bundled < kBundleChildren)
            state.SkipWithError("the bundle's processes are missing");
    }
    ProcScanFloor::perProcess(state, f.pids.size());
}
BENCHMARK(applications)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // These must match the names passed to BENCHMARK, by which the reporter files its times; if a
    // filter leaves out the floor, no ratio is printed.
    RatioReporter reporter("readlinkEachExe", "reading each exe link once", {"executables", "applications"});
    return reporter.run(argc, argv);
}
