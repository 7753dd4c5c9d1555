#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/room_entry.h"

namespace hestrel {

// A room as the user would enter it again: its header texts, its element lines in the order of
// entry (a kind from the list, or a typed kind text with no position) and the storey switch.
struct RoomInput {
    struct Line {
        std::optional<int> kind;
        std::string kindText;
        std::array<std::string, 6> fields;
        int lineNumber = 0;  // its line in the report it was read from; 0 for a line not read

        // How a message names the line: by its line in the report, or else by its position
        // (counted from 1) among the room's lines.
        std::string where(size_t position) const;
    };
    std::string roomType;
    std::string roomNumber;
    std::string indoorTemperature;
    std::vector<Line> lines;
    bool considerStoreys = true;
};

// What entering the room gives: its sheet as the report receives it, the load and slot of each
// line, and why its totals are missing when computing them failed.
struct RoomReplay {
    RoomLoadSheet sheet;
    std::vector<float> lineLoads;
    std::vector<int> lineSlots;  // the slot each line wrote: a later floor or roof line takes its
                                 // slot from an earlier one
    bool computed = false;       // an infiltration line was written, so the totals were computed
    std::string totalsError;     // the message that stopped the totals, if one did
};

// Enters the room through the room operations on a sheet of its own: start, every line, and
// the totals once the infiltration line is written, as the room panels would. A line that
// does not convert, or one too many, stops it with an Error whose message names the line
// ("第 n 行: ..."); an error of the totals ends them as it ends the compute command, with the
// lines written before it kept.
RoomReplay replayRoom(const RoomInput& room, const std::string& storeys);

}  // namespace hestrel
