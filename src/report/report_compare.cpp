/*
 * Pairs the rooms of two room summaries by number and type and turns the pairing into rows of old
 * load, new load, difference and percentage, for a table or for CSV text. compareReports builds
 * the rows and takes both building totals; comparisonCell then renders a row one column at a time,
 * and comparisonCsv runs each row and the total through it. A load that is missing stays an empty
 * optional all the way, so the difference and percentage derived from it are missing too, not
 * zero. Nothing is kept between calls except the constant column table.
 */
#include "report_compare.h"

#include <map>
#include <utility>

#include "core/gbk.h"

namespace hestrel {
namespace {

using RoomKey = std::pair<std::string, std::string>;  // room number and type

RoomKey keyOf(const RoomSummary& room) {
    return {room.roomNumber, room.roomType};
}

// At least one pointer must be non-null, since the row takes its name from the newer room or else
// from the older. When both are given they share a key, so either would name the row alike.
LoadChange change(const RoomSummary* before, const RoomSummary* after) {
    LoadChange row;
    const RoomSummary& named = after ? *after : *before;
    row.roomNumber = named.roomNumber;
    row.roomType = named.roomType;
    if (before) row.before = before->buildingLoad;
    if (after) row.after = after->buildingLoad;
    row.side = !before ? LoadChange::Side::OnlyAfter
                       : (!after ? LoadChange::Side::OnlyBefore : LoadChange::Side::Both);
    // The newer room's reason wins; the older one's is taken only when the newer has none.
    for (const RoomSummary* room : {after, before}) {
        if (room && row.uncounted.empty()) row.uncounted = room->uncounted;
    }
    return row;
}

const char* sideText(LoadChange::Side side) {
    switch (side) {
        case LoadChange::Side::OnlyBefore:
            return "仅在原计算书";
        case LoadChange::Side::OnlyAfter:
            return "仅在新计算书";
        case LoadChange::Side::Both:
            break;
    }
    return "";
}

}  // namespace

// The entries stand in the order of ComparisonColumn, because comparisonCsv uses one index both
// for this table and, cast, for the enum. A column added or moved must change in both places, and
// in the count.
const std::array<ComparisonColumnSpec, kComparisonColumnCount>& comparisonColumns() {
    static const std::array<ComparisonColumnSpec, kComparisonColumnCount> columns = {{
        {"房间编号", "房间编号", false},
        {"房间类型", "房间类型", false},
        {"原全楼负荷", "原全楼负荷(W)", true},
        {"新全楼负荷", "新全楼负荷(W)", true},
        {"差值", "差值(W)", true},
        {"变化(%)", "变化(%)", true},
        {"说明", "说明", false},
    }};
    return columns;
}

std::string comparisonCell(const LoadChange& row, ComparisonColumn column, CellStyle style) {
    switch (column) {
        case ComparisonColumn::Number:
            return gbk::toUtf8(row.roomNumber);
        case ComparisonColumn::Type:
            return gbk::toUtf8(row.roomType);
        case ComparisonColumn::Before:
            return shownNumber(row.before, 0, style);
        case ComparisonColumn::After:
            return shownNumber(row.after, 0, style);
        case ComparisonColumn::Difference:
            return shownNumber(row.difference(), 0, style);
        case ComparisonColumn::Percent: {
            // The sign goes only on a text that has digits, so a row without a percentage does not
            // show a lone "%".
            const std::string percent = shownNumber(row.percent(), 1, style);
            return style == CellStyle::Shown && !percent.empty() ? percent + "%" : percent;
        }
        case ComparisonColumn::Remark:
            return remarkText(row);
    }
    return {};
}

// The side is tested first: a room in one report only always lacks a load, and would otherwise be
// remarked as not calculated.
std::string remarkText(const LoadChange& row) {
    if (row.side != LoadChange::Side::Both) return sideText(row.side);
    if (row.before && row.after) return {};
    return row.uncounted.empty() ? "未计算" : "未计算: " + row.uncounted;
}

std::string totalRemarkText(const ReportComparison& comparison) {
    std::string text;
    for (const auto& [side, building] :
         {std::pair{"原", &comparison.before}, std::pair{"新", &comparison.after}}) {
        if (building->uncounted == 0) continue;
        if (!text.empty()) text += "; ";
        text += std::string(side) + " " + std::to_string(building->uncounted) + " 个房间未计算";
    }
    return text;
}

std::optional<Extended> LoadChange::difference() const {
    if (!before || !after) return std::nullopt;
    return *after - *before;
}

// An old load of zero gives no percentage, which also keeps the division defined. From 2000 to
// 2500 the result is 500 / 2000 * 100 = 25.
std::optional<Extended> LoadChange::percent() const {
    if (!before || !after || *before == 0) return std::nullopt;
    return (*after - *before) / *before * 100;
}

std::string buildingChangeText(Extended before, Extended after) {
    LoadChange building;
    building.before = before;
    building.after = after;
    std::string text = "全楼热负荷: 原 " + formatExact(before, 0, true) + " W, 新 " +
                       formatExact(after, 0, true) + " W, 差值 " +
                       formatExact(*building.difference(), 0, true) + " W";
    if (const std::optional<Extended> percent = building.percent()) {
        text += " (" + formatExact(*percent, 1, true) + "%)";
    }
    return text;
}

ReportComparison compareReports(const std::vector<RoomSummary>& before,
                                const std::vector<RoomSummary>& after) {
    // The n-th old room of each number and type, waiting for the n-th new one.
    std::map<RoomKey, std::vector<size_t>> waiting;
    // Filled from the last room to the first, so that back() is the earliest room still waiting
    // and pop_back() is cheap. Old rooms 0 and 3 with one key are stored as {3, 0}: the first new
    // room takes 0, the second 3.
    for (size_t i = before.size(); i-- > 0;) waiting[keyOf(before[i])].push_back(i);
    std::vector<std::optional<size_t>> matchOfAfter(after.size());
    std::vector<bool> matched(before.size(), false);
    for (size_t j = 0; j < after.size(); ++j) {
        auto found = waiting.find(keyOf(after[j]));
        if (found == waiting.end() || found->second.empty()) continue;
        matchOfAfter[j] = found->second.back();
        matched[found->second.back()] = true;
        found->second.pop_back();
    }

    ReportComparison comparison;
    comparison.rooms.reserve(before.size() + after.size());
    size_t next = 0;  // the first old room not yet passed
    // Emits the old rooms without a partner from `next` up to `upTo`; matched ones are skipped, as
    // their row comes with the new room. Where `next` is already past `upTo` it does nothing, so
    // no old room is emitted twice.
    auto passOldOnly = [&](size_t upTo) {
        for (; next < upTo; ++next) {
            if (!matched[next]) comparison.rooms.push_back(change(&before[next], nullptr));
        }
    };
    for (size_t j = 0; j < after.size(); ++j) {
        if (!matchOfAfter[j]) {
            comparison.rooms.push_back(change(nullptr, &after[j]));
            continue;
        }
        const size_t i = *matchOfAfter[j];
        passOldOnly(i);
        comparison.rooms.push_back(change(&before[i], &after[j]));
        // With old A, B, C, D and new C, A, the match of C moves `next` to 3, and A then matches
        // index 0. Stepping on without the test would pass D and lose its row.
        if (next == i) ++next;
    }
    passOldOnly(before.size());
    // Totals come from the full summaries, not from the rows, so pairing has no effect on them.
    comparison.before = sumBuilding(before);
    comparison.after = sumBuilding(after);
    return comparison;
}

std::string comparisonCsv(const ReportComparison& comparison) {
    auto line = [](const std::array<std::string, kComparisonColumnCount>& cells) {
        std::string text;
        for (const std::string& cell : cells) text += (text.empty() ? "" : ",") + csvText(cell);
        return text + "\r\n";
    };
    auto cells = [](const LoadChange& row) {
        std::array<std::string, kComparisonColumnCount> texts;
        for (size_t c = 0; c < kComparisonColumnCount; ++c) {
            texts[c] = comparisonCell(row, ComparisonColumn(c), CellStyle::Csv);
        }
        return texts;
    };
    std::array<std::string, kComparisonColumnCount> headings;
    for (size_t c = 0; c < kComparisonColumnCount; ++c) {
        headings[c] = comparisonColumns()[c].csvHeading;
    }
    std::string csv = "\xEF\xBB\xBF" + line(headings);
    for (const LoadChange& row : comparison.rooms) csv += line(cells(row));
    LoadChange total;
    total.before = comparison.before.buildingLoad;
    total.after = comparison.after.buildingLoad;
    std::array<std::string, kComparisonColumnCount> totals = cells(total);
    // Set after the cells are made: the number cell is converted from GBK, while this literal is
    // already UTF-8, and the row's own remark knows nothing of the counts of rooms left out.
    totals[size_t(ComparisonColumn::Number)] = "合计";
    totals[size_t(ComparisonColumn::Remark)] = totalRemarkText(comparison);
    return csv + line(totals);
}

}  // namespace hestrel
