#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/element_kinds.h"
#include "core/numbers.h"
#include "core/project_record.h"
#include "core/report_format.h"
#include "core/text_doc.h"

namespace hestrel {

inline constexpr int kSlotCount = 30;
inline constexpr int kFloorSlot = 29;
inline constexpr int kRoofSlot = 30;
// Slots 1 to 28 take the ordinary lines and the infiltration line; the last of them is kept for
// the infiltration line.
inline constexpr int kInfiltrationReserveSlot = 28;

// The room being entered: its sheet of lines, the load of each element line by slot, and the
// counters that choose the slot. One for the whole run.
struct RoomLoadSheet {
    TextDoc RoomSheet;
    std::array<float, kSlotCount> SlotLoads{};  // slot n at index n - 1
    std::int32_t CurSlot = 0;
    std::int32_t NextSlot = 0;
    std::int32_t RoomNo = 1;
    float RoomLength = 0;  // from the infiltration line, for the heat index
    float RoomWidth = 0;
    std::string SepLine;

    float& slot(int number) { return SlotLoads.at(static_cast<size_t>(number - 1)); }
    float slot(int number) const { return SlotLoads.at(static_cast<size_t>(number - 1)); }
};

// The room operations on the sheet alone, without the form: the room panels reach them through
// RoomEntry, and a printed room is entered again through them to check or to correct it.
// Each stops with an Error at the step where a text does not convert, keeping what it did before.

// The room's opening lines: the line of "*", the room header line and a line of "-"; the slot
// counters start again.
void startRoomSheet(RoomLoadSheet& sheet, std::string_view roomType, std::string_view roomNumber,
                    std::string_view indoorTemperature);
// One element line into its slot and onto the sheet: floor and roof into their own slots, the
// rest into the next ordinary one; the infiltration line also records the room's length and
// width for the heat index.
void addElementToSheet(RoomLoadSheet& sheet, std::optional<int> kind, std::string_view kindText,
                       const std::array<std::string, 6>& fields);
// The room's total: the 30 slots summed as floats in slot order.
float roomTotal(const RoomLoadSheet& sheet);
// One total line of a storey position: the room's total, less the roof, less the floor, times the
// factor of the bottom (1.1) or top storey (0.9).
struct StoreyTotal {
    report_format::TotalLabel label;
    bool lessRoof = false;
    bool lessFloor = false;
    Extended factor = 1;
};
// The total lines that the storey count, the storey switch and the floor and roof slots call for,
// in the order they are written; none for a count that falls under no case. Throws when the
// count is needed as a number and is none.
std::vector<StoreyTotal> storeyTotals(const std::string& storeys, bool considerStoreys,
                                      float floorLoad, float roofLoad);
// A storey's load from the room's total and its floor and roof slots, step by step as written.
Extended storeyLoad(const StoreyTotal& line, Extended total, Extended floorLoad, Extended roofLoad);
// The separator and the total lines by storey position, each line appended as soon as it is made.
void appendRoomTotals(RoomLoadSheet& sheet, float total, const std::string& storeys,
                      bool considerStoreys);

// What the room entry panels show: the room header texts, the element kind and its six inputs,
// the storey switch and which commands are available. The window mirrors it and sends the
// user's edits here.
struct RoomForm {
    std::string roomType;
    std::string roomNumber{"1"};
    std::string indoorTemperature{"18"};
    std::optional<int> kindPosition{kNorthWall};  // none when the user typed the kind
    std::string kindText;
    ElementInputs inputs;
    bool considerStoreys = true;
    bool canStartRoom = false;
    bool canAddElement = false;
    bool canCompute = false;
    bool canNextRoom = false;
    bool operator==(const RoomForm&) const = default;
};

// The room operations: each reads the form, changes the sheet and the form, and stops with an
// Error at the step where a text does not convert, keeping what it did before.
class RoomEntry {
public:
    RoomEntry(const ProjectRecord& project, RoomLoadSheet& sheet);

    const RoomForm& form() const { return form_; }

    // The user's edits.
    void setRoomType(std::string text) { form_.roomType = std::move(text); }
    void setRoomNumber(std::string text) { form_.roomNumber = std::move(text); }
    // Keeps the temperature difference in step with the room's indoor temperature. A text that
    // does not convert (yet: "", "-", "1-" on the way to a number) leaves the difference as it
    // was and is no failure of the edit; why it does not convert is returned, for the field to
    // show. Starting the room refuses it.
    Result<void> setIndoorTemperature(std::string text);
    // The user picks a kind from the list, or a room operation selects it: its defaults apply.
    void chooseKind(int position);
    // A kind typed instead of chosen has no list position, whatever was chosen before.
    void typeKind(std::string text);
    void setField(int index, std::string text) { form_.inputs.fields.at(index) = std::move(text); }
    void setConsiderStoreys(bool on) { form_.considerStoreys = on; }

    // A project was made or opened: rooms can be started. A room in progress keeps its sheet.
    void projectReady() { form_.canStartRoom = true; }
    // New shows the project's indoor temperature; unlike the user's change it leaves the
    // temperature difference alone.
    void showIndoorTemperature(std::string text) { form_.indoorTemperature = std::move(text); }
    // After New, and after an Open whose header was read, the project's outdoor temperature may
    // differ from the last one: the temperature difference is computed again as the user's change
    // of the indoor temperature computes it. A text that does not convert leaves it as it is,
    // without a word, as nothing the user did failed.
    void followProjectTemperatures();
    // The project was replaced by an opened report's: the inputs shown follow as the report's
    // lines follow a change of the project (a default of the old project takes the new one's, a
    // typed text stays), so that the element's fields show the project being added to. Without
    // a project before (the first report of the run, whose fields nobody could edit yet) the
    // element's fields take the new project's defaults.
    void followProjectDefaults(const std::optional<ProjectRecord>& before);
    // The project of the open report was changed from `before`: the inputs follow as after an
    // Open, and the indoor temperature shows the new project's, as after New.
    void followProjectChange(const ProjectRecord& before);

    // Why the loads of a room at the indoor temperature shown will be zero or below: it is not
    // above the project's outdoor temperature (UTF-8); nothing otherwise.
    std::optional<std::string> differenceWarning() const;

    // A recovered run goes on where the lost one stopped.
    void restoreForm(RoomForm form) { form_ = std::move(form); }

    // The commands, each doing nothing while it is unavailable. A room starts only with an
    // indoor temperature that converts, so that its temperature difference is the one shown.
    void StartRoom();
    void AddElement();
    void ComputeRoomTotals();
    void NextRoom(TextDoc& report);
    void ClearRoom();

private:
    const ProjectRecord& project_;
    RoomLoadSheet& sheet_;
    RoomForm form_;
};

}  // namespace hestrel
