// The conversion of number texts, on the path of every check and recompute, against glibc's
// strtold_l in the same run.
#include <benchmark/benchmark.h>
#include <locale.h>
#include <stdlib.h>

#include <array>
#include <string>

#include "core/decimal.h"
#include "core/numbers.h"
#include "ratio_main.h"

namespace hestrel::bench {
namespace {

// As rooms' lines print them and users type them.
const std::array<std::string, 8> kEveryday{"3.30", "27",   "1.56",  "2.80",
                                           "40",   "1.10", "0.281", "-12"};
// Beyond the quick way: many digits, the ends of the range.
const std::array<std::string, 6> kRare{
    "0.12345678901234567890123",      "1.18973149535723176502e4932", "3.6e-4951", "1e-300",
    "123456789012345678901234567890", "2.2250738585072014e-308"};

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

template <const auto& texts>
void Convert(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : texts) benchmark::DoNotOptimize(convertFloat(text));
    }
}

template <const auto& texts>
void Strtold(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : texts) {
            benchmark::DoNotOptimize(strtold_l(text.c_str(), nullptr, cLocale()));
        }
    }
}

// The exact way alone, as a text that missed the quick way would take it.
void ExactEveryday(benchmark::State& state) {
    std::array<decimal::Parts, kEveryday.size()> parts;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string_view text = kEveryday[i];
        if (text.front() == '-') text.remove_prefix(1);
        const size_t point = text.find('.');
        parts[i].whole = text.substr(0, point);
        if (point != std::string_view::npos) parts[i].fraction = text.substr(point + 1);
    }
    for (auto _ : state) {
        for (const decimal::Parts& p : parts) {
            benchmark::DoNotOptimize(decimal::nearest<Extended>(p));
        }
    }
}

BENCHMARK(Convert<kEveryday>)->Name("ConvertEveryday");
BENCHMARK(Strtold<kEveryday>)->Name("StrtoldEveryday");
BENCHMARK(ExactEveryday);
BENCHMARK(Convert<kRare>)->Name("ConvertRare");
BENCHMARK(Strtold<kRare>)->Name("StrtoldRare");

const RegisterRatio everydayRatio({"number texts, everyday", "ConvertEveryday", "StrtoldEveryday",
                                   0});
const RegisterRatio exactRatio({"exact way alone, everyday", "ExactEveryday", "StrtoldEveryday",
                                0});
const RegisterRatio rareRatio({"number texts, rare", "ConvertRare", "StrtoldRare", 0});

}  // namespace
}  // namespace hestrel::bench
