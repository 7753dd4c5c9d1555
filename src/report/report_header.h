#pragma once

#include <string_view>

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
void ReadProjectHeader(std::string_view report, ProjectRecord& project, RoomLoadSheet& sheet,
                       RoomEntry& entry);

}  // namespace hestrel
