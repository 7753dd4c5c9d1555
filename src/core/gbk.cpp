/*
 * Turns GBK into UTF-8 or UTF-16 and back, and measures GBK text in bytes for column layout.
 * Decoding looks a byte pair up directly in the generated table; encoding searches a reversed copy
 * of it, sorted by character and shared by later calls. The converters take one character off the
 * front at a time and move on by the length its decoder reports. Decoding never fails, whereas
 * encoding throws at the first character it cannot place. The column functions go by byte ranges
 * alone and don't consult the table.
 */
#include "gbk.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "core/error.h"
#include "core/gbk_table.h"

namespace hestrel::gbk {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr unsigned kEuroByte = 0x80;

// The character at the front of `gbk` and its byte count, as glibc's GBK reads it: ASCII, the
// euro sign at 0x80, or a lead byte with a trail byte that the table knows. Anything else is
// no character and takes one byte (U+FFFD), so that the next byte is read afresh.
struct Decoded {
    char16_t unit;
    size_t length;
};

// `gbk` must not be empty, since its first byte is read unchecked. The table is one flat array
// with kTrails (191) entries to a lead: 0x82 0x41 is entry 1 * 191 + 1 = 192.
Decoded decodeFront(std::string_view gbk) {
    const auto lead = static_cast<unsigned char>(gbk[0]);
    if (lead < 0x80) return {lead, 1};
    if (lead == kEuroByte) return {kSingleByte0x80, 1};
    if (lead >= kFirstLead && lead < 0xFF && gbk.size() > 1) {
        const auto trail = static_cast<unsigned char>(gbk[1]);
        if (trail >= kFirstTrail && trail < 0xFF) {
            const char16_t unit = kDoubleByte[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
            if (unit != kReplacement) return {unit, 2};
        }
    }
    // Only the lead is consumed, so 0x81 0x30 gives U+FFFD and then an ordinary "0"; taking both
    // bytes would swallow the digit.
    return {kReplacement, 1};
}

// Unicode to GBK: the table turned round, sorted by character, made at first use.
struct Encoding {
    char16_t unit;
    unsigned char lead;
    unsigned char trail;
};

const std::vector<Encoding>& encodings() {
    static const std::vector<Encoding> table = [] {
        std::vector<Encoding> list;
        list.reserve(kLeads * kTrails);
        for (unsigned lead = kFirstLead; lead < 0xFF; ++lead) {
            for (unsigned trail = kFirstTrail; trail < 0xFF; ++trail) {
                const char16_t unit = kDoubleByte[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
                // Pairs that are no character are left out, so U+FFFD itself has no entry and
                // cannot be encoded.
                if (unit != kReplacement) {
                    list.push_back({unit, static_cast<unsigned char>(lead),
                                    static_cast<unsigned char>(trail)});
                }
            }
        }
        // A trail of 0 marks a single-byte character. No pair can be mistaken for it, as trails
        // begin at 0x40.
        list.push_back({kSingleByte0x80, static_cast<unsigned char>(kEuroByte), 0});
        // appendGbk searches by halving, which needs this order.
        std::sort(list.begin(), list.end(),
                  [](const Encoding& a, const Encoding& b) { return a.unit < b.unit; });
        return list;
    }();
    return table;
}

// Appends the GBK bytes of code point `cp`; false when GBK has no such character.
bool appendGbk(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
        return true;
    }
    // The table holds 16-bit units, so a larger code point is refused before the cast below would
    // cut it.
    if (cp > 0xFFFF) return false;
    const auto& table = encodings();
    const auto found = std::lower_bound(
        table.begin(), table.end(), static_cast<char16_t>(cp),
        [](const Encoding& entry, char16_t unit) { return entry.unit < unit; });
    // The search gives the first entry not below `cp`, which may be a neighbour, so equality is
    // checked.
    if (found == table.end() || found->unit != cp) return false;
    out += static_cast<char>(found->lead);
    if (found->trail != 0) out += static_cast<char>(found->trail);
    return true;
}

// The UTF-8 character at the front of `text`: its code point and byte count, or a count of
// 0 where the bytes are no well-formed UTF-8 (an overlong form, a surrogate, a cut sequence).
struct Utf8Char {
    char32_t cp;
    size_t length;
};

Utf8Char utf8Front(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80) return {first, 1};
    size_t length = 0;
    char32_t cp = 0;
    // The smallest code point that needs this many bytes. 0xE0 0x80 0x80 decodes to 0, below
    // 0x800, and is refused as overlong.
    char32_t least = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, cp = first & 0x1F, least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, cp = first & 0x0F, least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, cp = first & 0x07, least = 0x10000;
    } else {
        return {first, 0};
    }
    if (length > text.size()) return {first, 0};
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {first, 0};
        // Each following byte adds six bits: 0xE2 0x82 0xAC goes from 0x2 to 0x82 to 0x20AC, the
        // euro sign.
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {first, 0};
    return {cp, length};
}

