#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/room_replay.h"
#include "report/report_rooms.h"

// The arithmetic check of a report: every element line computed again from its inputs, every
// room's totals computed again from its lines, each through the room operations themselves.
namespace hestrel {

// A printed figure that its inputs do not give.
struct CheckFinding {
    size_t block = 0;  // the room's block, by position in the report
    int lineNumber = 0;
    std::string_view line;  // GBK, as printed
    std::string printed;    // UTF-8
    std::string computed;   // UTF-8; the error message when the inputs give none
};

// A room whose printed text cannot say whether its figures are right, and why; or lines that
// belong to no room (no number, no type), from `lineNumber` to `lastLine`.
struct UncheckedRoom {
    size_t block = 0;
    int lineNumber = 0;      // the line the reason is about
    int lastLine = 0;        // lines of no room: the last of them
    std::string roomNumber;  // GBK
    std::string roomType;    // GBK
    std::string reason;      // UTF-8
};

struct RoomCheck {
    std::vector<CheckFinding> findings;
    std::optional<UncheckedRoom> unchecked;
    // How the room was entered, when entering it so again gives every printed figure: a floor or
    // roof may have been chosen from the list or typed, and the storey switch is read from the
    // total lines.
    std::optional<RoomInput> input;
    // The room sheet that entering it so gives, with it; the slot each line wrote, and the floor
    // and roof slots at the end. Where no way of entering it gives every printed figure, the
    // slots and the floor and roof are those of the first way tried (the list entries, the
    // storey switch on), so that its lines' places are known all the same.
    std::string sheet;
    std::vector<int> lineSlots;
    float floorLoad = 0;
    float roofLoad = 0;
};

// The ways a room may have been entered, the list entries first: each 地板 or 屋顶 line chosen
// (slot 29 or 30) or typed (an ordinary slot), with the storey switch as its total lines show.
// Empty when its lines allow too many readings to try.
std::vector<RoomInput> possibleInputs(const RoomReading& room);

RoomCheck checkRoom(const RoomReading& room, const std::string& storeys);

struct ReportCheck {
    std::string headerProblem;  // UTF-8; why the project header does not read, if it does not
    std::vector<CheckFinding> findings;
    // Rooms that cannot be checked, and each run of lines that belong to no room.
    std::vector<UncheckedRoom> unchecked;
    std::vector<EmptyLines> emptyLines;
    size_t checkedRooms = 0;

    size_t emptyLineCount() const;

    // Every room checked and every figure as its inputs give it: only then is a report clean.
    bool clean() const { return headerProblem.empty() && findings.empty() && unchecked.empty(); }
};
ReportCheck checkReport(const ReportReading& report);

// The check's last line: "已校核 58 个房间,2 个无法校核,3 处不符", and ",12 个空行" when there
// are empty lines (UTF-8).
std::string checkCountsText(const ReportCheck& check);

// One line of the check's list, for the command line and the window: "第 n 行: ..." (UTF-8).
std::string findingText(const CheckFinding& finding);
std::string uncheckedText(const UncheckedRoom& room);

}  // namespace hestrel
