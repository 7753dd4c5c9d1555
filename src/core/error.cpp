#include "error.h"

#include <cstdio>

#include "gbk.h"

namespace hestrel {

std::string shownText(std::string_view gbkText) {
    constexpr size_t kShownCharacters = 60;
    // A character takes at most two bytes, so what lies further on is never shown; a longer text
    // still has a 61st character to stand for.
    const std::string text = gbk::toUtf8(gbkText.substr(0, 2 * kShownCharacters + 2));
    std::string shown;
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++characters) {
        if (characters == kShownCharacters) return shown + "…";
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead < 0x20 || lead == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", lead);
            shown += code;
        } else {
            shown.append(text, at, length);
        }
        at += length;
    }
    return shown;
}

std::string withFullStop(std::string_view message) {
    std::string text(message);
    // The last byte decides for every character: a UTF-8 continuation byte is never below 0x80.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace hestrel
