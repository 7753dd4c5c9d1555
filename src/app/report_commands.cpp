#include "report_commands.h"

#include <cstdio>

#include "error.h"
#include "report_check.h"
#include "report_file.h"
#include "report_rooms.h"
#include "summary.h"
#include "text_doc.h"

namespace hestrel::app {
namespace {

// The report as Open holds it, or the message Open shows.
template <typename Use>
int withReport(const std::string& path, Use&& use) {
    TextDoc report;
    try {
        report.load(readReportFile(path));
    } catch (const Error& failure) {
        std::fprintf(stderr, "%s\n", withFullStop(failure.what()).c_str());
        return 2;
    }
    return use(readReport(report.text()));
}

}  // namespace

int printSummary(const std::string& path) {
    return withReport(path, [](const ReportReading& reading) {
        const std::vector<RoomSummary> rooms = summarizeReport(reading);
        const std::string csv = summaryCsv(rooms, sumBuilding(rooms));
        std::fwrite(csv.data(), 1, csv.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    });
}

int printCheck(const std::string& path) {
    return withReport(path, [](const ReportReading& reading) {
        const ReportCheck check = checkReport(reading);
        for (const CheckFinding& finding : check.findings) {
            std::printf("%s\n", findingText(finding).c_str());
        }
        for (const UncheckedRoom& room : check.unchecked) {
            std::printf("%s\n", uncheckedText(room).c_str());
        }
        return check.findings.empty() ? 0 : 1;
    });
}

}  // namespace hestrel::app
