#include "core/gbk.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/error.h"
#include "gbk_text.h"

namespace hestrel {
namespace {

TEST(Gbk, ReportSignsHaveTheirTwoBytes) {
    const std::pair<const char*, const char*> cases[] = {
        {"×", "\xA1\xC1"},
        {"℃", "\xA1\xE6"},
        {"　", "\xA1\xA1"},
        {"‘", "\xA1\xAE"},
        {"冷风", "\xC0\xE4\xB7\xE7"},
        {"A-1.5:", "A-1.5:"},
        {"", ""},
    };
    for (const auto& [utf8, bytes] : cases) {
        EXPECT_EQ(gbk::fromUtf8(utf8), bytes) << utf8;
        EXPECT_EQ(gbk::toUtf8(bytes), utf8) << utf8;
    }
}

TEST(Gbk, CharacterOutsideGbkIsRefusedWithItsCodePoint) {
    for (const auto& [text, code] : {std::pair{"房间😀", "U+1F600"}, {"a\xE2\x82\xA9", "U+20A9"}}) {
        try {
            gbk::fromUtf8(text);
            ADD_FAILURE() << text << " was converted";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(code), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("GBK编码无法保存"), std::string::npos);
        }
    }
}

TEST(Gbk, BytesThatAreNoCharacterShowAsReplacement) {
    EXPECT_EQ(gbk::toUtf8("A\xFF"
                          "B"),
              "A\xEF\xBF\xBD"
              "B");
    EXPECT_EQ(gbk::toUtf8("\xC0"), "\xEF\xBF\xBD");  // a lead byte cut off at the end
}

TEST(Gbk, DecodesStraightToUtf16) {
    const std::pair<std::string_view, std::u16string_view> cases[] = {
        {"\xB1\xB1\xC7\xBD\xA1\xC1\r\nA", u"北墙×\r\nA"},
        {"A\xFF"
         "B\xC0",
         u"A\uFFFDB\uFFFD"},
        {"", u""},
    };
    for (const auto& [bytes, expected] : cases) {
        std::u16string units(bytes.size(), u'\0');
        units.resize(gbk::toUtf16(bytes, units.data()));
        EXPECT_EQ(units, expected);
    }
}

TEST(Gbk, LongTextsConvertWhole) {
    std::string utf8;
    for (int i = 0; i < 5000; ++i) utf8 += "北墙×℃";
    const std::string bytes = gbk::fromUtf8(utf8);
    EXPECT_EQ(bytes.size(), 5000u * 8);
    EXPECT_EQ(gbk::toUtf8(bytes), utf8);
}

// The report's columns: each byte stands in the column where its character begins, and each
// character shows as one Unicode character there.
TEST(Gbk, EachByteStandsInItsCharactersColumn) {
    struct Case {
        std::string bytes;
        std::vector<size_t> starts;  // of each byte's character
        std::u16string shown;        // each character, once
    };
    const Case cases[] = {
        {"a-1.5", {0, 1, 2, 3, 4}, u"a-1.5"},
        {G("a中b"), {0, 1, 1, 3}, u"a中b"},
        {G("αǖ:"), {0, 0, 2, 2, 4}, u"αǖ:"},
        {G("盇"), {0, 0}, u"盇"},             // 0xB1 0x41: "A" is the trail byte here
        {"\x81\x7F", {0, 1}, u"\uFFFD\x7F"},  // 0x7F is never a trail byte
        // 0x80 is the euro sign, alone, as the file's text reads it too.
        {"a\xFF\x80\x62", {0, 1, 2, 3}, u"a\uFFFD\u20ACb"},
        {"\xA1\x40\xC0", {0, 0, 2}, u"\uFFFD\uFFFD"},  // no character; a lead cut off at the end
    };
    for (const Case& test : cases) {
        std::vector<size_t> starts;
        std::u16string shown;
        for (size_t at = 0; at < test.bytes.size(); ++at) {
            starts.push_back(gbk::characterStart(test.bytes, at));
            if (starts.back() == at) {
                const std::string_view bytes(test.bytes);
                shown += gbk::unicodeOf(bytes.substr(at, gbk::characterLength(bytes, at)));
            }
        }
        EXPECT_EQ(starts, test.starts) << test.bytes;
        EXPECT_EQ(shown, test.shown) << test.bytes;
        EXPECT_EQ(gbk::characterStart(test.bytes, test.bytes.size()), test.bytes.size());
    }
}

// A report saved again by an editor in UTF-8 is told from a GBK one; GBK text is never taken
// for UTF-8 (its pairs are no UTF-8 sequences), nor is plain ASCII.
TEST(Gbk, UTF8CopiesAreToldApart) {
    const std::pair<std::string, bool> cases[] = {
        {"房间类型:卧室 ℃ ×", true}, {gbk::fromUtf8("房间类型:卧室 ℃ ×"), false},
        {"plain ASCII\r\n", false},  {"", false},
        {"\xE6\x88", false},  // a character cut off at the end
        {"\xC0\x80", false},  // an overlong form
        {"\xF0\x9F\x98\x80", true},
    };
    for (const auto& [bytes, utf8] : cases) EXPECT_EQ(gbk::looksLikeUtf8(bytes), utf8) << bytes;
}

}  // namespace
}  // namespace hestrel
