#pragma once

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A workbook's cells as a spreadsheet user reads them, through openpyxl: each cell's formula or
// value, the value the file keeps for a formula, and its note.
struct WorkbookCell {
    char kind = 0;       // 'f' formula, 'n' number, 's' text
    std::string value;   // the formula ("=D5*E5"), the number as Python writes it, or the text
    std::string cached;  // a formula's value as kept in the file
    std::string comment;
};

// Keyed "sheet!A1".
using WorkbookCells = std::map<std::string, WorkbookCell>;

// Several workbooks read at once: Python and openpyxl take longer to start than to read one.
inline std::vector<WorkbookCells> readWorkbooks(const std::vector<std::string>& paths) {
    std::string command = HESTREL_PYTHON " " HESTREL_WORKBOOK_CELLS;
    for (const std::string& path : paths) command += " '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, got);
    }
    if (::pclose(pipe) != 0) throw std::runtime_error("openpyxl could not read " + command);
    std::vector<WorkbookCells> books(paths.size());
    size_t at = 0;
    while (at < output.size()) {
        const size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end - at);
        at = end == std::string::npos ? output.size() : end + 1;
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
