#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/text_doc.h"
#include "report/report_check.h"
#include "report/report_rooms.h"
#include "report/summary.h"

// Any bytes, loaded as Open loads a file, read as a header and room blocks that give the text
// back byte for byte; the summary, its CSV and the check run over whatever they read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hestrel::TextDoc report;
    report.load(std::string(reinterpret_cast<const char*>(data), size));
    const std::string& text = report.text();
    const hestrel::ReportReading reading = hestrel::readReport(text);
    std::string joined = text.substr(0, reading.index.headerEnd);
    for (const hestrel::RoomBlock& block : reading.index.blocks) joined += block.bytes(text);
    if (joined != text) std::abort();
    const std::vector<hestrel::RoomSummary> rooms = hestrel::summarizeReport(reading);
    hestrel::summaryCsv(rooms, hestrel::sumBuilding(rooms));
    for (const auto& finding : hestrel::checkReport(reading).findings)
        hestrel::findingText(finding);
    return 0;
}
