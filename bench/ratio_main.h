#pragma once

#include <string>

namespace hestrel::bench {

// A benchmark measured against its baseline in the same run, with the ratio it must stay under
// (0: none, the ratio is for information).
struct Ratio {
    const char* title;
    std::string measured;  // benchmark names as Google Benchmark reports them
    std::string baseline;
    double target;
};

// Registers a ratio for the summary printed after the benchmarks ran.
struct RegisterRatio {
    explicit RegisterRatio(Ratio ratio);
};

// The peak resident memory of this process so far, in kilobytes (-1 when unknown).
long peakResidentKilobytes();

// Runs the benchmarks the command line selects, then prints each ratio against its target.
// Returns 2 when a target is missed.
int runWithRatios(int argc, char** argv);

}  // namespace hestrel::bench
