#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project_record.h"
#include "room_entry.h"
#include "text_doc.h"

namespace hestrel {

// Empties the report and writes the project's 23-line header (more when the description has
// several lines). Converts nothing and cannot fail.
void WriteProjectHeader(TextDoc& report, const ProjectRecord& project, RoomLoadSheet& sheet);

// Reads a reopened report's header back into the project, and sets the room number (and its
// field) to one more than the number of room header lines. A factor that is not a number stops
// the reading there: what was read before keeps its new value, the rest and the room number
// keep theirs.
// The project value that a header line prints, by the line's label (UTF-8, without its colon,
// "外墙传热系数"): one of the text fields, or one of the orientation factors. Neither for any
// other text.
struct HeaderValue {
    std::string ProjectRecord::*text = nullptr;
    float ProjectRecord::*factor = nullptr;
};
HeaderValue headerValue(std::string_view label);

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

void ReadProjectHeader(std::string_view report, ProjectRecord& project, RoomLoadSheet& sheet,
                       RoomEntry& entry);

// Why the bytes before a report's first room are not a project header as the program writes
// it, in UTF-8, or nothing when they are: the description's lines, then a separator, the value
// lines with their labels and units in order with separators between the groups, and the four
// orientation additions as numbers. `headerLines` receives the number of the header's lines
// (the lines after them and before the first room belong to nothing).
std::optional<std::string> headerProblem(std::string_view header, int* headerLines = nullptr);

}  // namespace hestrel
