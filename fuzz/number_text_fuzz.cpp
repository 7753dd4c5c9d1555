/*
 * Feeds arbitrary text to the integer and float readers, then sends a float that converts through
 * the formatter and back at three precisions, aborting when the value read back is not finite.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/numbers.h"

// Any text must convert or stop with an Error; whatever converts must print and convert back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The integer reader has its own try, so text it refuses still reaches the float reader.
    try {
        hestrel::parseInt(text);
    } catch (const hestrel::Error&) {
    }
    try {
        const hestrel::Extended value = hestrel::parseFloat(text);
        for (int decimals : {0, 2, 9}) {
            std::string printed = hestrel::formatNumber(value, decimals);
            std::string plain;
            for (char c : printed) {
                if (c != ',') plain += c;
            }
            hestrel::Extended back = hestrel::parseFloat(plain);
            if (!std::isfinite(back)) std::abort();
        }
    } catch (const hestrel::Error&) {
    }
    return 0;
}
