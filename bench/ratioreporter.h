// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

/** The console report plus, at the end, one line per subject comparing its best time with the
 *  best time of a floor benchmark (the least any implementation could cost). */
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string floor, std::string floorLabel, std::vector<std::string> subjects)
        : m_floor(std::move(floor))
        , m_floorLabel(std::move(floorLabel))
        , m_subjects(std::move(subjects))
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // The best single run, or the median when only aggregates are reported.
            const bool counted = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
            if (!counted || run.error_occurred)
                continue;
            const Best best{run.GetAdjustedRealTime(), benchmark::GetTimeUnitString(run.time_unit)};
            auto [entry, added] = m_best.try_emplace(run.run_name.function_name, best);
            if (!added && best.time < entry->second.time)
                entry->second = best;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto floor = m_best.find(m_floor);
        if (floor == m_best.end())
            return;
        for (const std::string &subject : m_subjects) {
            const auto found = m_best.find(subject);
            if (found != m_best.end())
                std::printf("%s %.1f %s, %s %.1f %s: ratio %.2f\n", subject.c_str(), found->second.time,
                            found->second.unit, m_floorLabel.c_str(), floor->second.time, floor->second.unit,
                            found->second.time / floor->second.time);
        }
    }

    /** Runs the benchmarks the command line selects with this reporter. */
    int run(int argc, char **argv)
    {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        benchmark::RunSpecifiedBenchmarks(this);
        benchmark::Shutdown();
        return 0;
    }

private:
    struct Best {
        double time;
        const char *unit;
    };
    std::string m_floor;
    std::string m_floorLabel;
    std::vector<std::string> m_subjects;
    std::map<std::string, Best> m_best;
};
