#include "decimal.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <compare>
#include <vector>

namespace hestrel::decimal {
namespace {

__extension__ typedef unsigned __int128 u128;

// A whole number of any size in 32-bit limbs, the least significant first, with no zero limb on
// top (zero has none).
class Natural {
public:
    Natural() = default;
    explicit Natural(std::uint64_t value) {
        for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
    }

    // A run of decimal digits.
    static Natural fromDigits(std::string_view digits) {
        Natural value;
        value.limbs_.reserve(digits.size() / 9 + 1);
        while (!digits.empty()) {
            const size_t take = std::min<size_t>(digits.size(), 19);
            std::uint64_t chunk = 0;
            std::uint64_t scale = 1;
            for (char c : digits.substr(0, take)) {
                chunk = chunk * 10 + static_cast<std::uint64_t>(c - '0');
                scale *= 10;
            }
            value.multiplyAdd(scale, chunk);
            digits.remove_prefix(take);
        }
        return value;
    }

    bool isZero() const { return limbs_.empty(); }
    size_t bitLength() const {
        return limbs_.empty()
                   ? 0
                   : 32 * (limbs_.size() - 1) + static_cast<size_t>(std::bit_width(limbs_.back()));
    }

    void multiplyAdd(std::uint64_t factor, std::uint64_t addend) {
        u128 carry = addend;
        for (std::uint32_t& limb : limbs_) {
            carry += u128{limb} * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        for (; carry != 0; carry >>= 32) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    void multiplyByPowerOfFive(long power);

    void multiplyBySmallPowerOfFive(long power) {
        static constexpr std::uint64_t kFiveTo27 = 7'450'580'596'923'828'125;
        for (; power >= 27; power -= 27) multiplyAdd(kFiveTo27, 0);
        std::uint64_t rest = 1;
        for (; power > 0; --power) rest *= 5;
        if (rest != 1) multiplyAdd(rest, 0);
    }

    friend Natural operator*(const Natural& a, const Natural& b) {
        Natural product;
        product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
        for (size_t i = 0; i < a.limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (size_t j = 0; j < b.limbs_.size(); ++j) {
                carry += std::uint64_t{a.limbs_[i]} * b.limbs_[j] + product.limbs_[i + j];
                product.limbs_[i + j] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
            product.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        product.trim();
        return product;
    }

    Natural times(std::uint64_t factor) const {
        Natural product = *this;
        product.multiplyAdd(factor, 0);
        product.trim();  // a zero factor
        return product;
    }

    void shiftLeft(size_t bits) {
        if (isZero()) return;
        const unsigned part = bits % 32;
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t out = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = out;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), bits / 32, 0);
    }

    Natural shiftedLeft(size_t bits) const {
        Natural shifted = *this;
        shifted.shiftLeft(bits);
        return shifted;
    }

    // The number shifted right by `shift` bits, which must fit in 128 bits.
    u128 bitsFrom(size_t shift) const {
        const size_t first = shift / 32;
        const unsigned part = shift % 32;
        if (first >= limbs_.size()) return 0;
        u128 value = limbs_[first] >> part;
        for (size_t i = first + 1; i < limbs_.size(); ++i) {
            const size_t at = 32 * (i - first) - part;
            if (at < 128) value |= u128{limbs_[i]} << at;
        }
        return value;
    }

    // Subtracts a number no larger than this one.
    void subtract(const Natural& other) {
        std::int64_t borrow = 0;
        for (size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t difference =
                std::int64_t{limbs_[i]} - borrow - (i < other.limbs_.size() ? other.limbs_[i] : 0);
            borrow = difference < 0;
            limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        trim();
    }

    friend std::strong_ordering operator<=>(const Natural& a, const Natural& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
        for (size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
        }
        return std::strong_ordering::equal;
    }

private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

// Every 256th power of five up to those of the extended range's ends, made at first use: a
// power of five is one of them times a few small factors.
constexpr long kPowerStep = 256;

const std::vector<Natural>& powersOfFive() {
    static const std::vector<Natural> table = [] {
        std::vector<Natural> made{Natural(1)};
        while (made.size() * kPowerStep <= 5'120) {
            Natural next = made.back();
            next.multiplyBySmallPowerOfFive(kPowerStep);
            made.push_back(std::move(next));
        }
        return made;
    }();
    return table;
}

void Natural::multiplyByPowerOfFive(long power) {
    const std::vector<Natural>& table = powersOfFive();
    const auto entry = std::min(static_cast<size_t>(power / kPowerStep), table.size() - 1);
    if (entry > 0) *this = *this * table[entry];
    multiplyBySmallPowerOfFive(power - static_cast<long>(entry) * kPowerStep);
}

// floor(numerator / denominator), which must be below 2^64, and how the remainder compares
// with half the denominator.
struct Quotient {
    std::uint64_t value;
    std::strong_ordering remainderToHalf;
};

Quotient divide(const Natural& numerator, const Natural& denominator) {
    const size_t length = denominator.bitLength();
    const size_t shift = length > 63 ? length - 63 : 0;
    const u128 top = numerator.bitsFrom(shift);        // below 2^127
    const u128 divisor = denominator.bitsFrom(shift);  // below 2^63
    if (shift == 0) {                                  // both fit: exact at once
        const u128 remainder = top % divisor;
        return {static_cast<std::uint64_t>(top / divisor), 2 * remainder <=> divisor};
    }
    // An estimate from the leading bits, never above the quotient and a few units below it.
    auto value = static_cast<std::uint64_t>(top / (divisor + 1));
    Natural remainder = numerator;
    remainder.subtract(denominator.times(value));
    while (remainder >= denominator) {
        remainder.subtract(denominator);
        ++value;
    }
    remainder.shiftLeft(1);
    return {value, remainder <=> denominator};
}

// Enough significant digits to tell apart every two neighbouring halfway points between
// numbers of the extended format, the smallest subnormals' included ((2m + 1) × 2^-16446 has
// at most 11,515): digits beyond them decide only that the value lies above the ones kept.
constexpr size_t kMaxDigits = 11'520;

// log10(2) in 1/100000ths: decimal exponents from binary ones, near enough for a first guess or
// with a margin.
constexpr long kLog10Of2 = 30'103;

long floorDivide(long a, long b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The exponent's text as a number, held at ±10^15 beyond that (far past any format's range).
long long exponentValue(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr long long kLimit = 1'000'000'000'000'000;
    long long value = 0;
    for (char c : text) {
        value = std::min(value * 10 + (c - '0'), kLimit);
    }
    return negative ? -value : value;
}

}  // namespace

Rounded nearest(const Parts& parts, const Format& format) {
    assert(format.precision <= 64 && format.minExponent >= -16381);
    // The significant digits as one whole number D and the value as D × 10^power.
    std::string digits;
    digits.reserve(parts.whole.size() + parts.fraction.size());
    digits.append(parts.whole).append(parts.fraction);
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return {};
    const size_t last = digits.find_last_not_of('0');
    long long power = exponentValue(parts.exponent) -
                      static_cast<long long>(parts.fraction.size()) +
                      static_cast<long long>(digits.size() - 1 - last);
    digits.erase(last + 1);
    digits.erase(0, first);

    // The value lies in [10^(magnitude - 1), 10^magnitude): far outside the format's range it
    // is an overflow or zero without any arithmetic.
    const long long magnitude = power + static_cast<long long>(digits.size());
    const int leastExponent = format.minExponent - format.precision;  // the smallest subnormal
    if (magnitude - 1 > format.maxExponent * kLog10Of2 / 100'000 + 1) return {0, 0, true};
    if (magnitude < (leastExponent - 1) * kLog10Of2 / 100'000 - 1) return {};
    bool sticky = false;
    if (digits.size() > kMaxDigits) {
        power += static_cast<long long>(digits.size() - kMaxDigits);
        digits.erase(kMaxDigits);
        sticky = true;  // the digits dropped end with a nonzero one
    }

    // value = numerator / denominator × 2^power
    Natural numerator = Natural::fromDigits(digits);
    Natural denominator(1);
    if (power >= 0) {
        numerator.multiplyByPowerOfFive(static_cast<long>(power));
    } else {
        denominator.multiplyByPowerOfFive(static_cast<long>(-power));
    }
    // 2^(estimate - 1) < value < 2^(estimate + 1); the mantissa's unit is 2^exponent.
    const long long estimate = static_cast<long long>(numerator.bitLength()) -
                               static_cast<long long>(denominator.bitLength()) + power;
    long long exponent = std::max<long long>(estimate - format.precision, leastExponent);
    // Now value / 2^exponent = numerator / denominator, below 2^(precision + 1).
    if (power >= exponent) {
        numerator.shiftLeft(static_cast<size_t>(power - exponent));
    } else {
        denominator.shiftLeft(static_cast<size_t>(exponent - power));
    }
    if (numerator >= denominator.shiftedLeft(static_cast<size_t>(format.precision))) {
        denominator.shiftLeft(1);
        ++exponent;
    }
    const Quotient quotient = divide(numerator, denominator);
    std::uint64_t mantissa = quotient.value;
    auto half = quotient.remainderToHalf;
    if (sticky && half == 0) half = std::strong_ordering::greater;
    if (half > 0 || (half == 0 && (mantissa & 1) != 0)) {
        const std::uint64_t top = std::uint64_t{1} << (format.precision - 1);
        if (mantissa == top + (top - 1)) {  // all ones: up to the next power of two
            mantissa = top;
            ++exponent;
        } else {
            ++mantissa;
        }
    }
    if (static_cast<int>(std::bit_width(mantissa)) + exponent > format.maxExponent)
        return {0, 0, true};
    return {mantissa, static_cast<int>(exponent), false};
}

Digits roundedDigits(std::uint64_t mantissa, int exponent, int count) {
    assert(count >= 1 && count <= 19);
    if (mantissa == 0) return {};
    // The value lies in [2^(bits - 1), 2^bits); the digits are the whole number nearest to
    // value / 10^power for the power that gives it `count` digits: first a guess.
    const long bits = static_cast<long>(std::bit_width(mantissa)) + exponent;
    long power = floorDivide((bits - 1) * kLog10Of2, 100'000) - (count - 1);
    // value / 10^power = numerator / denominator
    Natural numerator(mantissa);
    Natural denominator(1);
    if (power >= 0) {
        denominator.multiplyByPowerOfFive(power);
    } else {
        numerator.multiplyByPowerOfFive(-power);
    }
    if (exponent - power >= 0) {
        numerator.shiftLeft(static_cast<size_t>(exponent - power));
    } else {
        denominator.shiftLeft(static_cast<size_t>(power - exponent));
    }
    std::uint64_t least = 1;  // 10^(count - 1)
    for (int k = 1; k < count; ++k) least *= 10;
    while (numerator < denominator.times(least)) {
        numerator.multiplyAdd(10, 0);
        --power;
    }
    while (numerator >= denominator.times(least).times(10)) {
        denominator.multiplyAdd(10, 0);
        ++power;
    }
    const Quotient quotient = divide(numerator, denominator);
    std::uint64_t whole = quotient.value;
    const auto half = quotient.remainderToHalf;
    if (half > 0 || (half == 0 && whole % 2 == 1)) {
        if (++whole == least * 10) {  // 99…9 up to 100…0
            whole = least;
            ++power;
        }
    }
    return {std::to_string(whole), count + static_cast<int>(power)};
}

}  // namespace hestrel::decimal