// Three bytes are enough, because the callers pass a 16-bit unit from the decoder.
void appendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string fromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Char next = utf8Front(utf8);
        // Malformed bytes stop here as well, with the first byte's value as the code: 0xFF is
        // reported as "U+00FF".
        if (next.length == 0 || !appendGbk(next.cp, out)) {
            char code[32];
            std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(next.cp));
            throw Error(ErrorKind::NotGbk, code);
        }
        utf8.remove_prefix(next.length);
    }
    return out;
}

std::string toUtf8(std::string_view gbkText) {
    std::string out;
    // A pair becomes at most three UTF-8 bytes, hence the factor. It is only an estimate: a lone
    // byte such as 0x80 also takes three, and the string then grows.
    out.reserve(gbkText.size() * 3 / 2);
    while (!gbkText.empty()) {
        const Decoded next = decodeFront(gbkText);
        appendUtf8(next.unit, out);
        gbkText.remove_prefix(next.length);
    }
    return out;
}

// No terminating zero is written; the caller goes by the returned count.
size_t toUtf16(std::string_view gbkText, char16_t* out) {
    char16_t* next = out;
    while (!gbkText.empty()) {
        const Decoded front = decodeFront(gbkText);
        *next++ = front.unit;
        gbkText.remove_prefix(front.length);
    }
    return static_cast<size_t>(next - out);
}

size_t characterLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Ranges alone decide here, so a pair the table doesn't know still takes two columns, though
    // decodeFront would consume one byte of it.
    const bool lead = byte(at) >= 0x81 && byte(at) <= 0xFE;
    const bool trail = at + 1 < text.size() && byte(at + 1) >= 0x40 && byte(at + 1) <= 0xFE &&
                       byte(at + 1) != 0x7F;
    return lead && trail ? 2 : 1;
}

size_t characterStart(std::string_view line, size_t at) {
    size_t start = 0;
    while (start < at) {
        const size_t next = start + characterLength(line, start);
        // Byte `at` lies inside this character, so the walk stays at its start. With a pair at
        // bytes 0 and 1, `at` 1 gives 0 and `at` 2 gives 2.
        if (next > at) break;
        start = next;
    }
    return start;
}

size_t fittingLength(std::string_view rest, size_t columns) {
    if (rest.size() <= columns) return rest.size();
    size_t length = characterLength(rest, 0);
    // Grows by whole characters while the next still fits. One letter and two pairs (5 bytes) in 4
    // columns go from 1 to 3 and stop, as 5 is too wide.
    for (size_t next; (next = length + characterLength(rest, length)) <= columns;) length = next;
    return length;
}

char16_t unicodeOf(std::string_view character) {
    return decodeFront(character).unit;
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
        // A sequence cut off by the end counts as not UTF-8, so a caller that passes only the
        // front of a file must not split a character.
        if (i + length > bytes.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        // Plain ASCII reads the same in both encodings and proves nothing; one longer sequence is
        // needed for a yes.
        beyondAscii |= length > 1;
        i += length;
    }
    return beyondAscii;
}

}  // namespace hestrel::gbk
