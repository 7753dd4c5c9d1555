/*
 * Pins how number texts are read, how numbers are rounded and shown, and which message each
 * failure carries. Tables pair an input with its exact result, and errorOf turns a thrown error
 * into its message for comparison. The digits behind the number style are also swept against
 * std::to_chars over many random and tie-prone values. One test changes the locale of the whole
 * process and has to set it back for the tests that run after it.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "core/error.h"
#include "error_text.h"
#include "gbk_text.h"
#include "test_locale.h"

namespace hestrel {
namespace {

struct FloatCase {
    const char* text;
    Extended value;
};

// Spaces may stand on both sides, and digits may be missing on either side of the point, or on
// both: "." reads as 0. A value too small for the type becomes 0, whereas one too large is refused
// in the next table.
const FloatCase kValidFloats[] = {
    {"3.30", 3.30L},   {" 12 ", 12.0L},   {"+5", 5.0L},        {"-0.5", -0.5L},
    {".5", 0.5L},      {"5.", 5.0L},      {".", 0.0L},         {"007", 7.0L},
    {"1e3", 1000.0L},  {"1E+3", 1000.0L}, {"2.5e-2", 0.025L},  {"  -1.5E2  ", -150.0L},
    {"1.407", 1.407L}, {"1e-5000", 0.0L}, {"1e4000", 1e4000L},
};

const char* const kInvalidFloats[] = {
    "",      " ",   "-",   "+",  "12a",    "1,5",     "1,000",
    "1.2.3", "1e",  "1e+", "e5", "inf",    "nan",     "0x10",
    "1 2",   "--1", "+-1", "1d", "1e5000", "-1e5000", "1e99999999999999999999",
};

TEST(NumberTexts, FloatsConvertExactlyToExtended) {
    // Compared without tolerance against extended literals, so a conversion that passed through
    // double would fail on 3.30.
    for (const auto& c : kValidFloats) EXPECT_EQ(parseFloat(c.text), c.value) << c.text;
}

TEST(NumberTexts, InvalidFloatsNameTheText) {
    for (const char* text : kInvalidFloats) {
        EXPECT_EQ(errorOf([&] { parseFloat(text); }), "“" + std::string(text) + "”不是有效的数字");
        // Refused without a throw where a refusal is an answer: the same error, its kind and text.
        const Result<Extended> value = convertFloat(text);
        // Must hold before error() is asked for, hence an ASSERT.
        ASSERT_FALSE(value);
        EXPECT_EQ(value.error().kind(), ErrorKind::NotANumber);
        EXPECT_EQ(value.error().value(), text);
    }
    // The text goes in as GBK bytes, but the message quotes it in UTF-8. Full-width digits do not
    // count as digits.
    const std::string fullWidth = G("１２");
    EXPECT_EQ(errorOf([&] { parseFloat(fullWidth); }), "“１２”不是有效的数字");
}

// Stricter than the floats: leading spaces pass but a trailing one is refused. The limits differ
// by sign, as 2147483648 is valid only with a minus.
TEST(NumberTexts, IntegersWithin32Bits) {
    const std::pair<const char*, std::int32_t> valid[] = {
        {"10", 10},
        {"+10", 10},
        {"-10", -10},
        {"  5", 5},
        {"0", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-0", 0},
    };
    for (const auto& [text, value] : valid) EXPECT_EQ(parseInt(text), value) << text;
    for (const char* text : {"5.5", "", "+", "-", "5 ", "2147483648", "-2147483649", "1e2",
                             "99999999999999999999", "1,0", "a"}) {
        EXPECT_EQ(errorOf([&] { parseInt(text); }), "“" + std::string(text) + "”不是有效的整数");
    }
}

struct FormatCase {
    Extended value;
    int decimals;
    const char* text;
};

// A value is cut to seven significant digits or to the wanted decimals, whichever is coarser, then
// filled with zeros: 123456.789 becomes 123456.8 and shows as "123,456.80". Halves go away from
// zero, so -2.5 gives "-3", and a result of zero loses its minus sign.
const FormatCase kFormats[] = {
    {1234.6L, 0, "1,235"},
    {-0.4L, 0, "0"},
    {1.1f, 2, "1.10"},
    {0.95f, 2, "0.95"},
    {0.9f, 2, "0.90"},
    {634.2336f, 0, "634"},
    {12345678.0L, 0, "12,345,680"},
    {-12345678.0L, 2, "-12,345,680.00"},
    {123456.789L, 2, "123,456.80"},
    {-1234567.89L, 2, "-1,234,568.00"},
    {999999.95L, 0, "1,000,000"},
    {9999999.5L, 0, "10,000,000"},
    {0.0L, 0, "0"},
    {-0.0L, 2, "0.00"},
    {0.5L, 0, "1"},
    {-0.5L, 0, "-1"},
    {2.5L, 0, "3"},
    {-2.5L, 0, "-3"},
    // Rounded once from the 18-digit expansion: 1.005 held in extended shows as 1.01.
    {1.005L, 2, "1.01"},
    {0.005L, 2, "0.01"},
    {0.004L, 2, "0.00"},
    {-0.004L, 2, "0.00"},
    {-0.56L, 2, "-0.56"},
    {4.9L, 2, "4.90"},
    {100.0L, 0, "100"},
    {999.0L, 0, "999"},
    {1000.0L, 0, "1,000"},
    {1e20L, 0, "100,000,000,000,000,000,000"},
    {1.5e-10L, 0, "0"},
    {0.0123456789L, 9, "0.012345680"},
};

TEST(NumberStyle, FixedDecimalsSevenSignificantDigits) {
    for (const auto& c : kFormats) {
        EXPECT_EQ(formatNumber(c.value, c.decimals), c.text)
            << static_cast<double>(c.value) << " with " << c.decimals << " decimals";
    }
}

// The digits the number style rounds from must be exactly those of the standard library's
// correctly rounded 18-digit expansion, whichever way they are found.
TEST(NumberStyle, SignificantDigitsMatchTheCorrectlyRoundedExpansion) {
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(20261216);
    auto check = [](Extended value) {
        char buffer[64];
        // 17 digits after the point and one before it make the 18.
        auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 17)
                .ptr;
        std::string_view expansion(buffer, static_cast<size_t>(end - buffer));
        std::string digits;
        for (char c : expansion.substr(0, expansion.find('e'))) {
            if (c != '.') digits += c;
        }
        // The point counts digits before the decimal point, one more than the scientific exponent:
        // 1234.5 is 1.2345e+03, so its point is 4.
        const int point = std::stoi(std::string(expansion.substr(expansion.find('e') + 1))) + 1;
        const detail::SignificantDigits found = detail::significantDigits(value);
        ASSERT_EQ(found.digits, digits) << static_cast<double>(value);
        ASSERT_EQ(found.point, point) << static_cast<double>(value);
    };
    for (int i = 0; i < 200000; ++i) {
        // Setting the top bit gives a full 64-bit mantissa, which Extended holds exactly. With
        // exponents from -130 to 69 the values run from 2^-67 to just under 2^133.
        const Extended mantissa = static_cast<Extended>(random() | (1ULL << 63));
        const int exponent = static_cast<int>(random() % 200) - 130;
        check(std::ldexp(mantissa, exponent));
    }
    // Short decimals and halves, where rounding ties live.
    for (int i = 1; i < 20000; ++i) {
        check(static_cast<Extended>(i) / 8);
        check(static_cast<Extended>(i) / 100);
        // From i = 10000 on, 18 digits stand before the point, so the added 0.5 is an exact tie at
        // the nineteenth.
        check(static_cast<Extended>(i) * 1e13L + 0.5L);
    }
    for (Extended value : {1e-30L, 1e30L, 99999999999999999.5L, 1e17L, 0.1L, 2.5L}) check(value);
}

TEST(CheckedArithmetic, FaultsCarryTheirMessages) {
    EXPECT_EQ(errorOf([] { fp::div(1, 0); }), "除数为零");
    EXPECT_EQ(errorOf([] { fp::div(-5, 0); }), "除数为零");
    // Zero over zero has its own message, so the check for a zero divisor has to look at the
    // dividend as well.
    EXPECT_EQ(errorOf([] { fp::div(0, 0); }), "无效的运算 (零除以零)");
    EXPECT_EQ(errorOf([] { fp::mul(1e4000L, 1e4000L); }), "数值溢出");
    EXPECT_EQ(errorOf([] { fp::div(1e4000L, 1e-4000L); }), "数值溢出");
    // Each operand fits, but the sum passes the largest extended value, about 1.19e4932.
    EXPECT_EQ(errorOf([] { fp::add(1e4932L, 1e4932L); }), "数值溢出");
    EXPECT_EQ(errorOf([] { fp::sub(-1e4932L, 1e4932L); }), "数值溢出");
    EXPECT_EQ(errorOf([] { fp::narrow(1e39L); }), "数值溢出");
    EXPECT_EQ(errorOf([] { fp::narrow(-1e39L); }), "数值溢出");
    EXPECT_EQ(fp::narrow(FLT_MAX), FLT_MAX);
    EXPECT_EQ(fp::narrow(1e-50L), 0.0f);  // underflow passes silently
    EXPECT_EQ(fp::mul(3.3L, 2.8L), 3.3L * 2.8L);
}

TEST(NumberTexts, MeanTheSameUnderADecimalCommaLocale) {
    ASSERT_TRUE(useDecimalCommaLocale()) << "no locale with a decimal comma";
    // Makes sure the comma is really in force; otherwise the checks below would pass without
    // proving anything.
    ASSERT_STREQ(localeconv()->decimal_point, ",");
    EXPECT_EQ(parseFloat("3.30"), 3.30L);
    EXPECT_EQ(parseFloat("-2.5e-2"), -0.025L);
    // Neighbouring extended values near 0.1 are about 7e-21 apart, so the far smaller last digit
    // must not change the result.
    EXPECT_EQ(parseFloat("0.10000000000000000000001"), 0.1L);
    EXPECT_EQ(parseFloat("1.5e-4000"), 1.5e-4000L);
    EXPECT_EQ(errorOf([] { parseFloat("3,30"); }), "“3,30”不是有效的数字");
    EXPECT_EQ(formatNumber(1234.5L, 2), "1,234.50");
    EXPECT_EQ(formatNumber(1.1f, 2), "1.10");
    EXPECT_EQ(formatExact(1e20L, 0, false), "100000000000000000000");
    useCLocale();
}

// The limit counts characters of the input, not what is shown: a GBK pair is one, and so is a
// control character written as four. 温度 and 58 zero bytes therefore make 60.
TEST(ErrorText, QuotedTextsShowWholeWithControlCharactersVisibleAndCutAfter60) {
    const std::string sixty(60, 'x');
    std::string zeros;
    for (int i = 0; i < 58; ++i) zeros += "\\x00";
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\0\x01PK\x03\x04", 6), "\\x00\\x01PK\\x03\\x04"},
        {"\t1", "\\x091"},
        {"1\n", "1\\x0A"},
        {"1\t2\r\n3\x7F", "1\\x092\\x0D\\x0A3\\x7F"},
        {sixty, sixty},
        {sixty + "8", sixty + "…"},
        {G(std::string(59, 'x') + "温度"), std::string(59, 'x') + "温…"},
        {G("温度") + std::string(100'000, '\0'), "温度" + zeros + "…"},
        {"\xFF\xFF", "\uFFFD\uFFFD"},  // bytes that are no GBK character
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(errorOf([&] { parseFloat(text); }), "“" + shown + "”不是有效的数字");
    }
    // The explicit length keeps the zero byte; without it the text would end after "5" and be
    // valid.
    EXPECT_EQ(errorOf([] { parseInt(std::string("5\0", 2)); }), "“5\\x00”不是有效的整数");
}

// The kind of stop follows the message, not its last character: a Chinese message that ends in
// "x.pdf" still gets "。", while a purely English one gets ".". Closing quotes and brackets do not
// count as an end, but a comma, hyphen or space leaves the text as it is, and an empty message
// stays empty.
TEST(ErrorText, FullStopOnlyWhereTheMessageIsLeftOpen) {
    const std::pair<std::string, std::string> cases[] = {
        {"Stream write error", "Stream write error."},
        {"“a”不是有效的整数", "“a”不是有效的整数。"},
        {"请输入数字!", "请输入数字!"},
        {"无法保存", "无法保存。"},
        {"已保存。", "已保存。"},
        {"无法创建文件 /x: 权限不够", "无法创建文件 /x: 权限不够。"},
        {"房间 “客厅”", "房间 “客厅”。"},
        {"无法创建文件 /tmp/x.pdf", "无法创建文件 /tmp/x.pdf。"},
        {"层数为 1.5 (没有合计行)", "层数为 1.5 (没有合计行)。"},
        {"是否覆盖?", "是否覆盖?"},
        {"ends.", "ends."},
        {"ends,", "ends,"},
        {"ends-", "ends-"},
        {"ends ", "ends "},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(withFullStop(message), shown);
}

}  // namespace
}  // namespace hestrel
