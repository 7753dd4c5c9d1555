/*
 * Runs the command-line modes that turn a report into text on standard output or into a new file,
 * and gives the exit status for the outcome. The work of a mode runs inside orRefuse, so an Error
 * thrown at any depth becomes one message on standard error and status 2. Modes that print finish
 * through finishStandardOutput, because a failed write may show only when the buffer is flushed.
 * Status 1 is left for a verdict: a check that is not clean, or a recomputation that is not
 * complete. holdClosedStandardStreams has to run before the program opens any file.
 */
#include "report_commands.h"

#include <cerrno>
#include <cstdio>

#include "core/error.h"
#include "report/platform.h"
#include "report/project_change.h"
#include "report/report_check.h"
#include "report/report_compare.h"
#include "report/report_file.h"
#include "report/report_header.h"
#include "report/report_rooms.h"
#include "report/report_workbook.h"
#include "report/summary.h"

namespace hestrel::app {

// The flush brings out a failure that buffered writes have not met yet, and ferror one that an
// earlier write left on the stream. A failure replaces the status passed in, so a verdict of 0 or
// 1 becomes 2.
int finishStandardOutput(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    // Read at once, since later library calls may change errno.
    const int error = errno;
    // Held by holdClosedStandardStreams, or opened for reading only; a pipe whose reader has
    // gone (EPIPE) is as full as a full disk.
    return refused(error == EBADF
                       ? Error(ErrorKind::OutputClosed)
                       : Error(ErrorKind::OutputFailed, {}, platform::streamWriteReason(error)));
}

// A kind not listed falls to the default: its message is shown without the help text. A new
// command-line mistake therefore has to be added here.
bool isUsageMistake(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::RepeatedMode:
        case ErrorKind::ModesTogether:
        case ErrorKind::SetWithoutRecompute:
        case ErrorKind::SetNeeded:
        case ErrorKind::OneReportOnly:
        case ErrorKind::ReportNeeded:
        case ErrorKind::ReportAndPdfNeeded:
        case ErrorKind::ReportAndOutputNeeded:
        case ErrorKind::ReportAndWorkbookNeeded:
        case ErrorKind::TwoReportsNeeded:
        case ErrorKind::TwoReportsAndWorkbookNeeded:
        case ErrorKind::CommandLineRefused:
        case ErrorKind::CommandLineInvalid:
            return true;
        default:
            return false;
    }
}

// recomputeReport compares with a literal 2 to decide whether its file is kept, so a changed value
// here has to be changed there too.
int exitStatus(ErrorKind kind) {
    constexpr int kUsageMistake = 2;
    constexpr int kNothingWritten = 2;
    return isUsageMistake(kind) ? kUsageMistake : kNothingWritten;
}

int refused(const Error& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return exitStatus(failure.kind());
}

void holdClosedStandardStreams() {
    platform::prepareStandardStreams();
}

namespace {

// A mode that writes a file or reads two reports: an Error ends it with its kind's status and
// its message on standard error.
template <typename Work>
int orRefuse(Work&& work) {
    // Catches only Error; any other exception passes on to the caller.
    try {
        return work();
    } catch (const Error& failure) {
        return refused(failure);
    }
}

// The report named on the command line put to `use`, or its refusal.
template <typename Use>
int withReport(const std::string& path, Use&& use) {
    // The report is read before `use` prints anything, so an unreadable file leaves standard
    // output empty. The flush comes last and can still overrule the verdict of `use`.
    return orRefuse([&] { return finishStandardOutput(use(readNamedReport(path))); });
}

// The count fwrite returns is not looked at: a failure stays on the stream, where
// finishStandardOutput finds it.
void printText(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

int printSummary(const std::string& path) {
    return withReport(path, [](const std::string& text) {
        const std::vector<RoomSummary> rooms = summarizeReport(readReport(text));
        const std::string csv = summaryCsv(rooms, sumBuilding(rooms));
        std::fwrite(csv.data(), 1, csv.size(), stdout);
        return 0;
    });
}

int printCheck(const std::string& path) {
    return withReport(path, [](const std::string& text) {
        const ReportCheck check = checkReport(readReport(text));
        for (const CheckFinding& finding : check.findings) {
            std::printf("%s\n", findingText(finding).c_str());
        }
        for (const UncheckedRoom& room : check.unchecked) {
            std::printf("%s\n", uncheckedText(room).c_str());
        }
        for (const EmptyLines& lines : check.emptyLines) {
            std::printf("%s\n", emptyLinesText(lines).c_str());
        }
        std::printf("%s\n", checkCountsText(check).c_str());
        // This verdict becomes the exit status only if the findings above reach standard output.
        return check.clean() ? 0 : 1;
    });
}

int recomputeReport(const std::string& input, const std::string& output,
                    const std::vector<std::string>& settings) {
    return orRefuse([&] {
        // Comes before any reading or writing, so that the input cannot be replaced by its own
        // result.
        refuseOutputOverInput(input, output);
        const std::string report = readNamedReport(input);
        // Only the text up to headerEnd is parsed, starting from a default project; the rooms are
        // left to changeProject.
        ProjectRecord project =
            ReadProjectHeader(std::string_view(report).substr(0, headerEnd(report)),
                              ProjectRecord{})
                .project;
        // Has to come before changeProject, which enters the rooms under the project as the
        // settings leave it.
        const std::vector<std::string> notes = setProjectValues(project, settings);
        const ProjectChange change = changeProject(report, project);
        // The new report is put in place last, once the listing has reached standard output:
        // a run that ends with status 2 has written nothing.
        PendingFile written(output, change.report);
        printText(changeListing(change, notes));
        const int status = finishStandardOutput(change.complete() ? 0 : 1);
        // Status 1 commits as well: with rooms left as they were and a listing that printed, the
        // new report is still put in place. If the flush fails, status is 2 and `written` goes out
        // of scope uncommitted.
        if (status != 2) written.commit();
        return status;
    });
}

int printComparison(const std::string& before, const std::string& after) {
    return orRefuse([&] {
        // Both reports are read before anything is printed, so a failure in the second leaves no
        // half comparison behind.
        const std::vector<RoomSummary> older = summarizeReport(readReport(readNamedReport(before)));
        const std::vector<RoomSummary> newer = summarizeReport(readReport(readNamedReport(after)));
        printText(comparisonCsv(compareReports(older, newer)));
        return finishStandardOutput(0);
    });
}

// Expects one or two inputs: any count but one is taken as a pair, older report first. Nothing
// goes to standard output, hence no finishStandardOutput.
int writeWorkbook(const std::vector<std::string>& inputs, const std::string& output) {
    return orRefuse([&] {
        for (const std::string& input : inputs) refuseOutputOverInput(input, output);
        if (inputs.size() == 1) {
            writeReportWorkbook(output, readNamedReport(inputs[0]));
            return 0;
        }
        const std::vector<RoomSummary> older =
            summarizeReport(readReport(readNamedReport(inputs[0])));
        const std::vector<RoomSummary> newer =
            summarizeReport(readReport(readNamedReport(inputs[1])));
        writeComparisonWorkbook(output, compareReports(older, newer), inputs[0], inputs[1]);
        return 0;
    });
}

}  // namespace hestrel::app
