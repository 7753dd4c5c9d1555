#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "report/summary.h"

// Two states of a project side by side: the rooms' whole-building loads before and after, and
// the building's totals.
namespace hestrel {

// A room's whole-building load in the older report and in the newer one.
struct LoadChange {
    enum class Side { Both, OnlyBefore, OnlyAfter };
    std::string roomNumber;  // GBK
    std::string roomType;    // GBK
    std::optional<Extended> before;
    std::optional<Extended> after;
    Side side = Side::Both;
    std::string uncounted;  // why a load is missing, as the summary says it (UTF-8)

    // New less old, when both are known.
    std::optional<Extended> difference() const;
    // The difference in per cent of the old load, when that is known and not zero.
    std::optional<Extended> percent() const;
};

// "全楼热负荷: 原 1,234 W, 新 1,000 W, 差值 -234 W (-19.0%)" (UTF-8).
std::string buildingChangeText(Extended before, Extended after);

// The row's 说明 (UTF-8): 仅在原计算书, 仅在新计算书, 未计算 with why, or nothing.
std::string remarkText(const LoadChange& row);

struct ReportComparison {
    std::vector<LoadChange> rooms;
    BuildingTotals before;
    BuildingTotals after;
};

// The 合计 row's 说明: how many rooms each report leaves out of its total ("原 2 个房间未计算;
// 新 1 个房间未计算"), or nothing when every room counts (UTF-8).
std::string totalRemarkText(const ReportComparison& comparison);

// Matches the rooms of two reports in order by room number and type: the n-th room of a number
// and type in one report goes with the n-th of the same number and type in the other. The
// rows follow the newer report's order, a room of the older one only standing where it stood
// among the matched rooms.
ReportComparison compareReports(const std::vector<RoomSummary>& before,
                                const std::vector<RoomSummary>& after);

// The comparison's columns, as the window, the CSV and the workbook title them.
enum class ComparisonColumn { Number, Type, Before, After, Difference, Percent, Remark };
inline constexpr size_t kComparisonColumnCount = 7;
struct ComparisonColumnSpec {
    const char* heading;     // in the window
    const char* csvHeading;  // in the CSV and the workbook (with its unit)
    bool number;             // right-aligned
};
const std::array<ComparisonColumnSpec, kComparisonColumnCount>& comparisonColumns();
// A row's cell in a column (UTF-8): for reading (thousands set apart, a per cent sign) or for a
// spreadsheet; the 合计 row names itself and takes `remark` in place of its own.
std::string comparisonCell(const LoadChange& row, ComparisonColumn column, CellStyle style);

// The comparison as a spreadsheet reads it, as the summary's CSV: UTF-8 with a byte-order mark,
// CR LF, whole watts without separators, a row per room and the row 合计.
std::string comparisonCsv(const ReportComparison& comparison);

}  // namespace hestrel
