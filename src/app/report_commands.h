#pragma once

#include <string>
#include <vector>

#include "core/error.h"

// The command-line modes that read a report and write to standard output: no window, no
// display, no Qt.
namespace hestrel::app {

// The summary's CSV, byte for byte as 导出CSV writes it. Returns the exit status: 0, or 2 when
// the file is no report or cannot be read, or standard output cannot take the CSV (the message
// on standard error).
int printSummary(const std::string& path);

// The check's findings, the rooms that cannot be checked, each run of lines that belong to no
// room and each run of empty lines, one a line, and last the counts. Returns 0 when every room
// was checked and every figure agrees (empty lines change no figure), 1 otherwise, 2 as
// printSummary.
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

// --xlsx: the workbook of the report at `inputs[0]`, or with two inputs their comparison, written
// to `output` (never over an input). Returns 0, or 2 when nothing was written (the message on
// standard error).
int writeWorkbook(const std::vector<std::string>& inputs, const std::string& output);

// Standard output flushed: `status`, or 2 with the reason on standard error when it could not
// take everything (a full disk, a closed standard output).
int finishStandardOutput(int status);

// Whether an error is a mistake in the command line itself, after which the usage is shown.
bool isUsageMistake(ErrorKind kind);
// The status a run ends with when an error of this kind stops it: 2 for a mistake in the
// command line, as command-line programs answer one, and 2 for any refusal of a mode, which has
// then written nothing (as --help says; a mode's 1 is a verdict, never an error's).
int exitStatus(ErrorKind kind);
// Writes the error's message on standard error and gives its status.
int refused(const Error& failure);

// A standard stream that the run was started without (`>&-`) is taken by /dev/null open for
// reading, so that no file the run opens gets its number and what is printed fails there
// (a closed standard output is then refused by finishStandardOutput) instead of going into
// that file.
void holdClosedStandardStreams();

}  // namespace hestrel::app
