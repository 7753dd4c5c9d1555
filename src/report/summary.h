#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "report/report_rooms.h"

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
    int headerLine = 0;             // the line a double click shows: the room header line, or
                                    // the first line of a block that holds no room
    std::string roomNumber;         // GBK, as written
    std::string roomType;           // GBK
    std::string indoorTemperature;  // GBK
    std::optional<Extended> area;   // length × width of the infiltration line, in m²
    // The printed loads by storey position.
    std::optional<Extended> firstOrBottom;  // 一层 or 底层
    std::optional<Extended> middle;         // 中间层
    std::optional<Extended> secondOrTop;    // 二层 or 顶层
    std::optional<Extended> whole;          // 房间总负荷
    int storeys = 0;        // storeys the room counts for; 0 when its totals are missing
    int middleStoreys = 0;  // how often its 中间层 load counts in the building's load
    std::optional<Extended> buildingLoad;
    std::optional<Extended> heatIndex;  // W/m² over all the storeys it counts for
    std::array<Extended, kComponentCount> components{};
    // Why the room is left out of the building's figures (未计算), in UTF-8; empty when it
    // counts. Nothing is left out without a reason.
    std::string uncounted;
    // What a reader of a room that counts should know (UTF-8): its temperature difference is
    // zero or below, so its loads are too.
    std::string note;

    bool counted() const { return uncounted.empty(); }
    // The 说明 of its row: why it is left out, or the note.
    const std::string& remark() const { return counted() ? note : uncounted; }
    Extended enteredLoad() const;  // the printed loads of its element lines, one storey
};

// The storey count N of the header as the summary counts it: the number rounded down, none when
// the text is no number.
std::optional<Extended> summaryStoreyCount(const std::string& jzCengShu);

// What the summary takes from the project: the storey count, and the outdoor temperature that
// the rooms' temperature differences come from.
struct SummaryProject {
    std::optional<Extended> storeyCount;
    std::string outdoorTemperature;  // GBK, as the header prints it
    bool operator==(const SummaryProject&) const = default;
};
SummaryProject summaryProject(const ProjectRecord& project);

// Whether a block is a row of the summary: a room, or lines that belong to none (which are
// shown, not dropped).
bool isSummaryRow(const RoomReading& room);
RoomSummary summarizeRoom(const RoomReading& room, const SummaryProject& project);

// The building's figures over the rooms that count; the others are counted apart.
struct BuildingTotals {
    Extended area = 0;
    Extended firstOrBottom = 0;
    Extended middle = 0;
    Extended secondOrTop = 0;
    Extended whole = 0;
    std::int64_t storeys = 0;
    Extended buildingLoad = 0;          // the sum of the rooms' whole-building loads
    std::optional<Extended> heatIndex;  // over the rooms with an area
    std::array<Extended, kComponentCount> components{};
    // What the heat index is made of: the loads of the rooms with an area, and their area
    // times the storeys they count for.
    Extended indexedLoad = 0;
    Extended indexedArea = 0;
    size_t uncounted = 0;  // rooms left out (未计算)

    Extended enteredLoad() const;
    // Adds a room to the sums, as a room appended to the report is.
    void add(const RoomSummary& room);
};
BuildingTotals sumBuilding(const std::vector<RoomSummary>& rooms);

// "(另有 2 个房间未计算)" after the building's figures, or nothing when every room counts
// (UTF-8).
std::string uncountedNote(const BuildingTotals& building);

// Every row of a report's summary, in report order.
std::vector<RoomSummary> summarizeReport(const ReportReading& report);

// The rooms table's columns: the one list that the window's table, the printed pages and the
// CSV follow.
enum class SummaryColumn {
    Number,
    Type,
    Indoor,
    Area,
    FirstOrBottom,
    Middle,
    SecondOrTop,
    Whole,
    Storeys,
    BuildingLoad,
    HeatIndex
};
inline constexpr size_t kSummaryColumnCount = 11;
struct SummaryColumnSpec {
    const char* heading;                      // in the window
    const char* csvHeading;                   // in the CSV (plain ASCII units)
    std::array<const char*, 2> printHeading;  // on paper, on two lines
    bool number;                              // right-aligned
};
const std::array<SummaryColumnSpec, kSummaryColumnCount>& summaryColumns();

// How a cell is written: for reading (thousands set apart, 未计算 where a room is left out) or
// for a spreadsheet (plain numbers, an empty cell).
enum class CellStyle { Shown, Csv };
// A room's cell and the sums' cell (合计) in a column, in UTF-8.
std::string roomCell(const RoomSummary& room, SummaryColumn column, CellStyle style);
std::string totalCell(const BuildingTotals& building, SummaryColumn column, CellStyle style);
// A building figure as the summary's heading shows it: "-" where there is none (no heat index
// without an area).
std::string buildingFigure(const BuildingTotals& building, SummaryColumn column);

// What the charts draw: the entered loads by component, and the rooms with the largest entered
// load, largest first, each split by component; the rest of the rooms are summed apart, as a
// note under the bars rather than a bar on their scale. Only the rooms that count.
struct ChartBar {
    std::string label;  // GBK: the room number
    std::array<Extended, kComponentCount> components{};
    size_t room = 0;  // its place among the rooms charted
};
struct ChartData {
    std::array<Extended, kComponentCount> components{};
    std::vector<ChartBar> bars;
    size_t restRooms = 0;  // the rooms not drawn
    Extended restLoad = 0;
};
ChartData chartData(const std::vector<RoomSummary>& rooms, size_t largest = 30);
// "其余 1,970 间,共 5,312,345 W,占 26.6%" (UTF-8); empty when every room has its bar.
std::string chartRestText(const ChartData& chart);

// The rooms table as a spreadsheet reads it: UTF-8 with a byte-order mark, comma-separated with
// quotes where a text needs them, "." decimals, no thousands separator, CR LF line ends, a
// header row, a row per room with why it is left out in its last column (说明), and the row 合计.
std::string summaryCsv(const std::vector<RoomSummary>& rooms, const BuildingTotals& building);

// A text field of such a CSV (UTF-8), quoted where it needs it.
std::string csvText(std::string_view utf8);
// A number with `decimals` decimals in the cell's style; nothing when there is none.
std::string shownNumber(const std::optional<Extended>& value, int decimals, CellStyle style);

}  // namespace hestrel
