#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "numbers.h"
#include "report_rooms.h"

// The project's results from the printed lines of its rooms: each room's area, its loads by
// storey position, the storeys it counts for and its whole-building load, its heat index and
// its entered load split by component; and the building's sums.
namespace hestrel {

enum class Component { ExternalWall, InternalWall, Door, Window, Floor, Roof, Infiltration, Other };
inline constexpr size_t kComponentCount = 8;
// "外墙", "内墙", ... "其它" (UTF-8, for the screen and the CSV).
const char* componentName(Component component);
Component componentOf(const ElementLineReading& line);

struct RoomSummary {
    size_t block = 0;               // the room's block, by its position in the report
    int headerLine = 0;             // line number of its room header line, 0 when it has none
    std::string roomNumber;         // GBK, as written
    std::string roomType;           // GBK
    std::string indoorTemperature;  // GBK
    std::optional<Extended> area;   // length × width of the infiltration line, in m²
    // The printed loads by storey position.
    std::optional<Extended> firstOrBottom;  // 一层 or 底层
    std::optional<Extended> middle;         // 中间层
    std::optional<Extended> secondOrTop;    // 二层 or 顶层
    std::optional<Extended> whole;          // 房间总负荷
    int storeys = 0;  // storeys the room counts for; 0 when its totals are missing
    std::optional<Extended> buildingLoad;
    std::optional<Extended> heatIndex;  // W/m² over all the storeys it counts for
    std::array<Extended, kComponentCount> components{};

    Extended enteredLoad() const;  // the printed loads of its element lines, one storey
};

// The storey count N of the header as the summary counts it: the number rounded down, none when
// the text is no number.
std::optional<Extended> summaryStoreyCount(const std::string& jzCengShu);

RoomSummary summarizeRoom(const RoomReading& room, std::optional<Extended> storeyCount);

struct BuildingTotals {
    Extended area = 0;
    Extended firstOrBottom = 0;
    Extended middle = 0;
    Extended secondOrTop = 0;
    Extended whole = 0;
    int storeys = 0;
    Extended buildingLoad = 0;          // the sum of the rooms' whole-building loads
    std::optional<Extended> heatIndex;  // over the rooms with an area
    std::array<Extended, kComponentCount> components{};
    // What the heat index is made of: the loads of the rooms with an area, and their area
    // times the storeys they count for.
    Extended indexedLoad = 0;
    Extended indexedArea = 0;

    Extended enteredLoad() const;
    // Adds a room to the sums, as a room appended to the report is.
    void add(const RoomSummary& room);
};
BuildingTotals sumBuilding(const std::vector<RoomSummary>& rooms);

// Every room of a report that has a room, in report order.
std::vector<RoomSummary> summarizeReport(const ReportReading& report);

// What the charts draw: the entered loads by component, and the rooms with the largest entered
// load, largest first, each split by component, the rest of the rooms summed in one bar.
struct ChartBar {
    std::string label;  // GBK: the room number
    std::array<Extended, kComponentCount> components{};
};
struct ChartData {
    std::array<Extended, kComponentCount> components{};
    std::vector<ChartBar> bars;
    bool rest = false;  // the last bar holds the rest of the rooms (其余)
};
ChartData chartData(const std::vector<RoomSummary>& rooms, size_t largest = 30);

// The rooms table as a spreadsheet reads it: UTF-8 with a byte-order mark, comma-separated with
// quotes where a text needs them, "." decimals, no thousands separator, CR LF line ends, a
// header row, a row per room and the row 合计.
std::string summaryCsv(const std::vector<RoomSummary>& rooms, const BuildingTotals& building);

// A field of such a CSV: a text (UTF-8) quoted where it needs it, a number with `decimals`
// decimals and no thousands separator (nothing when there is none).
std::string csvText(std::string_view utf8);
std::string csvNumber(const std::optional<Extended>& value, int decimals);

}  // namespace hestrel
