#include "core/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "core/numbers.h"
#include "hard_number_texts.h"

namespace hestrel {
namespace {

using test::NumberText;
using test::Shape;

// The values glibc gives, here on every system: the conversion is whole-number arithmetic and
// must not depend on the C library it runs on.
TEST(DecimalConversion, HardTextsGiveGlibcsValues) {
    for (const auto& [text, value] : test::hardNumberTexts()) {
        EXPECT_TRUE(test::convertsTo(text, value));
    }
}

// The usual texts take a quick way through the extended arithmetic of the processor: it must
// give the exact conversion's value, here as on every system the program runs on.
TEST(DecimalConversion, TheQuickWayGivesTheExactValue) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 200'000; ++i) {
        const NumberText made = test::randomNumberText(random, Shape::Everyday);
        const Extended exact = decimal::nearest<Extended>(made.parts());
        const Extended value = parseFloat(made.text());
        ASSERT_EQ(value, made.negative ? -exact : exact) << made.text();
        ASSERT_EQ(std::signbit(value), made.negative) << made.text();
    }
}

// The expansions the number style rounds from, at the ends of the range, as glibc prints them.
TEST(DecimalConversion, DigitsOfTheExtremes) {
    const std::pair<Extended, const char*> cases[] = {
        {0xf.fffffffffffffffp+16380L, "118973149535723177e4915"},
        {0x8p-16385L, "336210314311209351e-4949"},
        {0x7.fffffffffffffffp-16385L, "336210314311209351e-4949"},
        {0x0.000000000000001p-16385L, "364519953188247460e-4968"},
        {0x0.000000000000003p-16385L, "109355985956474238e-4967"},
        {0xd.72cb2a95c7ef6cdp+16380L, "100000000000000000e4915"},
        {0x8.000000000000001p-3L, "100000000000000000e-17"},
        {0xf.fffffffffffffffp+60L, "184467440737095516e2"},
        {1e-30L, "100000000000000000e-47"},
        // 288230376151711744.5, 745.5, 745.75 and 746.5: ties go to the even digit.
        {0x8.00000000000001p+55L, "288230376151711744e0"},
        {0x8.00000000000003p+55L, "288230376151711746e0"},
        {0x8.000000000000038p+55L, "288230376151711746e0"},
        {0x8.00000000000005p+55L, "288230376151711746e0"},
    };
    for (const auto& [value, expected] : cases) {
        const detail::SignificantDigits found = detail::significantDigits(value);
        EXPECT_EQ(found.digits + "e" + std::to_string(found.point - 18), expected)
            << static_cast<double>(value);
    }
}

// ---- The standard library's conversions of doubles, which the workbook relies on ------------

// std::to_chars' text of a double with `precision` digits, from the exact digits: scientific,
// or general as printf's %g.
std::string printed(double value, int precision, std::chars_format format) {
    const bool general = format == std::chars_format::general;
    decimal::Digits rounded = decimal::roundedDigits(value, general ? precision : precision + 1);
    const std::string& d = rounded.digits;
    const int exponent = rounded.point - 1;
    std::string text = value < 0 ? "-" : "";
    auto withoutTrailingZeros = [&](std::string fraction) {
        if (general) fraction.erase(fraction.find_last_not_of('0') + 1);
        return fraction.empty() ? std::string() : "." + fraction;
    };
    if (general && exponent >= -4 && exponent < precision) {
        if (exponent >= 0) {
            return text + d.substr(0, static_cast<size_t>(exponent) + 1) +
                   withoutTrailingZeros(d.substr(static_cast<size_t>(exponent) + 1));
        }
        return text + "0" + withoutTrailingZeros(std::string(-exponent - 1, '0') + d);
    }
    const std::string power = std::to_string(std::abs(exponent));
    return text + d.substr(0, 1) + withoutTrailingZeros(d.substr(1)) + "e" +
           (exponent < 0 ? "-" : "+") + (power.size() < 2 ? "0" : "") + power;
}

double randomDouble(std::mt19937_64& random) {
    for (;;) {
        const auto value = std::bit_cast<double>(random());
        if (std::isfinite(value) && value != 0) return value;
    }
}

// The workbook writes doubles as a spreadsheet would (16 digits, 15 after the point) and reads
// typed inputs with std::from_chars: on every system those must be exact, as they are where
// they were written.
TEST(DecimalConversion, StandardConversionsOfDoublesAreExact) {
    std::mt19937_64 random(20261219);
    for (int i = 0; i < 100'000; ++i) {
        const double value = randomDouble(random);
        for (auto [precision, format] : {std::pair{16, std::chars_format::general},
                                         std::pair{14, std::chars_format::scientific}}) {
            char text[64];
            const auto end = std::to_chars(text, std::end(text), value, format, precision).ptr;
            ASSERT_EQ(std::string(text, end), printed(value, precision, format))
                << std::hexfloat << value;
        }
    }
    const Shape shapes[] = {Shape::Everyday, Shape::Wide, Shape::Long};
    for (int i = 0; i < 60'000; ++i) {
        NumberText made = test::randomNumberText(random, shapes[i % 3]);
        if (made.exponent.size() > 4) made.exponent.resize(made.exponent.size() - 1);
        const std::string text = made.text();
        double value = 0;
        const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
        ASSERT_EQ(end, text.data() + text.size()) << text;
        const double exact = decimal::nearest<double>(made.parts());
        const bool zeroDigits =
            (made.whole + made.fraction).find_first_not_of('0') == std::string::npos;
        if (std::isinf(exact) || (exact == 0 && !zeroDigits)) {  // beyond the range of doubles
            EXPECT_EQ(problem, std::errc::result_out_of_range) << text;
        } else {
            ASSERT_EQ(problem, std::errc()) << text;
            ASSERT_EQ(value, made.negative ? -exact : exact) << test::shown(text);
        }
    }
}

}  // namespace
}  // namespace hestrel
