#pragma once

#include <string>

// The command-line modes that read a report and write to standard output: no window, no
// display, no Qt.
namespace hestrel::app {

// The summary's CSV, byte for byte as 导出CSV writes it. Returns the exit status: 0, or 2 when
// the file cannot be read (its message on standard error).
int printSummary(const std::string& path);

// The check's findings and the rooms that cannot be checked, one a line. Returns 0 without a
// finding, 1 with findings, 2 when the file cannot be read.
int printCheck(const std::string& path);

}  // namespace hestrel::app
