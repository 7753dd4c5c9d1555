// The program's own GBK table against glibc's converter, code by code both ways: every build
// reads and writes the bytes that the Linux build always did.
#include <iconv.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/error.h"
#include "core/gbk.h"

namespace hestrel {
namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // The whole of `in` converted, or nothing when iconv stops short.
    std::optional<std::string> operator()(std::string_view in) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft) {
            return std::nullopt;
        }
        return std::string(buffer, sizeof buffer - dstLeft);
    }

private:
    iconv_t cd_;
};

std::string utf8Of(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

TEST(GbkTable, ReadsEveryCodeAsGlibcDoes) {
    Iconv toUtf8("UTF-8", "GBK");
    int characters = 0;
    for (unsigned lead = 0; lead < 0x100; ++lead) {
        const std::string single(1, static_cast<char>(lead));
        const auto glibcSingle = toUtf8(single);
        EXPECT_EQ(gbk::toUtf8(single), glibcSingle.value_or("\xEF\xBF\xBD")) << std::hex << lead;
        if (lead < 0x81 || lead == 0xFF) continue;
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const auto glibc = toUtf8(pair);
            // A pair that is no character reads as U+FFFD and its second byte afresh.
            const std::string expected =
                glibc ? *glibc : "\xEF\xBF\xBD" + gbk::toUtf8(pair.substr(1));
            ASSERT_EQ(gbk::toUtf8(pair), expected) << std::hex << lead << ' ' << trail;
            characters += glibc.has_value() && glibc->size() > 1;
        }
    }
    EXPECT_EQ(characters, 21791);
}

TEST(GbkTable, WritesEveryCharacterAsGlibcDoes) {
    Iconv toGbk("GBK", "UTF-8");
    int written = 0;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string utf8 = utf8Of(cp);
        const auto glibc = toGbk(utf8);
        // glibc drops the language tags (U+E0000 to U+E007F) without a word; a report must not
        // lose what was typed, so they are refused like every character GBK cannot hold.
        if (!glibc || glibc->empty()) {
            EXPECT_THROW(gbk::fromUtf8(utf8), Error) << std::hex << static_cast<unsigned long>(cp);
            continue;
        }
        ASSERT_EQ(gbk::fromUtf8(utf8), *glibc) << std::hex << static_cast<unsigned long>(cp);
        ++written;
    }
    EXPECT_EQ(written, 0x7F + 21791 + 1);
}

}  // namespace
}  // namespace hestrel
