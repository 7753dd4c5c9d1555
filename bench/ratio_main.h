#pragma once

#include <string>

namespace hestrel::bench {

// A benchmark measured against its baseline in the same run, with the ratio it must stay under.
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

}  // namespace hestrel::bench
