// The conversions proved against glibc's, which are exact: built where glibc is the C library.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "core/decimal.h"
#include "core/numbers.h"
#include "hard_number_texts.h"

namespace hestrel {
namespace {

using test::NumberText;
using test::Shape;

// Made once and kept for the whole run; naming the C locale fixes the decimal point as a dot,
// whatever locale the process has set.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

Extended glibcsValue(const std::string& text) {
    return strtold_l(text.c_str(), nullptr, cLocale());
}

TEST(DecimalConversionAgainstGlibc, TheHardTextsTableHoldsGlibcsValues) {
    for (const auto& [text, value] : test::hardNumberTexts()) {
        const Extended expected = glibcsValue(text);
        EXPECT_EQ(expected, value) << test::shown(text);
        // 0 and -0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(expected), std::signbit(value)) << test::shown(text);
    }
}

TEST(DecimalConversionAgainstGlibc, RandomTextsBitForBit) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937_64 random(20261218);
    const std::pair<Shape, int> sweeps[] = {
        {Shape::Everyday, 1'000'000},
        {Shape::Wide, 30'000},
        {Shape::Long, 10'000},
    };
    for (const auto& [shape, count] : sweeps) {
        for (int i = 0; i < count; ++i) {
            const std::string text = test::randomNumberText(random, shape).text();
            ASSERT_TRUE(test::convertsTo(text, glibcsValue(text)));
        }
    }
    for (int i = 0; i < 1'500; ++i) {
        const test::ExactText tie = test::randomTie(random);
        for (NumberText made : {tie.exact(), tie.above(), tie.below()}) {
            // Odd rounds are negative, so both signs meet the exact tie and its two neighbours.
            made.negative = i % 2 == 1;
            ASSERT_TRUE(test::convertsTo(made.text(), glibcsValue(made.text())));
        }
    }
}

// The same arithmetic for doubles, as the workbook's checks use it.
TEST(DecimalConversionAgainstGlibc, DoublesBitForBit) {
    std::mt19937_64 random(11);
    const Shape shapes[] = {Shape::Everyday, Shape::Wide, Shape::Long};
    for (int i = 0; i < 100'000; ++i) {
        const NumberText made = test::randomNumberText(random, shapes[i % 3]);
        NumberText magnitude = made;
        // decimal::nearest gives the size without the sign, so glibc gets the text without its
        // minus.
        magnitude.negative = false;
        const double expected = strtod_l(magnitude.text().c_str(), nullptr, cLocale());
        ASSERT_EQ(decimal::nearest<double>(made.parts()), expected) << test::shown(made.text());
    }
}

// The 18 digits the number style rounds from, across the whole range, subnormals included.
TEST(DecimalConversionAgainstGlibc, DigitsAsGlibcPrintsThem) {
    std::mt19937_64 random(5);
    for (int i = 0; i < 50'000; ++i) {
        // Every binary exponent alike; one in 16 a subnormal.
        int exponent = -16445;
        // The random shift varies the length of the mantissa, so subnormals with only a few bits
        // come up as well.
        std::uint64_t mantissa = random() >> (random() % 64);
        if (random() % 16 != 0) {
            // Gives -16445 to 16320. With the top bit set below, the values run from 2^-16382, the
            // smallest normal number, up to the largest binary exponent, 16383.
            exponent = static_cast<int>(random() % (16320 + 16445 + 1)) - 16445;
            mantissa = random() | std::uint64_t{1} << 63;
        }
        const Extended value = std::ldexp(static_cast<Extended>(mantissa), exponent);
        // A shift of up to 63 bits can leave a mantissa of 0, which has no significant digits to
        // compare.
        if (value == 0) continue;
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.17Le", value);
        char* e = std::strchr(printed, 'e');
        // The value is positive, so the text starts with its first digit; skipping the point after
        // it joins 1 + 17 = 18 digits.
        const std::string digits = std::string(printed, 1) + std::string(printed + 2, e);
        const detail::SignificantDigits found = detail::significantDigits(value);
        ASSERT_EQ(found.digits, digits) << printed;
        // glibc's exponent counts from behind the first digit, point from before it: 1.5e+00 has
        // exponent 0 and point 1.
        ASSERT_EQ(found.point, std::atoi(e + 1) + 1) << printed;
    }
}

}  // namespace
}  // namespace hestrel
