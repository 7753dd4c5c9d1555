/*
 * Checks the table of climate stations, the search for a station by name, and the outdoor air
 * density that follows from a temperature. The table is first held to its own invariants, then
 * names are looked up in it, with their failures compared as whole messages. The last test joins
 * the parts: a station found by name gives a project its temperature and density.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/climate_stations.h"
#include "core/numbers.h"
#include "core/outdoor_air.h"
#include "error_text.h"
#include "gbk_text.h"

namespace hestrel {
namespace {

TEST(ClimateStations, TableHoldsEveryStationOfTheCode) {
    const std::vector<ClimateStation>& stations = climateStations();
    ASSERT_EQ(stations.size(), 294u);
    std::set<int> numbers;
    for (const ClimateStation& station : stations) {
        const std::string name = gbk::toUtf8(station.station);
        // insert reports false for a number already present, so a station entered twice is named
        // in the failure and the loop goes on.
        EXPECT_TRUE(numbers.insert(station.number).second) << "number twice: " << station.number;
        const Extended heating = parseFloat(station.heatingTemperature);
        // The limits are wide and meant for slips of typing: -24.2 entered as -242 would fail
        // here.
        EXPECT_GE(heating, -45) << name;
        EXPECT_LE(heating, 20) << name;
        EXPECT_GE(station.heatingDays, 0) << name;
        EXPECT_LE(station.heatingDays, 365) << name;
        // The coldest days are colder than the heating period's mean; a station without heating
        // days has no such mean.
        if (station.heatingDays > 0) {
            EXPECT_LT(heating, parseFloat(station.heatingMeanTemperature)) << name;
        } else {
            EXPECT_EQ(station.heatingMeanTemperature, "") << name;
        }
    }
}

// A station is found by its own name or by a path, and a path may leave out a middle level:
// 内蒙古/海拉尔 finds the station listed as 内蒙古/呼伦贝尔/海拉尔. Two names may share one station, as 台州 and 玉环
// do with 58667.
TEST(ClimateStations, NamesFindTheirStation) {
    // name (UTF-8), heating temperature, station number
    const std::tuple<const char*, const char*, int> cases[] = {
        {"北京", "-7.6", 54511},
        {"哈尔滨", "-24.2", 50953},
        {"乌鲁木齐", "-19.7", 51463},
        {"黑龙江/哈尔滨", "-24.2", 50953},
        {"三亚", "17.9", 59948},
        {"青岛", "-5", 54857},
        {"海拉尔", "-31.6", 50527},
        {"呼伦贝尔/满洲里", "-28.6", 50514},
        {"内蒙古/海拉尔", "-31.6", 50527},
        {"内蒙古/锡林郭勒盟/锡林浩特", "-25.2", 54102},
        {"台州", "2.1", 58667},
        {"玉环", "2.1", 58667},
    };
    for (const auto& [name, temperature, number] : cases) {
        const ClimateStation& station = stationNamed(G(name));
        // Temperatures are compared as text, so -5 must not turn into -5.0.
        EXPECT_EQ(station.heatingTemperature, temperature) << name;
        EXPECT_EQ(station.number, number) << name;
    }
}

// A name that covers several stations lists them all, a near miss gets suggestions, and a name
// like nothing in the table gets an explanation. 吉林/哈尔滨 is offered one candidate for each of its
// halves.
TEST(ClimateStations, UnknownAndAmbiguousNamesListTheCandidates) {
    const std::pair<const char*, const char*> cases[] = {
        {"呼伦贝尔",
         "“呼伦贝尔”有不止一个气象台站, 请写台站名称: 内蒙古/呼伦贝尔/满洲里, "
         "内蒙古/呼伦贝尔/海拉尔"},
        {"哈尔滨市", "未知的城市: 哈尔滨市; 是否是: 黑龙江/哈尔滨"},
        {"吉林/哈尔滨", "未知的城市: 吉林/哈尔滨; 是否是: 吉林/吉林, 黑龙江/哈尔滨"},
        {"火星",
         "未知的城市: 火星 (城市或台站按 GB 50736-2012 附录 A 的名称, 如 哈尔滨 或 "
         "黑龙江/哈尔滨)"},
        {"",
         "未知的城市:  (城市或台站按 GB 50736-2012 附录 A 的名称, 如 哈尔滨 或 "
         "黑龙江/哈尔滨)"},
    };
    for (const auto& [name, message] : cases) {
        EXPECT_EQ(errorOf([&] { stationNamed(G(name)); }), message) << name;
    }
}

// The table runs from -36 to -1, both included. Beyond an end the density stays at that end's
// value and the range says so: -0.9 still gives 1.298, and -37.5 gives 1.490.
TEST(OutdoorAir, DensityIsInterpolatedBetweenWholeDegrees) {
    // temperature, density, where it lies
    const std::tuple<const char*, const char*, DensityRange> cases[] = {
        {"-7.6", "1.330", DensityRange::InTable},
        {"-24.2", "1.419", DensityRange::InTable},
        {"-3.5", "1.310", DensityRange::InTable},
        {"-22", "1.407", DensityRange::InTable},
        {"-7.0", "1.327", DensityRange::InTable},
        {"-1", "1.298", DensityRange::InTable},
        {"-36", "1.490", DensityRange::InTable},
        {"-35.5", "1.487", DensityRange::InTable},
        {"-10.25", "1.344", DensityRange::InTable},  // 1342 + 6 × 0.25 = 1343.5, half up
        {"-0.9", "1.298", DensityRange::WarmerThanTable},
        {"17.9", "1.298", DensityRange::WarmerThanTable},
        {"-37.5", "1.490", DensityRange::ColderThanTable},
    };
    for (const auto& [temperature, density, range] : cases) {
        const OutdoorAir air = airDensityAt(temperature);
        EXPECT_EQ(air.density, density) << temperature;
        EXPECT_EQ(air.range, range) << temperature;
    }
    // Only plain decimals pass: the exponent form 1e1 is refused, and so is -1.0000000001 with its
    // ten decimals, rather than being rounded.
    for (const char* text : {"", "-", "-7,6", "1e1", "-7.6.1", "-1.0000000001"}) {
        EXPECT_EQ(errorOf([&] { airDensityAt(text); }),
                  "“" + std::string(text) + "”不是有效的数字");
    }
}

TEST(OutdoorAir, CityGivesTheProjectItsTemperatureAndDensity) {
    ProjectRecord project;
    EXPECT_EQ(takeOutdoorClimate(project, stationNamed(G("北京"))), DensityRange::InTable);
    EXPECT_EQ(project.wWenDu, "-7.6");
    EXPECT_EQ(project.wMiDu, "1.330");
    // The same project is used again, so the second station must replace both values. The
    // temperature stays -37.5 although the density is that of -36.
    EXPECT_EQ(takeOutdoorClimate(project, stationNamed(G("漠河"))), DensityRange::ColderThanTable);
    EXPECT_EQ(project.wWenDu, "-37.5");
    EXPECT_EQ(project.wMiDu, "1.490");
}

}  // namespace
}  // namespace hestrel
