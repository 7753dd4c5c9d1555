#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/numbers.h"

// Any extended value (from the input's first ten bytes) and count of decimals print in the
// number style, and the digits it rounds from equal the standard library's correctly rounded
// 18-digit expansion.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 11) return 0;
    hestrel::Extended value = 0;
    std::memcpy(&value, data, 10);
    if (!std::isfinite(value)) return 0;
    const int decimals = data[10] % 10;
    const std::string printed = hestrel::formatNumber(value, decimals);
    if (printed.empty()) std::abort();

    const hestrel::detail::SignificantDigits found = hestrel::detail::significantDigits(value);
    if (value == 0) return found.digits.empty() ? 0 : (std::abort(), 0);
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific, 17)
                         .ptr;
    std::string digits;
    const char* e = buffer;
    for (; e < end && *e != 'e'; ++e) {
        if (*e != '.') digits += *e;
    }
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    if (digits != found.digits || exponent + 1 != found.point) std::abort();
    return 0;
}
