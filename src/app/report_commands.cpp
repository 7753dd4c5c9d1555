#include "report_commands.h"

#include <cstdio>

#include "error.h"
#include "project_change.h"
#include "report_check.h"
#include "report_compare.h"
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

// A mode's work: an Error ends it with status 2 and its message on standard error.
template <typename Work>
int orFail(Work&& work) {
    try {
        return work();
    } catch (const Error& failure) {
        std::fprintf(stderr, "%s\n", withFullStop(failure.what()).c_str());
        return 2;
    }
}

// Whether standard output took the whole text.
bool printOut(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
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

int recomputeReport(const std::string& input, const std::string& output,
                    const std::vector<std::string>& settings) {
    return orFail([&] {
        refuseOutputOverInput(input, output);
        const std::string report = readComparedReport(input);
        ProjectRecord project =
            readHeaderValues(std::string_view(report).substr(0, headerEnd(report)), nullptr);
        for (const std::string& setting : settings) {
            const size_t equals = setting.find('=');
            if (equals == std::string::npos) throw Error("--set 需要 KEY=VALUE: " + setting);
            setProjectValue(project, std::string_view(setting).substr(0, equals),
                            std::string_view(setting).substr(equals + 1));
        }
        const ProjectChange change = changeProject(report, project);
        writeReportFile(output, change.report);
        if (!printOut(changeListing(change))) return 2;
        return change.notRecomputed.empty() ? 0 : 1;
    });
}

int printComparison(const std::string& before, const std::string& after) {
    return orFail([&] {
        const std::vector<RoomSummary> older =
            summarizeReport(readReport(readComparedReport(before)));
        const std::vector<RoomSummary> newer =
            summarizeReport(readReport(readComparedReport(after)));
        return printOut(comparisonCsv(compareReports(older, newer))) ? 0 : 2;
    });
}

}  // namespace hestrel::app
