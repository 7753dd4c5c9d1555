/*
 * Enters a room again on a fresh sheet through the functions that the entry panels use, recording
 * each line's load and slot. A refused element line ends the replay with an error, whereas refused
 * totals only leave their message in the result.
 */
#include "room_replay.h"

#include "core/error.h"

namespace hestrel {

std::string RoomInput::Line::where(size_t position) const {
    return "第 " + std::to_string(lineNumber ? static_cast<size_t>(lineNumber) : position) + " 行";
}

RoomReplay replayRoom(const RoomInput& room, const std::string& storeys) {
    RoomReplay replay;
    RoomLoadSheet& sheet = replay.sheet;
    startRoomSheet(sheet, room.roomType, room.roomNumber, room.indoorTemperature);
    for (size_t i = 0; i < room.lines.size(); ++i) {
        const RoomInput::Line& line = room.lines[i];
        try {
            addElementToSheet(sheet, line.kind, line.kindText, line.fields);
        } catch (const Error& failure) {
            if (isEntryRefusal(failure.kind())) throw failure.within(line.where(i + 1));
            throw;
        }
        // CurSlot still names the slot just written; the next line will move it.
        replay.lineLoads.push_back(sheet.slot(sheet.CurSlot));
        replay.lineSlots.push_back(sheet.CurSlot);
        if (line.kind == kInfiltration) replay.computed = true;
    }
    // The totals wait for the end of the loop, so an element placed after the infiltration line
    // still counts.
    if (!replay.computed) return replay;
    try {
        appendRoomTotals(sheet, roomTotal(sheet), storeys, room.considerStoreys);
    } catch (const Error& failure) {
        if (!isEntryRefusal(failure.kind())) throw;
        replay.totalsError = failure.what();
    }
    return replay;
}

}  // namespace hestrel
