#pragma once

#include <string>
#include <vector>

// The command-line modes that read a report and write to standard output: no window, no
// display, no Qt.
namespace hestrel::app {

// The summary's CSV, byte for byte as 导出CSV writes it. Returns the exit status: 0, or 2 when
// the file cannot be read (its message on standard error).
int printSummary(const std::string& path);

// The check's findings and the rooms that cannot be checked, one a line. Returns 0 without a
// finding, 1 with findings, 2 when the file cannot be read.
int printCheck(const std::string& path);

// Changes the project of the report at `input` by `settings` ("外墙传热系数=0.45", UTF-8), each
// value set on its own as the settings dialog takes it, enters every room again under the new
// project and writes the report to `output` (never over `input`). Standard output gets what
// changed, the counts, the rooms left as they were and the building's total before and after.
// Returns 0, 1 when rooms were left as they were, 2 when nothing was written (the message on
// standard error).
int recomputeReport(const std::string& input, const std::string& output,
                    const std::vector<std::string>& settings);

// The comparison of two reports room by room, as CSV (UTF-8 with a byte-order mark, CR LF) on
// standard output. Returns 0, or 2 when a report cannot be read.
int printComparison(const std::string& before, const std::string& after);

}  // namespace hestrel::app
