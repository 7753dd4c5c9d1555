#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/decimal.h"
#include "core/numbers.h"

namespace hestrel::test {

// A number text in its parts as the grammar reads them.
struct NumberText {
    bool negative = false;
    std::string whole;
    std::string fraction;
    std::string exponent;

    std::string text() const {
        std::string made = (negative ? "-" : "") + whole;
        if (!fraction.empty()) made += "." + fraction;
        if (!exponent.empty()) made += "e" + exponent;
        return made;
    }
    decimal::Parts parts() const { return {whole, fraction, exponent}; }
};

// The exact decimal text of a binary number: a whole number of digits times a power of ten.
struct ExactText {
    std::string digits;
    long power = 0;

    NumberText exact() const { return {false, digits, "", std::to_string(power)}; }
    // A little above and a little below, by digits far past the last one.
    NumberText above() const { return {false, digits + "00001", "", std::to_string(power - 5)}; }
    NumberText below() const {
        std::string lower = digits;
        size_t k = lower.size();
        while (lower[k - 1] == '0') lower[--k] = '9';
        --lower[k - 1];
        return {false, lower + "99999", "", std::to_string(power - 5)};
    }
};

// mantissa × 2^exponent, by schoolbook arithmetic on nine decimal digits at a time: a whole
// number times powers of two, or times powers of five over a power of ten.
inline ExactText exactText(std::uint64_t mantissa, int exponent) {
    constexpr std::uint64_t kBase = 1'000'000'000;
    std::vector<std::uint64_t> limbs{mantissa % kBase, mantissa / kBase % kBase,
                                     mantissa / kBase / kBase};
    const std::uint64_t base = exponent >= 0 ? 2 : 5;
    const int step = exponent >= 0 ? 30 : 13;  // 2^30 and 5^13 times a limb fit 64 bits
    for (int left = std::abs(exponent); left > 0; left -= step) {
        std::uint64_t factor = 1;
        for (int k = 0; k < std::min(left, step); ++k) factor *= base;
        std::uint64_t carry = 0;
        for (std::uint64_t& limb : limbs) {
            carry += limb * factor;
            limb = carry % kBase;
            carry /= kBase;
        }
        for (; carry != 0; carry /= kBase) limbs.push_back(carry % kBase);
    }
    while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();
    std::string digits = std::to_string(limbs.back());
    for (size_t k = limbs.size() - 1; k-- > 0;) {
        const std::string limb = std::to_string(limbs[k]);
        digits.append(9 - limb.size(), '0').append(limb);
    }
    const size_t last = digits.find_last_not_of('0');
    const long zeros = static_cast<long>(digits.size() - 1 - last);
    digits.erase(last + 1);
    return {digits, std::min(exponent, 0) + zeros};
}

// Halfway between mantissa × 2^exponent and the next number up (whose mantissa is one more).
inline ExactText halfwayAbove(std::uint64_t mantissa, int exponent) {
    ExactText a = exactText(mantissa, exponent);
    ExactText b = exactText(1, exponent - 1);
    const long low = std::min(a.power, b.power);
    a.digits.append(static_cast<size_t>(a.power - low), '0');
    b.digits.append(static_cast<size_t>(b.power - low), '0');
    if (a.digits.size() < b.digits.size()) std::swap(a.digits, b.digits);
    b.digits.insert(0, a.digits.size() - b.digits.size(), '0');
    int carry = 0;
    for (size_t k = a.digits.size(); k-- > 0;) {
        const int sum = (a.digits[k] - '0') + (b.digits[k] - '0') + carry;
        a.digits[k] = static_cast<char>('0' + sum % 10);
        carry = sum / 10;
    }
    if (carry != 0) a.digits.insert(a.digits.begin(), '1');
    a.power = low;
    return a;
}

// A text of thousands of digits shown by its start and its length.
inline std::string shown(const std::string& text) {
    return text.size() <= 80 ? text
                             : text.substr(0, 60) + "… (" + std::to_string(text.size()) + ")";
}

// Whether the program converts a text to the very value, the sign of a zero included, or
// refuses it where the value is infinite: beyond the extended range.
inline testing::AssertionResult convertsTo(const std::string& text, Extended expected) {
    const Result<Extended> converted = convertFloat(text);
    if (std::isinf(expected) || !converted) {
        if (std::isinf(expected) == !converted) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << shown(text) << (converted ? " not refused" : " refused");
    }
    if (*converted == expected && std::signbit(*converted) == std::signbit(expected)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << shown(text) << " gave " << std::hexfloat << *converted << " instead of " << expected;
}

// A number text where a conversion goes wrong most easily and the value glibc's strtold_l gives
// it; infinity where it lies beyond the extended range.
struct HardText {
    std::string text;
    Extended value;
};

inline std::vector<HardText> hardNumberTexts() {
    constexpr Extended kRefused = std::numeric_limits<Extended>::infinity();
    constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};
    constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
    const std::string pi =
        "31415926535897932384626433832795028841971693993751058209749445923078164062862089986280";
    std::string longDigits;
    while (longDigits.size() < 800) longDigits += pi;
    longDigits.resize(800);
    const ExactText largest = exactText(kAllOnes, 16320);
    const ExactText overflowTie = halfwayAbove(kAllOnes, 16320);
    const ExactText smallestNormal = exactText(kTop, -16445);
    const ExactText belowNormalTie = halfwayAbove(kTop - 1, -16445);
    const ExactText smallest = exactText(1, -16445);
    const ExactText underflowTie = exactText(1, -16446);
    const ExactText twoUnitsTie = halfwayAbove(1, -16445);
    const ExactText oneTie = halfwayAbove(kTop, -63);
    const ExactText oneOddTie = halfwayAbove(kTop + 1, -63);
    const ExactText midTie = halfwayAbove(0xB504F333F9DE6484, -1000);
    return {
        // The everyday texts and the edges of the quick way (19 digits, powers of ten to 27).
        {"3.30", 0xd.333333333333333p-2L},
        {"27", 0xd.8p+1L},
        {"1.56", 0xc.7ae147ae147ae14p-3L},
        {"0.1", 0xc.ccccccccccccccdp-7L},
        {"1.407", 0xb.4189374bc6a7efap-3L},
        {"9999999999999999999", 0x8.ac7230489e7ffffp+60L},
        {"9999999999999999999e27", 0xe.0352f62a19e306dp+149L},
        {"9999999999999999999e-27", 0xa.bcc77118461cefcp-30L},
        {"1e28", 0x8.13f3978f8940984p+90L},
        {"1e-28", 0xf.d87b5f28300ca0ep-97L},
        {"18446744073709551615", 0xf.fffffffffffffffp+60L},
        {"18446744073709551617", 0x8p+61L},
        {"18446744073709551619", 0x8.000000000000002p+61L},
        {"9223372036854775807.5", 0xf.fffffffffffffffp+59L},
        {"4.9406564584124654e-324", 0xf.fffffffffffff64p-1078L},
        // The largest number and the overflow beyond it.
        {largest.exact().text(), 0xf.fffffffffffffffp+16380L},
        {"1.18973149535723176502e4932", 0xf.fffffffffffffffp+16380L},
        {"1.18973149535723176505e4932", 0xf.fffffffffffffffp+16380L},
        {"1.18973149535723176506e4932", kRefused},
        {overflowTie.below().text(), 0xf.fffffffffffffffp+16380L},
        {overflowTie.exact().text(), kRefused},
        {overflowTie.above().text(), kRefused},
        {"1" + std::string(4932, '0'), 0xd.72cb2a95c7ef6cdp+16380L},
        {"1" + std::string(4933, '0'), kRefused},
        {"0.0001e4936", 0xd.72cb2a95c7ef6cdp+16380L},
        {"1e+0004932", 0xd.72cb2a95c7ef6cdp+16380L},
        // The smallest normal number, the subnormals below it and the underflow to zero.
        {smallestNormal.exact().text(), 0x8p-16385L},
        {belowNormalTie.below().text(), 0x7.fffffffffffffffp-16385L},
        {belowNormalTie.exact().text(), 0x8p-16385L},
        {"3.36210314311209350626e-4932", 0x8p-16385L},
        {smallest.exact().text(), 0x0.000000000000001p-16385L},
        {smallest.below().text(), 0x0.000000000000001p-16385L},
        {twoUnitsTie.exact().text(), 0x0.000000000000002p-16385L},
        {twoUnitsTie.above().text(), 0x0.000000000000002p-16385L},
        {underflowTie.below().text(), 0.0L},
        {underflowTie.exact().text(), 0.0L},
        {underflowTie.above().text(), 0x0.000000000000001p-16385L},
        {"3.6e-4951", 0x0.000000000000001p-16385L},
        {"1.8e-4951", 0.0L},
        {"1.9e-4951", 0x0.000000000000001p-16385L},
        {"1e-4940", 0x0.000000663278e62p-16385L},
        {"0." + std::string(4940, '0') + "123", 0x0.0000000c91fbed3p-16385L},
        {"0." + std::string(4950, '0') + "1", 0.0L},
        {"100000e-4956", 0.0L},
        // Ties between two normal numbers, to the even mantissa.
        {oneTie.exact().text(), 0x8p-3L},
        {oneTie.above().text(), 0x8.000000000000001p-3L},
        {oneTie.below().text(), 0x8p-3L},
        {oneOddTie.exact().text(), 0x8.000000000000002p-3L},
        {oneOddTie.below().text(), 0x8.000000000000001p-3L},
        {midTie.exact().text(), 0xb.504f333f9de6484p-940L},
        {midTie.above().text(), 0xb.504f333f9de6485p-940L},
        {midTie.below().text(), 0xb.504f333f9de6484p-940L},
        // Long digit strings, many zeros and exponents beyond any range.
        {longDigits, 0xe.a45c40f1036b24ep+2652L},
        {"0." + longDigits, 0xa.0d97bb4e78701c4p-5L},
        {longDigits + "e3000", 0xc.9bc8ddd36e9c608p+12618L},
        {longDigits + "e4133", kRefused},
        {longDigits + "e-5700", 0xe.be10538233a7929p-16283L},
        {std::string(1000, '0') + "3.30" + std::string(1000, '0'), 0xd.333333333333333p-2L},
        {"0." + std::string(20'000, '0') + "1e20000", 0xc.ccccccccccccccdp-7L},
        {"1" + std::string(20'000, '0') + "e-20000", 0x8p-3L},
        {"1e-99999999999999999999", 0.0L},
        {"0e99999999999999999999", 0.0L},
        {"1e99999999999999999999", kRefused},
        {"-0", -0.0L},
        {"-1e-5000", -0.0L},
        {"-2.5e-4950", -0x0.000000000000007p-16385L},
    };
}

// Random number texts for the sweeps, of one shape.
enum class Shape {
    Everyday,  // up to 20 significant digits, the point anywhere, exponents up to ±40
    Wide,      // up to 25 digits, exponents across the whole range and a little beyond
    Long,      // up to 1,200 digits
};

inline std::string randomDigits(std::mt19937_64& random, size_t count) {
    std::string digits(count, '0');
    for (char& c : digits) c = static_cast<char>('0' + random() % 10);
    return digits;
}

// Exactly halfway between two neighbouring numbers of any exponent, subnormals included.
inline ExactText randomTie(std::mt19937_64& random) {
    const int exponent = static_cast<int>(random() % (16320 + 16445 + 1)) - 16445;
    std::uint64_t mantissa = random();
    if (exponent != -16445 || random() % 2 == 0) mantissa |= std::uint64_t{1} << 63;
    return halfwayAbove(mantissa, exponent);
}

inline NumberText randomNumberText(std::mt19937_64& random, Shape shape) {
    auto below = [&](std::uint64_t bound) { return static_cast<long>(random() % bound); };
    NumberText made;
    made.negative = below(4) == 0;
    const size_t count = shape == Shape::Everyday ? 1 + below(20)
                         : shape == Shape::Wide   ? 1 + below(25)
                                                  : 20 + below(1200);
    const std::string digits = randomDigits(random, count);
    const size_t point = static_cast<size_t>(below(static_cast<std::uint64_t>(count) + 1));
    made.whole = digits.substr(0, point);
    made.fraction = digits.substr(point);
    if (below(8) == 0) made.whole.insert(0, static_cast<size_t>(below(4)), '0');
    if (made.whole.empty() && below(4) == 0) made.fraction.insert(0, 1 + below(30), '0');
    if (below(8) == 0) made.fraction.append(static_cast<size_t>(below(30)), '0');
    long exponent = 0;
    switch (shape) {
        case Shape::Everyday:
            if (below(3) != 0) return made;
            exponent = below(81) - 40;
            break;
        case Shape::Wide:
            exponent = below(4990 + 4960 + 1) - 4990;
            break;
        default:  // the value's magnitude across the range
            exponent = below(4940 + 4960 + 1) - 4960 - static_cast<long>(made.whole.size());
            break;
    }
    const char* sign = exponent < 0 ? "-" : below(2) == 0 ? "+" : "";
    const char* zero = below(2) == 0 ? "0" : "";
    made.exponent = std::string(sign) + zero + std::to_string(std::abs(exponent));
    return made;
}

}  // namespace hestrel::test
