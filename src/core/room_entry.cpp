/*
 * Carries a room from its header line to the report, the form's flags letting one command open the
 * next: start, element lines, totals, next room. The sheet functions at the top write lines and
 * slot loads and know nothing of the form; RoomEntry feeds them from it and moves the flags. The
 * project is held by reference, so a change to it reaches the form's inputs only when a method
 * here recomputes them.
 */
#include "room_entry.h"

#include "core/element_line.h"
#include "core/error.h"
#include "core/gbk.h"
#include "core/project_defaults.h"
#include "core/report_format.h"

namespace hestrel {
namespace {

// Both counters start at 1 because slot n lies at index n - 1; with their initial 0, slot() would
// throw.
void resetSlots(RoomLoadSheet& sheet) {
    sheet.SlotLoads.fill(0);
    sheet.CurSlot = 1;
    sheet.NextSlot = 1;
}

}  // namespace

void startRoomSheet(RoomLoadSheet& sheet, std::string_view roomType, std::string_view roomNumber,
                    std::string_view indoorTemperature) {
    const report_format::Texts& text = report_format::texts();
    sheet.SepLine = text.stars;
    sheet.RoomSheet.append(sheet.SepLine);
    sheet.SepLine = text.separator;
    std::string header = text.roomType;
    header.append(roomType).append(text.beforeNumber).append(text.roomNumber).append(roomNumber);
    header.append(text.beforeTemperature).append(text.indoorTemperature).append(indoorTemperature);
    sheet.RoomSheet.append(header);
    sheet.RoomSheet.append(sheet.SepLine);
    // Lines that an abandoned room left on the sheet stay, but its loads must not count here.
    resetSlots(sheet);
}

void addElementToSheet(RoomLoadSheet& sheet, std::optional<int> kind, std::string_view kindText,
                       const std::array<std::string, 6>& fields) {
    const bool infiltration = kind == kInfiltration;
    // A typed kind has no position, and an empty optional differs from both constants, so it
    // counts as ordinary. Such lines fill slots 1 to 27; the 28th is refused.
    const bool ordinary = !infiltration && kind != kFloor && kind != kRoof;
    // The infiltration line must always find its slot below the floor's.
    if (ordinary && sheet.NextSlot >= kInfiltrationReserveSlot) {
        throw Error(ErrorKind::TooManyElements);
    }

    // The infiltration line takes the next free slot without advancing the counter: after three
    // walls it lands in slot 4. Floor and roof replace this choice below.
    sheet.CurSlot = sheet.NextSlot;
    ElementLine line;
    if (infiltration) {
        sheet.RoomLength = fp::narrow(parseFloat(fields[0]));
        sheet.RoomWidth = fp::narrow(parseFloat(fields[1]));
        line = infiltrationLine(kindText, fields);
    } else {
        if (kind == kFloor) {
            sheet.CurSlot = kFloorSlot;
        } else if (kind == kRoof) {
            sheet.CurSlot = kRoofSlot;
        } else {
            ++sheet.NextSlot;
        }
        line = ordinaryLine(kindText, fields);
    }
    sheet.slot(sheet.CurSlot) = line.load;
    sheet.RoomSheet.append(line.text);
}

RoomEntry::RoomEntry(const ProjectRecord& project, RoomLoadSheet& sheet)
    : project_(project), sheet_(sheet) {
    form_.roomType = gbk::fromUtf8("卧室");
    form_.kindText = kindText(kNorthWall);
}

Result<void> RoomEntry::setIndoorTemperature(std::string text) {
    // Stored before the conversion is tried, so a half-typed text such as "-" stays in the form
    // even when an error is returned.
    form_.indoorTemperature = std::move(text);
    try {
        UpdateTemperatureDifference(project_, form_.indoorTemperature, form_.inputs);
    } catch (const Error& failure) {
        if (!isEntryRefusal(failure.kind())) throw;
        return failure;
    }
    return {};
}

void RoomEntry::followProjectTemperatures() {
    try {
        UpdateTemperatureDifference(project_, form_.indoorTemperature, form_.inputs);
    } catch (const Error& failure) {
        // The difference waits for figures it can be made of.
        if (!isEntryRefusal(failure.kind())) throw;
    }
}

std::optional<std::string> RoomEntry::differenceWarning() const {
    return nonPositiveDifference(form_.indoorTemperature, project_.wWenDu);
}

void RoomEntry::followProjectDefaults(const std::optional<ProjectRecord>& before) {
    try {
        if (before) {
            followProject(ProjectDefaults(*before), ProjectDefaults(project_), form_.kindPosition,
                          form_.indoorTemperature, form_.inputs.fields);
        } else {
            ApplyKindDefaults(project_, form_.kindPosition, form_.inputs);
        }
    } catch (const Error& failure) {
        // A default the new project cannot give leaves the field as it was: nothing the user
        // did failed.
        if (!isEntryRefusal(failure.kind())) throw;
    }
    // Runs even after a refused default, since the catch above does not leave the method.
    followProjectTemperatures();
}

void RoomEntry::followProjectChange(const ProjectRecord& before) {
    // Needs project_ to hold the new values already. The defaults are followed while the old
    // indoor temperature is still shown; showing the new one leaves the difference alone, hence
    // the second computation at the end.
    followProjectDefaults(before);
    showIndoorTemperature(project_.nWenDu);
    followProjectTemperatures();
}

void RoomEntry::chooseKind(int position) {
    // An unknown position changes nothing, so a step past the last kind would keep the current
    // one.
    if (position < 0 || position >= kKindCount) return;
    form_.kindPosition = position;
    form_.kindText = kindText(position);
    ApplyKindDefaults(project_, position, form_.inputs);
}

void RoomEntry::typeKind(std::string text) {
    form_.kindPosition.reset();
    form_.kindText = std::move(text);
}

void RoomEntry::StartRoom() {
    if (!form_.canStartRoom) return;
    // Converted only as a check, the value being unused. It comes before the flags and the sheet
    // change, so a refusal leaves both as they were.
    if (const Result<Extended> indoor = convertFloat(form_.indoorTemperature); !indoor) {
        throw indoor.error();
    }
    form_.canStartRoom = false;
    form_.canAddElement = true;
    startRoomSheet(sheet_, form_.roomType, form_.roomNumber, form_.indoorTemperature);
    chooseKind(kNorthWall);
}

void RoomEntry::AddElement() {
    if (!form_.canAddElement) return;
    // Copied first because chooseKind below replaces the position. If adding the line throws, the
    // flags and the chosen kind stay, and the user can correct the field and add again.
    const std::optional<int> kind = form_.kindPosition;
    addElementToSheet(sheet_, kind, form_.kindText, form_.inputs.fields);
    if (kind == kInfiltration) {
        // The room's lines are complete only once the infiltration line is written.
        form_.canAddElement = false;
        form_.canCompute = true;
    } else {
        chooseKind(kind ? *kind + 1 : kNorthWall);
    }
}

void RoomEntry::ComputeRoomTotals() {
    if (!form_.canCompute) return;
    const float total = roomTotal(sheet_);
    // The flags move before the total lines are written: if writing them stops with an error, the
    // room can still go to the report, and a second compute cannot append the lines twice.
    form_.canCompute = false;
    form_.canNextRoom = true;
    appendRoomTotals(sheet_, total, project_.jzCengShu, form_.considerStoreys);
}

// Unlike the other commands it checks no flag, so it works at any stage. The room number stays, as
// the room was not handed to the report.
void RoomEntry::ClearRoom() {
    sheet_.RoomSheet.clear();
    resetSlots(sheet_);
    form_.canStartRoom = true;
    form_.canAddElement = false;
    form_.canCompute = false;
    form_.canNextRoom = false;
    chooseKind(kNorthWall);
}

void RoomEntry::NextRoom(TextDoc& report) {
    if (!form_.canNextRoom) return;
    // The sheet must reach the report before it is cleared, since it holds the room's only text
    // here.
    report.append(sheet_.RoomSheet.text());
    sheet_.RoomSheet.clear();
    resetSlots(sheet_);
    chooseKind(kNorthWall);
    form_.canStartRoom = true;
    form_.canNextRoom = false;
    // Wraps like the 32-bit counter it is instead of overflowing.
    sheet_.RoomNo = static_cast<std::int32_t>(static_cast<std::uint32_t>(sheet_.RoomNo) + 1u);
    // The number comes from the counter, not from the text shown: after a first room typed as
    // "305" the form offers "2".
    form_.roomNumber = std::to_string(sheet_.RoomNo);
}

}  // namespace hestrel
