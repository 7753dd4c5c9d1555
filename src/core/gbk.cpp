#include "gbk.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/error.h"

namespace hestrel::gbk {
namespace {

// One converter per direction and thread, opened at first use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw Error(std::string("无法把文本从 ") + from + " 转换为 " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts into `out` as much as fits and can be converted; returns the number of input
    // bytes left at the first character that cannot be converted (0 when all went through).
    size_t convertInto(std::string_view in, char*& out, size_t& outLeft) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        iconv(cd_, &src, &srcLeft, &out, &outLeft);
        return srcLeft;
    }

    // Converts as much as it can; returns the number of input bytes left unconverted at the
    // first character that cannot be converted (0 when all went through).
    size_t convert(std::string_view in, std::string& out) {
        char buffer[4096];
        for (;;) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t left = convertInto(in, dst, dstLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            // A full buffer stops the conversion too: go on with the rest of the input.
            if (left == 0 || dst == buffer) return left;
            in.remove_prefix(in.size() - left);
        }
    }

private:
    iconv_t cd_;
};

// The code point of the UTF-8 character at the front of text, for the message.
unsigned long leadingCodePoint(std::string_view text) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(0);
    size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    if (length > text.size() || first >= 0xF8 || (first >= 0x80 && first < 0xC0)) return first;
    unsigned long cp = length == 1 ? first : first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (byte(i) & 0x3F);
    return cp;
}

}  // namespace

std::string fromUtf8(std::string_view utf8) {
    thread_local Converter converter("GBK", "UTF-8");
    std::string out;
    out.reserve(utf8.size());
    size_t left = converter.convert(utf8, out);
    if (left != 0) {
        char code[32];
        std::snprintf(code, sizeof code, "U+%04lX",
                      leadingCodePoint(utf8.substr(utf8.size() - left)));
        throw Error(std::string("文本中有GBK编码无法保存的字符(") + code + ")!");
    }
    return out;
}

std::string toUtf8(std::string_view gbkText) {
    thread_local Converter converter("UTF-8", "GBK");
    std::string out;
    out.reserve(gbkText.size() * 3 / 2);
    while (!gbkText.empty()) {
        size_t left = converter.convert(gbkText, out);
        if (left == 0) break;
        out += "\xEF\xBF\xBD";
        gbkText.remove_prefix(gbkText.size() - left + 1);
    }
    return out;
}

size_t toUtf16(std::string_view gbkText, char16_t* out) {
    thread_local Converter converter(
        std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE", "GBK");
    char* next = reinterpret_cast<char*>(out);
    size_t room = gbkText.size() * sizeof(char16_t);
    while (!gbkText.empty()) {
        const size_t left = converter.convertInto(gbkText, next, room);
        if (left == 0) break;
        const char16_t replacement = u'\uFFFD';
        std::memcpy(next, &replacement, sizeof replacement);
        next += sizeof replacement;
        room -= sizeof replacement;
        gbkText.remove_prefix(gbkText.size() - left + 1);
    }
    return static_cast<size_t>(next - reinterpret_cast<char*>(out)) / sizeof(char16_t);
}

size_t characterLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const bool lead = byte(at) >= 0x81 && byte(at) <= 0xFE;
    const bool trail = at + 1 < text.size() && byte(at + 1) >= 0x40 && byte(at + 1) <= 0xFE &&
                       byte(at + 1) != 0x7F;
    return lead && trail ? 2 : 1;
}

size_t characterStart(std::string_view line, size_t at) {
    size_t start = 0;
    while (start < at) {
        const size_t next = start + characterLength(line, start);
        if (next > at) break;
        start = next;
    }
    return start;
}

size_t fittingLength(std::string_view rest, size_t columns) {
    if (rest.size() <= columns) return rest.size();
    size_t length = characterLength(rest, 0);
    for (size_t next; (next = length + characterLength(rest, length)) <= columns;) length = next;
    return length;
}

namespace {

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kTrails = 0xFF - kFirstTrail;

// Every double-byte character decoded once: the views decode each character they draw.
std::array<char16_t, (0xFF - kFirstLead) * kTrails> doubleByteTable() {
    std::array<char16_t, (0xFF - kFirstLead) * kTrails> table{};
    Converter converter(std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE",
                        "GBK");
    for (unsigned lead = kFirstLead; lead < 0xFF; ++lead) {
        for (unsigned trail = kFirstTrail; trail < 0xFF; ++trail) {
            const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
            char16_t unit = u'\uFFFD';
            char* out = reinterpret_cast<char*>(&unit);
            size_t room = sizeof unit;
            if (converter.convertInto(std::string_view(bytes, 2), out, room) != 0 || room != 0) {
                unit = u'\uFFFD';
            }
            table[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)] = unit;
        }
    }
    return table;
}

}  // namespace

char16_t unicodeOf(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return lead < 0x80 ? lead : u'\uFFFD';
    static const auto table = doubleByteTable();
    const auto trail = static_cast<unsigned char>(character[1]);
    return table[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
}

bool looksLikeUtf8(std::string_view bytes) {
    bool beyondAscii = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 1;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
        } else if (lead >= 0x80) {
            return false;
        }
        if (i + length > bytes.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        beyondAscii |= length > 1;
        i += length;
    }
    return beyondAscii;
}

}  // namespace hestrel::gbk
