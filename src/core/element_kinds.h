#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/project_record.h"

namespace hestrel {

// Element kinds by their position in the kind list.
enum Kind : int {
    kNorthWall = 0,
    kSouthWall = 1,
    kWestWall = 2,
    kEastWall = 3,
    kInternalWall = 4,
    kExternalDoor = 5,
    kExternalWindow = 6,
    kFloor = 7,
    kRoof = 8,
    kInfiltration = 9,
};
inline constexpr int kKindCount = 10;

// "北墙" ... "冷风" in GBK.
const std::string& kindText(int position);

// The column heading over the six inputs: walls, doors, windows, floor and roof, or the room's
// cold-air infiltration.
enum class ColumnHeading { Element, Infiltration };
const std::string& columnHeadingText(ColumnHeading heading);

// The heading and the six input texts of an element line, as the element panel shows them.
struct ElementInputs {
    ColumnHeading heading = ColumnHeading::Element;
    std::array<std::string, 6> fields{"3.30", "2.80", "40", "1.56", "1.1", "1"};
    bool operator==(const ElementInputs&) const = default;
};

// Sets the heading and the coefficient, orientation and other addition of a kind from the
// project; a kind typed by the user (no position) changes nothing. Steps run heading, field 4,
// field 5, field 6, so a text of the project that is not a number stops it with what was set
// before kept.
void ApplyKindDefaults(const ProjectRecord& project, std::optional<int> position,
                       ElementInputs& inputs);

// Where a kind's default for field 4, 5 or 6 comes from, as ApplyKindDefaults derives it: a
// number of the project as it is written, two decimals of the difference of two of them, two
// decimals of the door's addition from the storey count (storeys × 0.65 + 1) or of an
// orientation's factor, or a text that no project changes (`constant`).
struct DefaultSource {
    enum class Rule { Constant, Parameter, Difference, DoorStoreys, Addition };
    Rule rule = Rule::Constant;
    std::string ProjectRecord::*first = nullptr;   // the parameter; the difference's minuend
    std::string ProjectRecord::*second = nullptr;  // the difference's subtrahend
    float ProjectRecord::*factor = nullptr;        // the orientation's factor
    const char* constant = "";
};
// For a kind from the list and field 4, 5 or 6 (`field` 3 to 5).
DefaultSource kindDefaultSource(int position, size_t field);
// The field's text that a project gives by the source; a project text that is no number where
// one is needed throws the conversion's error.
std::string defaultText(const ProjectRecord& project, const DefaultSource& source);

// Field 3 := room's indoor temperature − outdoor design temperature; on a conversion error field
// 3 keeps its text.
void UpdateTemperatureDifference(const ProjectRecord& project, std::string_view indoorTemperature,
                                 ElementInputs& inputs);

// Why a room's loads come out at or below zero: the temperature difference that field 3 takes
// (indoor less outdoor, in whole degrees as written) is zero or below, so every element line
// gives no heat loss or a gain. Nothing when it is above zero or either text is no number
// (UTF-8, naming both temperatures; the texts are GBK).
std::optional<std::string> nonPositiveDifference(std::string_view indoorTemperature,
                                                 std::string_view outdoorTemperature);

}  // namespace hestrel
