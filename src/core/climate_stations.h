#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/outdoor_air.h"
#include "core/project_record.h"

// The winter design figures of China's weather stations, from GB 50736-2012 (民用建筑供暖通风与
// 空气调节设计规范), appendix A, table A: where a project's outdoor design temperature comes from.
namespace hestrel {

struct ClimateStation {
    std::string province;  // GBK, as the code names them
    std::string city;
    std::string station;
    int number = 0;                  // the station's number
    std::string heatingTemperature;  // 供暖室外计算温度 in ℃, as printed: "-7.6", "-5"
    std::string winterWindSpeed;     // 冬季室外平均风速 in m/s
    int heatingDays = 0;             // days with a daily mean of +5 ℃ or less
    std::string heatingMeanTemperature;  // their mean in ℃; empty where there are none
};

// The 294 stations in the code's order of provinces and stations.
const std::vector<ClimateStation>& climateStations();

// The stations a name means (GBK): a city ("哈尔滨") or a station ("海拉尔"), either after its
// province ("黑龙江/哈尔滨"), or a station after its city ("呼伦贝尔/海拉尔"). A city of two
// stations gives both.
std::vector<const ClimateStation*> stationsNamed(std::string_view name);

// The one station a name means; throws, listing what it might have meant, when it means none or
// more than one.
const ClimateStation& stationNamed(std::string_view name);

// How a station is named within its province (GBK): its city, and the station after it where
// the city has two: "哈尔滨", "呼伦贝尔/海拉尔".
std::string stationName(const ClimateStation& station);

// How lists and messages name a station (GBK): "黑龙江/哈尔滨", and the station after its city
// where the city has two: "内蒙古/呼伦贝尔/海拉尔".
std::string stationTitle(const ClimateStation& station);

// Puts the station's heating temperature into the project as its outdoor design temperature and
// the air density at it; returns where that temperature lies against the density table.
DensityRange takeOutdoorClimate(ProjectRecord& project, const ClimateStation& station);

// What the user is told where the station's heating temperature lies beyond the density table,
// so that the density of the table's end was taken (UTF-8): "供暖室外计算温度 17.9 ℃ 高于 -1 ℃,
// 室外空气密度取 -1 ℃ 的 1.298"; empty where it lies within the table.
std::string densityBeyondTableNote(const ClimateStation& station);

}  // namespace hestrel
