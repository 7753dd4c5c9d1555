#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/project_fields.h"
#include "core/project_record.h"
#include "core/room_entry.h"
#include "core/text_doc.h"

namespace hestrel {

// Empties the report and writes the project's 23-line header (more when the description has
// several lines). Converts nothing and cannot fail.
void WriteProjectHeader(TextDoc& report, const ProjectRecord& project, RoomLoadSheet& sheet);

// A line of the project header as it prints: its field, its label without the colon (工程信息
// for the description), its value and its unit (UTF-8), in the header's order.
struct HeaderEntry {
    const ProjectField* field;
    std::string label;
    std::string value;
    std::string unit;
};
std::vector<HeaderEntry> headerEntries(const ProjectRecord& project);

// A header line that another project writes otherwise: its label without the colon (工程信息 for
// the description) and its value before and after, as the header prints them (UTF-8).
struct HeaderChange {
    std::string label;
    std::string before;
    std::string after;
};
std::vector<HeaderChange> headerChanges(const ProjectRecord& before, const ProjectRecord& after);

// What reading a reopened report's header gives: the project as the header restores it, and the
// number of the next room (one more than the number of room header lines). A factor that is not
// a number stops the reading there: the fields read before it hold their new values, the rest
// the values they had before (`before`), and the room number is not counted.
struct HeaderReading {
    ProjectRecord project;
    std::int32_t nextRoom = 1;
    std::optional<Error> stopped;  // the factor's conversion error, when one stopped it
};
HeaderReading ReadProjectHeader(std::string_view report, const ProjectRecord& before);

// A text of several lines shown on one (UTF-8): each run of spaces, tabs and line ends made one
// space, none at either end.
std::string oneLine(std::string_view text);

// Why the header that `project` writes could not be opened again as this very project, or
// nothing when it can: written, cut at its first line of 60 "*", checked and read back as Open
// reads a report, it must write the same bytes again. Every writer of a header asks first and
// writes nothing when refused (UTF-8, naming the value and why).
std::optional<std::string> headerRefusal(const ProjectRecord& project);

// Why a number parameter's new value cannot be taken, naming the parameter: the number
// conversion refuses it, it holds a character the settings dialog would not let one type, or it
// is a storey count that gives rooms no totals (only "1", "2" and numbers above 2 give them).
// Nothing when it can, and for the description and the additions.
std::optional<std::string> parameterProblem(const ProjectField& field, std::string_view text);
// A change of the project as the 参数 command takes it: each text value it changes must stand,
// and the new header must open as written.
std::optional<std::string> projectChangeProblem(const ProjectRecord& before,
                                                const ProjectRecord& after);

// Why the bytes before a report's first room are not a project header as the program writes
// it, in UTF-8, or nothing when they are: the description's lines, then a separator, the value
// lines with their labels and units in order with separators between the groups, and the four
// orientation additions as numbers. `headerLines` receives the number of the header's lines
// (the lines after them and before the first room belong to nothing).
std::optional<std::string> headerProblem(std::string_view header, int* headerLines = nullptr);

// Why a file's first bytes (any number of them, cut anywhere) already show that it is no
// report, in UTF-8, or nothing when they may begin one. A report begins with the project's
// description, any text a user typed in GBK: a NUL byte anywhere, or on the first line a control
// character other than tab or a byte that is no part of a GBK character, tells a binary or
// another encoding; a first line of stars is a room's, the header is missing.
std::optional<std::string> beginningProblem(std::string_view beginning);
// Why a UTF-8 copy of a report is refused.
inline constexpr std::string_view kUtf8CopyReason = "文件是 UTF-8 编码,计算书应为 GBK 编码";

}  // namespace hestrel
