#pragma once

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A workbook's cells as a spreadsheet user reads them, through openpyxl: each cell's formula or
// value, the value the file keeps for a formula, and its note; the defined names ("#names!外墙
// 传热系数") and each sheet's page setup ("#print!计算书") as cells too.
struct WorkbookCell {
    char kind = 0;       // 'f' formula, 'n' number, 's' text
    std::string value;   // the formula ("=D5*E5"), the number as Python writes it, or the text
    std::string cached;  // a formula's value as kept in the file
    std::string comment;
};

// Keyed "sheet!A1".
using WorkbookCells = std::map<std::string, WorkbookCell>;

// Why the workbooks cannot be read back in this build, or nothing. A Windows program under wine
// cannot start the build machine's Python: there the workbooks' bytes are compared with the
// Linux build's instead.
inline const char* workbookReaderMissing() {
    return HESTREL_PYTHON[0] == '\0'
               ? "wine cannot start the build machine's python3 (openpyxl) from a Windows program"
               : nullptr;
}

// The output of a command, whose exit status must be 0.
inline std::string commandOutput(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, got);
    }
    if (::pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
    return output;
}

inline std::vector<std::string> outputLines(const std::string& output) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < output.size();) {
        const size_t end = output.find('\n', at);
        lines.push_back(output.substr(at, end - at));
        at = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

// Several workbooks read at once: Python and openpyxl take longer to start than to read one.
inline std::vector<WorkbookCells> readWorkbooks(const std::vector<std::string>& paths) {
    std::string command = HESTREL_PYTHON " " HESTREL_WORKBOOK_CELLS;
    for (const std::string& path : paths) command += " '" + path + "'";
    std::vector<WorkbookCells> books(paths.size());
    for (const std::string& line : outputLines(commandOutput(command))) {
        std::vector<std::string> fields;
        for (size_t from = 0;;) {
            const size_t tab = line.find('\t', from);
            fields.push_back(line.substr(from, tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (fields.size() != 7) throw std::runtime_error("unexpected line: " + line);
        books.at(std::stoul(fields[0]))[fields[1] + "!" + fields[2]] = {fields[3][0], fields[4],
                                                                        fields[5], fields[6]};
    }
    return books;
}

inline WorkbookCells readWorkbook(const std::string& path) {
    return readWorkbooks({path}).front();
}

// The workbooks, each with its edits ("工程参数!B13=0.45;计算书!E7=2.4", made by openpyxl), as
// LibreOffice recalculates them on opening; the copies are made in `folder`.
inline std::vector<WorkbookCells> recalculatedWorkbooks(
    const std::string& folder, const std::vector<std::pair<std::string, std::string>>& books) {
    std::string command =
        HESTREL_PYTHON " " HESTREL_WORKBOOK_RECALC " '" HESTREL_SOFFICE "' '" + folder + "'";
    for (const auto& [path, edits] : books) command += " '" + path + ":" + edits + "'";
    return readWorkbooks(outputLines(commandOutput(command)));
}
