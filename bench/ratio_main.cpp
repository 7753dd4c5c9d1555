/*
 * Runs the selected benchmarks and turns their times into ratios against baselines. RegisterRatio
 * objects fill a shared list while the program's static objects are constructed; runWithRatios
 * then has RatioReporter gather times by benchmark name and looks up both names of each ratio
 * there.
 */
#include "ratio_main.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace hestrel::bench {
namespace {

std::vector<Ratio>& ratios() {
    // Made on first use, because the RegisterRatio constants of other source files may be
    // constructed before this file's own statics.
    static std::vector<Ratio> all;
    return all;
}

// Shows the usual table and keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A benchmark that called SkipWithError leaves no time, so its ratios are not printed.
            if (run.error_occurred) continue;
            // The time is in the benchmark's own unit, so both sides of a ratio must use the same
            // Unit.
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

RegisterRatio::RegisterRatio(Ratio ratio) {
    ratios().push_back(std::move(ratio));
}

long peakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // stol skips the blanks after the label and stops before the kB suffix.
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace hestrel::bench

int hestrel::bench::runWithRatios(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int missed = 0;
    std::printf("\n%-28s %10s %8s\n", "ratio against baseline", "measured", "target");
    for (const Ratio& ratio : ratios()) {
        auto measured = reporter.times.find(ratio.measured);
        auto baseline = reporter.times.find(ratio.baseline);
        // A command-line filter can leave out either side; such a ratio does not count as missed.
        if (measured == reporter.times.end() || baseline == reporter.times.end()) continue;
        double value = measured->second / baseline->second;
        if (ratio.target <= 0) {
            std::printf("%-28s %10.2f %8s\n", ratio.title, value, "-");
            continue;
        }
        bool met = value <= ratio.target;
        missed += !met;
        std::printf("%-28s %10.2f %8.2f %s\n", ratio.title, value, ratio.target,
                    met ? "met" : "MISSED");
    }
    return missed == 0 ? 0 : 2;
}
