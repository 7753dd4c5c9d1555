#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Exact conversions between decimal texts and binary floating-point numbers, by whole-number
// arithmetic only: the same bits on every system, whatever its C library or locale.
namespace hestrel::decimal {

// A number text the grammar has validated, without its sign: the digits before and after the
// point and the exponent's text (an optional sign and digits, of any length; empty for none).
struct Parts {
    std::string_view whole;
    std::string_view fraction;
    std::string_view exponent;
};

// A binary floating-point type as std::numeric_limits describes it: `precision` bits of
// mantissa (digits), the smallest normal number 2^(minExponent - 1), every finite number below
// 2^maxExponent. Up to the x87 extended type.
struct Format {
    int precision;
    int minExponent;
    int maxExponent;
};

// mantissa × 2^exponent, or too large for the format.
struct Rounded {
    std::uint64_t mantissa = 0;
    int exponent = 0;
    bool overflow = false;
};

// The number of the format nearest to the text's value, a tie to the even mantissa; subnormal
// where the value is that small, zero below half the smallest subnormal, an overflow from
// halfway above the largest finite number.
Rounded nearest(const Parts& parts, const Format& format);

// The same as a value of the type, infinity for an overflow.
template <std::floating_point Float>
Float nearest(const Parts& parts) {
    using Limits = std::numeric_limits<Float>;
    const Rounded rounded =
        nearest(parts, {Limits::digits, Limits::min_exponent, Limits::max_exponent});
    if (rounded.overflow) return Limits::infinity();
    // Both steps are exact: the mantissa fits the type, and the result is representable.
    return std::ldexp(static_cast<Float>(rounded.mantissa), rounded.exponent);
}

// A value's decimal digits rounded to a number of significant digits (nearest, a tie to the
// even digit), trailing zeros included: digits with the decimal point after `point` of them.
// Zero gives no digits.
struct Digits {
    std::string digits;
    int point = 1;
};

// The digits of mantissa × 2^exponent.
Digits roundedDigits(std::uint64_t mantissa, int exponent, int count);

// The digits of a finite value's magnitude.
template <std::floating_point Float>
Digits roundedDigits(Float value, int count) {
    static_assert(std::numeric_limits<Float>::digits <= 64);
    int exponent = 0;
    const Float fraction = std::frexp(std::fabs(value), &exponent);
    const int precision = std::numeric_limits<Float>::digits;
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, precision));
    return roundedDigits(mantissa, exponent - precision, count);
}

}  // namespace hestrel::decimal
