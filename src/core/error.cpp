#include "error.h"

namespace hestrel {

std::string withFullStop(std::string_view message) {
    std::string text(message);
    // The last byte decides for every character: a UTF-8 continuation byte is never below 0x80.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace hestrel
