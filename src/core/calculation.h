#pragma once

#include "core/project_record.h"
#include "core/room_entry.h"
#include "core/text_doc.h"

namespace hestrel {

// Everything the calculator keeps for a run: the project record (JZCS), the room being entered,
// its form and the report. The open report holds one and is the only one to write it; a check or
// a test makes one of its own.
struct Calculation {
    ProjectRecord JZCS;
    RoomLoadSheet sheet;
    TextDoc report;
    RoomEntry entry{JZCS, sheet};
};

}  // namespace hestrel
