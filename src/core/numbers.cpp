#include "numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "error.h"
#include "gbk.h"

namespace hestrel {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void notAFloat(std::string_view text) {
    throw Error("'" + gbk::toUtf8(text) + "' is not a valid floating point value");
}

[[noreturn]] void notAnInteger(std::string_view text) {
    throw Error("'" + gbk::toUtf8(text) + "' is not a valid integer value");
}

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

size_t skipSpaces(std::string_view text, size_t i) {
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

size_t skipDigits(std::string_view text, size_t i) {
    while (i < text.size() && isDigit(text[i])) ++i;
    return i;
}

}  // namespace

Extended parseFloat(std::string_view text) {
    // Validate the whole text first and rebuild it in a form whose meaning no locale can change.
    std::string canonical;
    size_t i = skipSpaces(text, 0);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') canonical += '-';
        ++i;
    }
    size_t end = skipDigits(text, i);
    std::string_view whole = text.substr(i, end - i);
    i = end;
    bool point = i < text.size() && text[i] == '.';
    std::string_view fraction;
    if (point) {
        end = skipDigits(text, ++i);
        fraction = text.substr(i, end - i);
        i = end;
    }
    if (whole.empty() && !point) notAFloat(text);
    canonical.append(whole.empty() ? std::string_view("0") : whole);
    canonical += '.';
    canonical.append(fraction);
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        canonical += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) canonical += text[i++];
        end = skipDigits(text, i);
        if (end == i) notAFloat(text);
        canonical.append(text.substr(i, end - i));
        i = end;
    }
    if (skipSpaces(text, i) != text.size()) notAFloat(text);

    Extended value = strtold_l(canonical.c_str(), nullptr, cLocale());
    if (std::isinf(value)) notAFloat(text);  // beyond the extended range; underflow gives 0
    return value;
}

std::int32_t parseInt(std::string_view text) {
    size_t i = skipSpaces(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t end = skipDigits(text, i);
    if (end == i || end != text.size()) notAnInteger(text);
    const std::int64_t limit = negative ? -std::int64_t{INT32_MIN} : INT32_MAX;
    std::int64_t magnitude = 0;
    for (; i < end; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) notAnInteger(text);
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string formatNumber(Extended value, int decimals) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    constexpr int kSignificant = 7;

    // digits[0..n) with the decimal point after `point` digits (point may be zero or negative).
    std::string digits;
    int point = 1;
    if (value != 0) {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, 17);
        std::string_view expansion(buffer, static_cast<size_t>(result.ptr - buffer));
        size_t e = expansion.find('e');
        for (char c : expansion.substr(0, e)) {
            if (isDigit(c)) digits += c;
        }
        int exponent = 0;
        std::from_chars(expansion.data() + e + 1 + (expansion[e + 1] == '+'), result.ptr, exponent);
        point = exponent + 1;
    }

    // Keep the digits up to the last decimal shown or the 7th significant one, then round once.
    int keep = std::min(kSignificant, point + decimals);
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
        if (k > 0 && (integerDigits - k) % 3 == 0) text += ',';
        text += digitAt(first + k);
    }
    if (decimals > 0) {
        text += '.';
        for (int k = 0; k < decimals; ++k) text += digitAt(point + k);
    }
    return text;
}

namespace fp {
namespace {

[[noreturn]] void overflow() {
    throw Error("Floating point overflow");
}

Extended checked(Extended result) {
    if (std::isnan(result)) throw Error("Invalid floating point operation");
    if (std::isinf(result)) overflow();
    return result;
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
        throw Error(a == 0 ? "Invalid floating point operation"
                           : "Floating point division by zero");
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
