/*
 * Times ordinaryLine on one wall line against a hand-written version, six strtod calls and one
 * snprintf, over the same six input texts. The kind's text is looked up before either loop, so it
 * stays out of the time. The ratio registered at the end is met when the first takes at most twice
 * as long as the second.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/element_kinds.h"
#include "core/element_line.h"
#include "ratio_main.h"

namespace hestrel::bench {
namespace {

const std::array<std::string, 6> kInputs{"3.30", "2.80", "40", "1.56", "1.10", "1.00"};

// One element line: six conversions, the product, the line's text.
void ElementLineBench(benchmark::State& state) {
    const std::string& kind = kindText(kNorthWall);
    for (auto _ : state) {
        ElementLine line = ordinaryLine(kind, kInputs);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(ElementLineBench)->Name("ElementLine");

// Baseline: six strtod calls and one snprintf of a line of the same shape.
void ElementLineBaseline(benchmark::State& state) {
    const std::string& kind = kindText(kNorthWall);
    char line[128];
    for (auto _ : state) {
        double product = 1;
        for (const std::string& input : kInputs) product *= std::strtod(input.c_str(), nullptr);
        // The width 7 with an empty string prints seven spaces before the equals sign; the product
        // here, 634.2336, is printed as 634.
        int length = std::snprintf(line, sizeof line, "%s:%s*%s*%s*%s*%s*%s%*s=%.0f", kind.c_str(),
                                   kInputs[0].c_str(), kInputs[1].c_str(), kInputs[2].c_str(),
                                   kInputs[3].c_str(), kInputs[4].c_str(), kInputs[5].c_str(), 7,
                                   "", product);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(ElementLineBaseline);

const RegisterRatio elementLineRatio({"element line", "ElementLine", "ElementLineBaseline", 2.0});

}  // namespace
}  // namespace hestrel::bench
