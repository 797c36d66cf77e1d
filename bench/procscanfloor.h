// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <QDir>
#include <QtGlobal>

#include <climits>
#include <cstdio>
#include <vector>

#include <unistd.h>

/** The floor of every /proc scan and its per-process figure, shared by the scan benchmarks. */
namespace ProcScanFloor {

inline void perProcess(benchmark::State &state, std::size_t processes)
{
    state.counters["per_process"] = benchmark::Counter(static_cast<double>(processes),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/** Every process's pid, as /proc lists them now. */
inline std::vector<qint64> pids()
{
    std::vector<qint64> found;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (number)
            found.push_back(pid);
    }
    return found;
}

/** Reads each process's executable link once per iteration. */
inline void readEachExeLink(benchmark::State &state, const std::vector<qint64> &pids)
{
    char link[PATH_MAX];
    char name[48];
    for (auto _ : state) {
        for (const qint64 pid : pids) {
            std::snprintf(name, sizeof name, "/proc/%lld/exe", static_cast<long long>(pid));
            benchmark::DoNotOptimize(::readlink(name, link, sizeof link));
        }
    }
    perProcess(state, pids.size());
}

} // namespace ProcScanFloor
