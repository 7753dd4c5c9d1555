#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/gbk.h"

// Any bytes, read as GBK, decode without reading or writing out of bounds; what decodes
// without replacement encodes back to the same bytes; any bytes read as UTF-8 either encode
// or are refused with an Error, never replaced.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = hestrel::gbk::toUtf8(bytes);
    std::u16string units(size, u'\0');
    if (hestrel::gbk::toUtf16(bytes, units.data()) > size) std::abort();
    if (utf8.find("\xEF\xBF\xBD") == std::string::npos && hestrel::gbk::fromUtf8(utf8) != bytes) {
        std::abort();
    }
    try {
        const std::string encoded = hestrel::gbk::fromUtf8(bytes);
        if (hestrel::gbk::toUtf8(encoded) != bytes) std::abort();
    } catch (const hestrel::Error&) {
    }
    return 0;
}
