/*
 * Keeps one time per run name while results arrive, then divides the two times of each pair once
 * all benchmarks have ended.
 */
#include "ratio_reporter.h"

#include <cstdio>

RatioReporter::RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
    : m_pairs(std::move(pairs))
{ }

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // With repetitions, the median stands for the benchmark; without, the single run.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
            continue;
        // The run name has no aggregate suffix, so the median, reported after the repetitions,
        // replaces their value under the same key.
        std::string name = run.run_name.str();
        m_realTime[name] = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    for (const auto &[ours, reference] : m_pairs) {
        const auto a = m_realTime.find(ours);
        const auto b = m_realTime.find(reference);
        // A pair is skipped when a filter left out either benchmark, or when the reference time is
        // zero and cannot divide.
        if (a != m_realTime.end() && b != m_realTime.end() && b->second > 0)
            std::printf("ratio %s / %s = %.3f\n", ours.c_str(), reference.c_str(), a->second / b->second);
    }
}
