/*
 * Runs the registered crypto benchmarks and prints the ratio of each pair at the end.
 */
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Each string must equal a full run name, suffixes included; a name that matches no run prints
    // no ratio.
    RatioReporter reporter({
        {"pbkdf2_ours/600000/min_time:3.000/real_time", "pbkdf2_openssl/600000/min_time:3.000/real_time"},
        {"decrypt_passwords_10000_rows/min_time:2.000/real_time",
            "bare_openssl_loop_10000_rows/min_time:2.000/real_time"},
        {"decrypt_passwords_10000_rows/min_time:2.000/real_time",
            "floor_two_threads_10000_rows/min_time:2.000/real_time"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
