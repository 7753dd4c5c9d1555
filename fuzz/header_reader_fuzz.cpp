#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/error.h"
#include "core/text_doc.h"
#include "report/report_header.h"

// Any bytes, loaded as Open loads a file, must read as a header or stop with an Error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hestrel::TextDoc report;
    report.load(std::string(reinterpret_cast<const char*>(data), size));
    hestrel::ProjectRecord project;
    hestrel::RoomLoadSheet sheet;
    hestrel::RoomEntry entry(project, sheet);
    try {
        hestrel::ReadProjectHeader(report.text(), project, sheet, entry);
    } catch (const hestrel::Error&) {
    }
    return 0;
}
