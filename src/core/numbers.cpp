#include "numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "core/decimal.h"
#include "core/error.h"

namespace hestrel {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

Error notAFloat(std::string_view text) {
    return Error(ErrorKind::NotANumber, std::string(text));
}

Error notAnInteger(std::string_view text) {
    return Error(ErrorKind::NotAnInteger, std::string(text));
}

size_t skipSpaces(std::string_view text, size_t i) {
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

size_t skipDigits(std::string_view text, size_t i) {
    while (i < text.size() && isDigit(text[i])) ++i;
    return i;
}

// The value of the usual number texts, found without the general conversion: up to 19
// significant digits make a whole number held exactly in the 64-bit mantissa, and powers of ten
// up to 10^27 are exact as well, so the one multiplication or division rounds once, to the very
// value the exact conversion gives. Other texts go that way.
std::optional<Extended> exactValue(std::string_view whole, std::string_view fraction,
                                   std::string_view exponent) {
    static constexpr int kMaxPower = 27;
    static const auto powers = [] {
        std::array<Extended, kMaxPower + 1> table{};
        table[0] = 1;
        for (int k = 1; k <= kMaxPower; ++k) table[k] = table[k - 1] * 10;
        return table;
    }();
    std::uint64_t mantissa = 0;
    int digits = 0;
    for (std::string_view part : {whole, fraction}) {
        for (char c : part) {
            if (mantissa == 0 && c == '0') continue;  // leading zeros count for nothing
            if (++digits > 19) return std::nullopt;
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
        }
    }
    long power = -static_cast<long>(fraction.size());
    if (!exponent.empty()) {
        const bool negative = exponent.front() == '-';
        if (exponent.front() == '+' || negative) exponent.remove_prefix(1);
        if (exponent.size() > 4) return std::nullopt;
        long value = 0;
        for (char c : exponent) value = value * 10 + (c - '0');
        power += negative ? -value : value;
    }
    if (mantissa == 0) return Extended{0};
    if (power < -kMaxPower || power > kMaxPower) return std::nullopt;
    const Extended m = static_cast<Extended>(mantissa);
    return power >= 0 ? m * powers[power] : m / powers[-power];
}

}  // namespace

Result<Extended> convertFloat(std::string_view text) {
    // Validate the whole text first; the value then comes from its parts, so no locale can
    // change its meaning.
    size_t i = skipSpaces(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t end = skipDigits(text, i);
    const std::string_view whole = text.substr(i, end - i);
    i = end;
    const bool point = i < text.size() && text[i] == '.';
    std::string_view fraction;
    if (point) {
        end = skipDigits(text, ++i);
        fraction = text.substr(i, end - i);
        i = end;
    }
    if (whole.empty() && !point) return notAFloat(text);
    std::string_view exponent;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const size_t start = ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        end = skipDigits(text, i);
        if (end == i) return notAFloat(text);
        exponent = text.substr(start, end - start);
        i = end;
    }
    if (skipSpaces(text, i) != text.size()) return notAFloat(text);

    if (auto value = exactValue(whole, fraction, exponent)) {
        return Extended{negative ? -*value : *value};
    }
    const Extended value = decimal::nearest<Extended>({whole, fraction, exponent});
    if (std::isinf(value)) return notAFloat(text);  // beyond the extended range; underflow gives 0
    return Extended{negative ? -value : value};
}

Extended parseFloat(std::string_view text) {
    return convertFloat(text).value();
}

Result<std::int32_t> convertInt(std::string_view text) {
    size_t i = skipSpaces(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t end = skipDigits(text, i);
    if (end == i || end != text.size()) return notAnInteger(text);
    const std::int64_t limit = negative ? -std::int64_t{INT32_MIN} : INT32_MAX;
    std::int64_t magnitude = 0;
    for (; i < end; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) return notAnInteger(text);
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t parseInt(std::string_view text) {
    return convertInt(text).value();
}

namespace detail {

namespace {

// The same digits by exact integer arithmetic for the magnitudes of everyday loads and
// factors (from about 1e-18 up to 1e17): the value is its 64-bit mantissa over a power of two,
// so its integer part and every decimal of its fraction come out exactly.
std::optional<SignificantDigits> everydayDigits(Extended magnitude) {
    __extension__ typedef unsigned __int128 u128;
    int exponent = 0;
    const Extended fraction = std::frexp(magnitude, &exponent);  // in [0.5, 1)
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const int shift = 64 - exponent;  // magnitude = mantissa / 2^shift
    if (shift <= 0 || shift > 124) return std::nullopt;
    const std::uint64_t whole = shift >= 64 ? 0 : mantissa >> shift;
    if (whole >= 100'000'000'000'000'000ULL) return std::nullopt;
    const u128 mask = (u128{1} << shift) - 1;
    u128 rest = u128{mantissa} & mask;

    SignificantDigits expanded;
    if (whole != 0) {
        expanded.digits = std::to_string(whole);
        expanded.point = static_cast<int>(expanded.digits.size());
    } else {
        expanded.point = 0;
    }
    while (expanded.digits.size() < static_cast<size_t>(kExpansionDigits)) {
        rest *= 10;
        const auto digit = static_cast<char>('0' + static_cast<int>(rest >> shift));
        rest &= mask;
        if (expanded.digits.empty() && digit == '0') {
            --expanded.point;  // zeros before the first significant digit
        } else {
            expanded.digits += digit;
        }
    }
    // Rounded to the nearest 18-digit decimal, an exact tie to the even digit.
    const u128 half = u128{1} << (shift - 1);
    const bool up = rest > half || (rest == half && (expanded.digits.back() - '0') % 2 == 1);
    if (up) {
        size_t k = expanded.digits.size();
        while (k > 0 && expanded.digits[k - 1] == '9') expanded.digits[--k] = '0';
        if (k == 0) {
            expanded.digits.insert(expanded.digits.begin(), '1');
            expanded.digits.pop_back();
            ++expanded.point;
        } else {
            ++expanded.digits[k - 1];
        }
    }
    return expanded;
}

}  // namespace

SignificantDigits significantDigits(Extended value) {
    if (value == 0) return {};
    const Extended magnitude = std::fabs(value);
    if (auto digits = everydayDigits(magnitude)) return *std::move(digits);
    return decimal::roundedDigits(magnitude, kExpansionDigits);
}

}  // namespace detail

namespace {

std::string formatWith(Extended value, int decimals, int significant, bool thousands) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";

    // digits[0..n) with the decimal point after `point` digits (point may be zero or negative).
    detail::SignificantDigits expanded = detail::significantDigits(value);
    std::string& digits = expanded.digits;
    int& point = expanded.point;

    // Keep the digits up to the last decimal shown or the 7th significant one, then round once.
    int keep = std::min(significant, point + decimals);
    if (keep < 0 || digits.empty()) {
        digits.clear();
    } else {
        bool roundUp = static_cast<size_t>(keep) < digits.size() && digits[keep] >= '5';
        digits.resize(keep);
        if (roundUp) {
            int k = keep - 1;
            for (; k >= 0 && digits[k] == '9'; --k) digits[k] = '0';
            if (k >= 0) {
                ++digits[k];
            } else {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
        if (digits.find_first_not_of('0') == std::string::npos) digits.clear();
    }

    auto digitAt = [&](int position) {
        return position >= 0 && static_cast<size_t>(position) < digits.size() ? digits[position]
                                                                              : '0';
    };
    std::string text;
    if (!digits.empty() && value < 0) text += '-';
    int integerDigits = std::max(point, 1);
    int first = point - integerDigits;  // index of the first integer digit shown
    for (int k = 0; k < integerDigits; ++k) {
        if (thousands && k > 0 && (integerDigits - k) % 3 == 0) text += ',';
        text += digitAt(first + k);
    }
    if (decimals > 0) {
        text += '.';
        for (int k = 0; k < decimals; ++k) text += digitAt(point + k);
    }
    return text;
}

}  // namespace

std::string formatNumber(Extended value, int decimals) {
    return formatWith(value, decimals, 7, true);
}

std::string formatExact(Extended value, int decimals, bool thousands) {
    return formatWith(value, decimals, detail::kExpansionDigits, thousands);
}

namespace fp {
namespace {

[[noreturn]] void overflow() {
    throw Error(ErrorKind::Overflow, {});
}

Extended checked(Extended result) {
    // One comparison for the finite results of every step; NaN fails it as infinity does.
    if (std::fabs(result) <= std::numeric_limits<Extended>::max()) return result;
    if (std::isnan(result)) throw Error(ErrorKind::InvalidOperation, {});
    overflow();
}

}  // namespace

Extended add(Extended a, Extended b) {
    return checked(a + b);
}
Extended sub(Extended a, Extended b) {
    return checked(a - b);
}
Extended mul(Extended a, Extended b) {
    return checked(a * b);
}

Extended div(Extended a, Extended b) {
    if (b == 0) {
        throw Error(a == 0 ? ErrorKind::InvalidOperation : ErrorKind::DivisionByZero, {});
    }
    return checked(a / b);
}

float narrow(Extended value) {
    float stored = static_cast<float>(value);
    if (std::isinf(stored)) overflow();
    return stored;
}

}  // namespace fp
}  // namespace hestrel
