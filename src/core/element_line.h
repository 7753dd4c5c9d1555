#pragma once

#include <array>
#include <string>
#include <string_view>

namespace hestrel {

// An element line as the room sheet shows it: the load as its slot stores it, and the text:
// the kind, "耗热量:", the inputs as typed joined by "×", spaces up to column 50, "=" and the
// load rounded to whole watts.
struct ElementLine {
    float load;
    std::string text;
};

// Walls, doors, windows, floor and roof, and kinds typed by the user: the product of the six
// inputs, converted in the order typed. Throws at the first input that is no number or the
// first step that faults; nothing is half made.
ElementLine ordinaryLine(std::string_view kindText, const std::array<std::string, 6>& fields);

// The room's cold-air infiltration: length × width × temperature difference × height ×
// density × 0.281, divided by the hours of one air change.
ElementLine infiltrationLine(std::string_view kindText, const std::array<std::string, 6>& fields);

// The loads alone, as the slot stores them, for checking a printed line: its fields as they
// stand in the report.
float ordinaryLoad(const std::array<std::string_view, 6>& fields);
float infiltrationLoad(const std::array<std::string_view, 6>& fields);

}  // namespace hestrel
