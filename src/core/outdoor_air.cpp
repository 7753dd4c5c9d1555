/*
 * Turns an outdoor temperature text into a density text in whole numbers throughout, so no binary
 * rounding can shift a result. The temperature becomes an integer with a power-of-ten scale, is
 * compared with the table's ends at that scale, and then takes a row's density or one interpolated
 * between two neighbours.
 */
#include "outdoor_air.h"

#include <cstdint>

#include "core/error.h"

namespace hestrel {
namespace {

// A plain decimal text as a whole number of 10^-decimals.
struct ScaledDecimal {
    std::int64_t value = 0;
    std::int64_t scale = 1;
};

// Holds the scale to 10^9 at most, which keeps the products in airDensityAt, about 1500 times the
// scale, far inside 64 bits.
constexpr int kMostDecimals = 9;

ScaledDecimal readDecimal(std::string_view text) {
    const Error invalid(ErrorKind::NotANumber, std::string(text));
    std::string_view rest = text;
    const bool negative = rest.starts_with('-');
    if (negative || rest.starts_with('+')) rest.remove_prefix(1);
    ScaledDecimal number;
    bool digits = false;
    bool point = false;
    int decimals = 0;
    for (char c : rest) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point && ++decimals > kMostDecimals) throw invalid;
            // Leaves room for ten times the value plus 9, so neither the next step nor the final
            // negation can overflow.
            if (number.value > (INT64_MAX - 9) / 10) throw invalid;
            number.value = number.value * 10 + (c - '0');
            if (point) number.scale *= 10;
        } else {
            throw invalid;
        }
    }
    // A digit on either side of the point is enough: ".5" and "5." pass, an empty text, a lone
    // sign or "." does not.
    if (!digits) throw invalid;
    if (negative) number.value = -number.value;
    return number;
}

}  // namespace

const std::array<AirDensityEntry, 36>& airDensityTable() {
    static constexpr std::array<AirDensityEntry, 36> table{{
        {-1, 1298},  {-2, 1303},  {-3, 1307},  {-4, 1312},  {-5, 1317},  {-6, 1322},
        {-7, 1327},  {-8, 1332},  {-9, 1337},  {-10, 1342}, {-11, 1348}, {-12, 1353},
        {-13, 1358}, {-14, 1363}, {-15, 1368}, {-16, 1374}, {-17, 1379}, {-18, 1385},
        {-19, 1390}, {-20, 1396}, {-21, 1401}, {-22, 1407}, {-23, 1412}, {-24, 1418},
        {-25, 1424}, {-26, 1430}, {-27, 1436}, {-28, 1441}, {-29, 1447}, {-30, 1453},
        {-31, 1459}, {-32, 1465}, {-33, 1471}, {-34, 1478}, {-35, 1484}, {-36, 1490},
    }};
    return table;
}

// Expects no negative value. The padding keeps inner zeros: 1050 leaves "50", which becomes "050"
// and gives "1.050".
std::string densityText(int thousandths) {
    std::string fraction = std::to_string(thousandths % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return std::to_string(thousandths / 1000) + "." + fraction;
}

OutdoorAir airDensityAt(std::string_view temperature) {
    const ScaledDecimal t = readDecimal(temperature);
    const auto& table = airDensityTable();
    // Degrees of frost, counted by the table's rows: row k is -(k + 1) ℃.
    const std::int64_t frost = -t.value;
    const std::int64_t first = -table.front().temperature * t.scale;
    const std::int64_t last = -table.back().temperature * t.scale;
    if (frost < first)
        return {densityText(table.front().thousandths), DensityRange::WarmerThanTable};
    if (frost > last) return {densityText(table.back().thousandths), DensityRange::ColderThanTable};
    const std::int64_t whole = frost / t.scale;  // the warmer neighbour, in degrees of frost
    const std::int64_t part = frost % t.scale;   // how far towards the colder one
    const AirDensityEntry& warmer = table[static_cast<size_t>(whole - 1)];
    // Must return before the colder row is read: at -36 `whole` is 36, one past the table's last
    // index.
    if (part == 0) return {densityText(warmer.thousandths), DensityRange::InTable};
    const AirDensityEntry& colder = table[static_cast<size_t>(whole)];
    // For -7.6 the scale is 10, `whole` 7 and `part` 6: 1327 * 10 + 5 * 6 = 13300, and adding half
    // the scale before dividing gives 1330.
    const std::int64_t scaled =
        warmer.thousandths * t.scale + (colder.thousandths - warmer.thousandths) * part;
    return {densityText(static_cast<int>((scaled + t.scale / 2) / t.scale)), DensityRange::InTable};
}

}  // namespace hestrel
