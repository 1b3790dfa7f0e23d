#pragma once

#include <utility>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// Prints the usual console table, then each pair's ratio (ours / reference) from the
// wall-clock times of this same run, which is the figure bench/README.md records.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs);
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::string, double> m_realTime;
};
