#pragma once

#include <array>
#include <string>
#include <string_view>

// The density of the outdoor air at the outdoor design temperature, which the infiltration line
// takes from the project.
namespace hestrel {

// Densities at the whole degrees -1 … -36 ℃, in thousandths of kg/m³ (1.298 is 1298).
struct AirDensityEntry {
    int temperature;
    int thousandths;
};
const std::array<AirDensityEntry, 36>& airDensityTable();

// The outdoor temperature a new project starts from; the settings dialog offers it first.
inline constexpr int kUsualOutdoorTemperature = -22;

// A density in thousandths as the project holds it: "1.407".
std::string densityText(int thousandths);

// Where a temperature lies against the table: beyond either end the density of that end is
// taken, which the user should be told.
enum class DensityRange { InTable, WarmerThanTable, ColderThanTable };

struct OutdoorAir {
    std::string density;  // "1.330"
    DensityRange range = DensityRange::InTable;
};

// The density at a temperature given as a decimal text ("-7.6", "-5", "17.9"): interpolated
// linearly between the two whole degrees of the table around it, in whole numbers, and rounded
// half up to thousandths (-7.6 gives 1.330, -24.2 gives 1.419). Throws ErrorKind::NotANumber
// for a text that is no plain decimal of at most nine decimals.
OutdoorAir airDensityAt(std::string_view temperature);

}  // namespace hestrel
