#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/decimal.h"
#include "core/error.h"

namespace hestrel {

// Every load is computed in x87 extended precision; only what is stored is narrowed to float.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "loads need 80-bit extended precision");

// The number texts of the program: optional spaces, optional sign, digits with at most one ".",
// optional exponent, optional spaces. The decimal point is "." whatever the system's locale.
// Refused (ErrorKind::NotANumber, “<text>”不是有效的数字), also for a value beyond the extended
// range such as 1e5000: parseFloat throws where a command stops at the text, convertFloat says
// so where a refusal is one answer among others.
Result<Extended> convertFloat(std::string_view text);
Extended parseFloat(std::string_view text);

// Whole numbers (the orientation additions): optional spaces, optional sign, digits, nothing
// after them, within 32 bits. Refused with ErrorKind::NotAnInteger.
Result<std::int32_t> convertInt(std::string_view text);
std::int32_t parseInt(std::string_view text);

// The printed form of a load or factor: `decimals` fixed decimals, never more than 7 significant
// digits (the rest zero-filled: 12345678 prints as 12,345,680), rounded once half away from
// zero from the 18-digit expansion, "," between thousands and "." before the decimals.
std::string formatNumber(Extended value, int decimals);

// The same rounding without the limit of 7 significant digits (up to the 18 of the expansion):
// for sums of printed loads, which are exact and must add up when checked by hand. Without
// `thousands` no "," is written, as a spreadsheet reads numbers.
std::string formatExact(Extended value, int decimals, bool thousands);

namespace detail {
inline constexpr int kExpansionDigits = 18;
// A value's decimal expansion rounded to 18 significant digits (nearest, a tie to even), as the
// number style rounds from: digits[0..18) with the decimal point after `point` of them. Zero
// gives no digits.
using SignificantDigits = decimal::Digits;
SignificantDigits significantDigits(Extended value);
}  // namespace detail

// Checked arithmetic: each step that divides by zero, overflows or has no result stops the
// command with the message the user knows, so the first fault in the order of the formula is
// the one reported.
namespace fp {
Extended add(Extended a, Extended b);
Extended sub(Extended a, Extended b);
Extended mul(Extended a, Extended b);
Extended div(Extended a, Extended b);
// Rounds to the 32-bit float that a slot, a factor or a room dimension is stored as.
float narrow(Extended value);
}  // namespace fp

}  // namespace hestrel
