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

// A line of the project header as it prints: its label without the colon (工程信息 for the
// description), its value and its unit (UTF-8), in the header's order.
struct HeaderEntry {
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

// Whether the header that `project` writes opens again as this very project: written, cut at
// its first line of 60 "*", checked and read back as Open reads a report, it must write the same
// bytes again. Every writer of a header asks first and writes nothing when refused
// (DescriptionLikeSeparator, or HeaderNotReopened naming the value and why).
Result<void> checkHeaderReopens(const ProjectRecord& project);

// Whether a number parameter's new value can be taken: refused, naming the parameter, when the
// number conversion refuses it, it holds a character the settings dialog would not let one type
// (ParameterCharacters), or it is a storey count that gives rooms no totals (only "1", "2" and
// numbers above 2 give them: StoreysWithoutTotals). The description and the additions pass.
Result<void> checkParameter(const ProjectField& field, std::string_view text);
// A change of the project as the 参数 command takes it: each text value it changes must stand,
// and the new header must open as written.
Result<void> checkProjectChange(const ProjectRecord& before, const ProjectRecord& after);

// The number of the header's lines when the bytes before a report's first room are a project
// header as the program writes it (the lines after them and before the first room belong to
// nothing): the description's lines, then a separator, the value lines with their labels and
// units in order with separators between the groups, and the four orientation additions as
// numbers. Otherwise why not, naming the line.
Result<int> checkHeader(std::string_view header);

// Whether a file's first bytes (any number of them, cut anywhere) may begin a report, or
// already show that it is none. A report begins with the project's description, any text a user
// typed in GBK: a NUL byte anywhere, or on the first line a control character other than tab or
// a byte that is no part of a GBK character, tells a binary or another encoding (Utf8Copy where
// that is UTF-8); a first line of stars is a room's, the header is missing.
Result<void> checkBeginning(std::string_view beginning);

}  // namespace hestrel
