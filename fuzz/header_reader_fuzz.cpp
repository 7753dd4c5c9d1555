#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text_doc.h"
#include "report/report_header.h"

// Any bytes, loaded as Open loads a file, must read as a header or stop at a factor.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hestrel::TextDoc report;
    report.load(std::string(reinterpret_cast<const char*>(data), size));
    hestrel::ReadProjectHeader(report.text(), hestrel::ProjectRecord{});
    return 0;
}
