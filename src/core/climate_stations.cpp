/*
 * Turns the built-in station table into records once, finds stations by name and puts a station's
 * climate into a project. Names are held and matched in GBK, while the table's source and the
 * texts for messages are UTF-8, so conversions sit at those borders. stationNamed builds on the
 * exact matching of stationsNamed and falls back on a looser search only to list suggestions in
 * its error. The pointers and references handed out point into the one static table and stay valid
 * while it lives.
 */
#include "climate_stations.h"

#include <algorithm>
#include <charconv>

#include "core/error.h"
#include "core/gbk.h"

namespace hestrel {
namespace detail {
extern const char kClimateStationsCsv[];  // the table as the code gives it, UTF-8 CSV
}

namespace {

// The order matches the cell indexes 0 to 7 in readStations. The first line has to equal this text
// exactly, so a table with moved columns is refused instead of being misread.
constexpr std::string_view kColumns =
    "省份,城市,台站,台站编号,供暖室外计算温度,冬季室外平均风速,供暖期天数,供暖期平均温度";

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. The
// parts are views into `text`, whose characters have to outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = text.find(separator);
        // Without a further separator `at` is npos, and substr then takes the whole rest as the
        // last part.
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// A row's whole number; the row is named by its line when it is none.
int wholeNumber(std::string_view text, size_t line, std::string_view row) {
    int value = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12x" would pass as 12 without
    // the test of `end`. An empty cell fails through `failed`.
    if (failed != std::errc() || end != text.data() + text.size()) {
        throw Error::onLine(static_cast<int>(line), ErrorKind::BadStationTable, std::string(row));
    }
    return value;
}

// The table is part of the program: a row that does not read is a fault of the build, not of
// anything the user did.
std::vector<ClimateStation> readStations() {
    std::vector<std::string_view> lines = split(detail::kClimateStationsCsv, '\n');
    if (lines.front() != kColumns) {  // split gives one part at least
        throw Error::onLine(1, ErrorKind::BadStationTable, std::string(lines.front()));
    }
    std::vector<ClimateStation> stations;
    for (size_t i = 1; i < lines.size(); ++i) {
        // A newline at the end of the table leaves an empty last part. Skipped lines still count
        // in `i`, so the line numbers in errors stay true.
        if (lines[i].empty()) continue;
        const std::vector<std::string_view> cells = split(lines[i], ',');
        if (cells.size() != 8) {
            throw Error::onLine(static_cast<int>(i + 1), ErrorKind::BadStationTable,
                                std::string(lines[i]));
        }
        ClimateStation& station = stations.emplace_back();
        station.province = gbk::fromUtf8(cells[0]);
        station.city = gbk::fromUtf8(cells[1]);
        station.station = gbk::fromUtf8(cells[2]);
        station.number = wholeNumber(cells[3], i + 1, lines[i]);
        // Temperatures and wind speed stay text as the table prints them; only the number and the
        // days are parsed.
        station.heatingTemperature = std::string(cells[4]);
        station.winterWindSpeed = std::string(cells[5]);
        station.heatingDays = wholeNumber(cells[6], i + 1, lines[i]);
        station.heatingMeanTemperature = std::string(cells[7]);
    }
    return stations;
}

// The station counts itself, hence more than 1. The province is compared too, so cities of the
// same name in different provinces are not taken for one.
bool cityHasTwoStations(const ClimateStation& station) {
    const std::vector<ClimateStation>& all = climateStations();
    return std::count_if(all.begin(), all.end(), [&](const ClimateStation& other) {
               return other.province == station.province && other.city == station.city;
           }) > 1;
}

// Parts have to match whole names byte for byte. "呼伦贝尔/海拉尔" fails as province and city but matches
// as city and station. Four or more parts mean no station.
bool named(const ClimateStation& station, const std::vector<std::string_view>& parts) {
    auto cityOrStation = [&](std::string_view part) {
        return part == station.city || part == station.station;
    };
    switch (parts.size()) {
        case 1:
            return cityOrStation(parts[0]);
        case 2:
            return (parts[0] == station.province && cityOrStation(parts[1])) ||
                   (parts[0] == station.city && parts[1] == station.station);
        case 3:
            return parts[0] == station.province && parts[1] == station.city &&
                   parts[2] == station.station;
        default:
            return false;
    }
}

// Stations whose names hold the name, or the other way round ("哈尔滨市" for 哈尔滨), for a
// name that means none; compared in UTF-8, where a part of a character never matches.
std::vector<const ClimateStation*> stationsLike(std::string_view name) {
    const std::string wanted = gbk::toUtf8(name);
    std::vector<const ClimateStation*> like;
    // An empty text is found in every string, so without this return every station would be
    // listed.
    if (wanted.empty()) return like;
    for (const ClimateStation& station : climateStations()) {
        for (const std::string* part : {&station.city, &station.station}) {
            const std::string text = gbk::toUtf8(*part);
            // Looking both ways also helps with a full path: "黑龙江/哈尔滨市" contains 哈尔滨 and so
            // suggests it, though it matches no station exactly.
            if (text.find(wanted) != std::string::npos || wanted.find(text) != std::string::npos) {
                like.push_back(&station);
                // Lists a station once even when its city and its station name both match.
                break;
            }
        }
    }
    return like;
}

// Keeps a message short: of 15 stations the first 12 are named, followed by " 等 15 个".
std::string titles(const std::vector<const ClimateStation*>& stations) {
    constexpr size_t kMostNamed = 12;
    std::string text;
    for (size_t i = 0; i < stations.size() && i < kMostNamed; ++i) {
        if (i) text += ", ";
        text += gbk::toUtf8(stationTitle(*stations[i]));
    }
    if (stations.size() > kMostNamed) text += " 等 " + std::to_string(stations.size()) + " 个";
    return text;
}

}  // namespace

const std::vector<ClimateStation>& climateStations() {
    // Built on the first call, and tried again on the next if readStations throws. readStations
    // must not reach climateStations itself, for instance through stationTitle, since re-entering
    // this initialization is undefined.
    static const std::vector<ClimateStation> stations = readStations();
    return stations;
}

std::vector<const ClimateStation*> stationsNamed(std::string_view name) {
    // Splitting GBK bytes at '/' is sound because the second byte of a GBK character is never that
    // low.
    const std::vector<std::string_view> parts = split(name, '/');
    std::vector<const ClimateStation*> found;
    for (const ClimateStation& station : climateStations()) {
        if (named(station, parts)) found.push_back(&station);
    }
    return found;
}

// A city with two stations, such as 呼伦贝尔, is refused as ambiguous with both titles listed; the
// caller has to give the station too. With no match, the list of suggestions may be empty.
const ClimateStation& stationNamed(std::string_view name) {
    const std::vector<const ClimateStation*> found = stationsNamed(name);
    if (found.size() == 1) return *found.front();
    const std::string shown = gbk::toUtf8(name);
    if (found.size() > 1) {
        throw Error(ErrorKind::AmbiguousCity, shown, titles(found));
    }
    const std::vector<const ClimateStation*> like = stationsLike(name);
    throw Error(ErrorKind::UnknownCity, shown, like.empty() ? std::string() : titles(like));
}

std::string stationName(const ClimateStation& station) {
    return cityHasTwoStations(station) ? station.city + "/" + station.station : station.city;
}

// Gives two or three parts, both forms that `named` accepts, so a title from a list can be used as
// a name again.
std::string stationTitle(const ClimateStation& station) {
    return station.province + "/" + stationName(station);
}

// Temperature and density are set together so that the density belongs to the temperature beside
// it. Beyond the table the project is still filled in, and the returned range is how the caller
// learns of it.
DensityRange takeOutdoorClimate(ProjectRecord& project, const ClimateStation& station) {
    const OutdoorAir air = airDensityAt(station.heatingTemperature);
    project.wWenDu = station.heatingTemperature;
    project.wMiDu = air.density;
    return air.range;
}

std::string densityBeyondTableNote(const ClimateStation& station) {
    const OutdoorAir air = airDensityAt(station.heatingTemperature);
    if (air.range == DensityRange::InTable) return {};
    const bool warmer = air.range == DensityRange::WarmerThanTable;
    const auto& table = airDensityTable();
    // Relies on airDensityTable running from the warmest entry to the coldest. For 17.9 with a
    // front entry of -1, the station is warmer and the note names -1.
    const std::string end = std::to_string((warmer ? table.front() : table.back()).temperature);
    return "供暖室外计算温度 " + station.heatingTemperature + " ℃ " + (warmer ? "高于 " : "低于 ") +
           end + " ℃, 室外空气密度取 " + end + " ℃ 的 " + air.density;
}

}  // namespace hestrel
