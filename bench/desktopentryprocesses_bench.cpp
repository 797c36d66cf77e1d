// SPDX-License-Identifier: GPL-3.0-or-later
// Matching /proc against desktop entries with 500 extra processes (a fifth of them the program
// of one entry) next to the floor any scan pays: reading each process's executable link once.
// "warm" is every scan after the first, which reuses what it read of each process's scope and
// environment; "cold" is a first scan.
#include "platform/desktopentryprocesses.h"

#include "procscanfloor.h"
#include "ratioreporter.h"
#include "support/childprocess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kChildren = 500;
constexpr int kEntryChildren = 100;
constexpr int kEntries = 30;

/** The children, started once and ended when the program ends, and the entries looked for. */
struct Fixture {
    QTemporaryDir dir;
    std::vector<std::unique_ptr<ChildProcess>> children;
    std::vector<qint64> pids;
    QList<DesktopEntryIdentity> entries;

    Fixture()
    {
        const QString program = dir.path() + QStringLiteral("/bin/editor");
        QDir().mkpath(dir.path() + QStringLiteral("/bin"));
        if (!QFile::copy(QStringLiteral("/bin/sleep"), program))
            qFatal("cannot copy the program into %s", qPrintable(dir.path()));
        for (int i = 0; i < kEntries; ++i) {
            const QString id = QStringLiteral("org.example.App%1").arg(i);
            entries.append({id, dir.path() + QStringLiteral("/applications/") + id + QStringLiteral(".desktop"),
                            i == 0 ? program : QStringLiteral("/opt/app%1/bin/app").arg(i)});
        }
        for (int i = 0; i < kChildren; ++i) {
            children.push_back(std::make_unique<ChildProcess>(i < kEntryChildren ? program : QStringLiteral("/bin/sleep"),
                                                              QStringList{QStringLiteral("600")}));
            if (children.back()->pid() <= 0)
                qFatal("cannot start child %d", i);
        }
        pids = ProcScanFloor::pids();
        std::printf("%zu processes, %d of them an entry's program, %d entries\n", pids.size(), kEntryChildren, kEntries);
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void readlinkEachExe(benchmark::State &state)
{
    ProcScanFloor::readEachExeLink(state, fixture().pids);
}
BENCHMARK(readlinkEachExe)->Unit(benchmark::kMicrosecond)->UseRealTime();

void check(benchmark::State &state, const QList<QList<DesktopEntryProcess>> &found)
{
    if (found.value(0).size() < kEntryChildren)
        state.SkipWithError("the entry's processes are missing");
}

void warm(benchmark::State &state)
{
    const Fixture &f = fixture();
    DesktopEntryProcesses processes;
    processes.scan(f.entries);
    for (auto _ : state)
        check(state, processes.scan(f.entries));
    ProcScanFloor::perProcess(state, f.pids.size());
}
BENCHMARK(warm)->Unit(benchmark::kMicrosecond)->UseRealTime();

void cold(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state)
        check(state, DesktopEntryProcesses().scan(f.entries));
    ProcScanFloor::perProcess(state, f.pids.size());
}
BENCHMARK(cold)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter("readlinkEachExe", "reading each exe link once", {"warm", "cold"});
    return reporter.run(argc, argv);
}
