/*
 * Turns the readings of a report's rooms into one row of figures per room, sums them for the
 * building, and writes both as table cells, chart data and CSV. summarizeReport reads the
 * project's figures once and passes them to summarizeRoom for each block that is a row;
 * sumBuilding then folds the rows together. A room's uncounted text steers what follows: while it
 * is empty the room enters the sums and the charts, otherwise the room keeps its row but adds
 * nothing to them. The cell functions work on finished rows and totals, so those must be made
 * first.
 */
#include "summary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/element_kinds.h"
#include "core/error.h"
#include "core/gbk.h"

namespace hestrel {
namespace {

// The whole-building load and the storeys counted follow from which total lines a room prints:
// a room printed without its top (or bottom) storey was entered for the others only.
struct StoreyCase {
    std::vector<TotalLabel> labels;
    int fixedStoreys;  // 0: N or N − 1 of the header's storey count
    // Taken off N when one end storey has no line of its own.
    int storeysBelowN;
};

const StoreyCase kCases[] = {
    {{TotalLabel::Whole}, 1, 0},
    {{TotalLabel::First, TotalLabel::Second}, 2, 0},
    {{TotalLabel::Bottom, TotalLabel::Middle, TotalLabel::Top}, 0, 0},
    {{TotalLabel::Bottom, TotalLabel::Middle}, 0, 1},
    {{TotalLabel::Middle, TotalLabel::Top}, 0, 1},
};

// Order counts as well as content: the same labels printed in another order do not match. The size
// test comes first so that the index stays within both lists.
bool sameLabels(const std::vector<TotalLineReading>& totals,
                const std::vector<TotalLabel>& labels) {
    if (totals.size() != labels.size()) return false;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (totals[i].label != labels[i]) return false;
    }
    return true;
}

// Keeps a line that is absent (no value) apart from a line that prints a load of 0.
std::optional<Extended> printed(const RoomReading& room, TotalLabel label) {
    const TotalLineReading* line = room.total(label);
    return line ? std::optional<Extended>(line->load) : std::nullopt;
}

// The largest storey count a room can count for: beyond it a header's count is no building.
constexpr Extended kMostStoreys = std::numeric_limits<std::int32_t>::max();

// The storeys and the whole-building load that the room's total lines give, or why none.
std::string countStoreys(const RoomReading& room, std::optional<Extended> storeyCount,
                         RoomSummary& summary) {
    // An empty return means success here; any other text becomes the reason why the room is left
    // out.
    if (room.totals.empty()) return "房间没有计算合计";
    for (const StoreyCase& storeyCase : kCases) {
        if (!sameLabels(room.totals, storeyCase.labels)) continue;
        // These cases never look at the storey count, so a room with a single whole total counts
        // even when the header's count is not a number.
        if (storeyCase.fixedStoreys) {
            summary.storeys = storeyCase.fixedStoreys;
            summary.buildingLoad = storeyCase.fixedStoreys == 1
                                       ? room.totals[0].load
                                       : fp::add(room.totals[0].load, room.totals[1].load);
            return {};
        }
        // Lines for more than two storeys need a storey count to multiply the middle one by.
        if (!storeyCount) return "建筑层数不是数字";
        // Tested before the casts to int below, which could not hold a larger count.
        if (*storeyCount > kMostStoreys) return "建筑层数超出范围";
        // A count below 3 is raised to 3, so the middle load counts at least once: with N = 2 and
        // all three lines, the load is bottom + 1 × middle + top over 3 storeys.
        const Extended n = std::max(*storeyCount, Extended{3});
        // Middle needs no null test: each case with fixedStoreys 0 lists it, and sameLabels has
        // just matched that list.
        Extended load = fp::mul(fp::sub(n, 2), room.total(TotalLabel::Middle)->load);
        if (const TotalLineReading* bottom = room.total(TotalLabel::Bottom)) {
            load = fp::add(load, bottom->load);
        }
        if (const TotalLineReading* top = room.total(TotalLabel::Top)) {
            load = fp::add(load, top->load);
        }
        // For Bottom and Middle with N = 6 this gives 5 storeys, which agrees with the load above:
        // 4 × middle + bottom.
        summary.storeys = static_cast<int>(n) - storeyCase.storeysBelowN;
        summary.middleStoreys = static_cast<int>(n) - 2;
        summary.buildingLoad = load;
        return {};
    }
    return "合计行不是一种已知的组合";
}

}  // namespace

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b". Going byte by byte is sound for UTF-8, where these ASCII bytes do
// not occur inside a longer character.
std::string csvText(std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string shownNumber(const std::optional<Extended>& value, int decimals, CellStyle style) {
    return value ? formatExact(*value, decimals, style == CellStyle::Shown) : std::string();
}

// The names stand in the order of Component's enumerators, which index them without a range check;
// a new enumerator needs its name at the same place.
const char* componentName(Component component) {
    static const char* const names[] = {"外墙", "内墙", "外门", "外窗",
                                        "地板", "屋顶", "冷风", "其它"};
    return names[static_cast<size_t>(component)];
}

Component componentOf(const ElementLineReading& line) {
    // The flag wins over the kind text, so a flagged line is infiltration whatever its text says.
    if (line.infiltration) return Component::Infiltration;
    // By the kind's position in the kind list; a typed kind is 其它.
    static constexpr Component byKind[kKindCount] = {
        Component::ExternalWall, Component::ExternalWall, Component::ExternalWall,
        Component::ExternalWall, Component::InternalWall, Component::Door,
        Component::Window,       Component::Floor,        Component::Roof,
        Component::Infiltration};
    // The table is matched by position, so it must follow the order of kindText. If kKindCount
    // grew without a new entry, the added place would be zero-filled and read as ExternalWall.
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (line.kindText == kindText(kind)) return byKind[kind];
    }
    return Component::Other;
}

// The start value is an Extended because accumulate sums in the type of its start value; a plain 0
// would cut each step to int.
Extended RoomSummary::enteredLoad() const {
    return std::accumulate(components.begin(), components.end(), Extended{0});
}

Extended BuildingTotals::enteredLoad() const {
    return std::accumulate(components.begin(), components.end(), Extended{0});
}

std::optional<Extended> summaryStoreyCount(const std::string& jzCengShu) {
    const Result<Extended> storeys = convertFloat(jzCengShu);
    if (!storeys) return std::nullopt;
    // A count of 6.5 becomes 6. The whole number also lets countStoreys cast to int without losing
    // a fraction.
    return std::floor(*storeys);
}

SummaryProject summaryProject(const ProjectRecord& project) {
    return {summaryStoreyCount(project.jzCengShu), project.wWenDu};
}

bool isSummaryRow(const RoomReading& room) {
    return room.block.hasRoom() || !room.unreadable.empty();
}

// Fills the row in stages, so that a room left out still shows what could be read. A block without
// a room stops after its header and line number; an unreadable line stops it after the printed
// loads and component sums; only a room past both reaches countStoreys and the heat index.
RoomSummary summarizeRoom(const RoomReading& room, const SummaryProject& project) {
    RoomSummary summary;
    if (room.header) {
        summary.roomType = room.header->roomType;
        summary.roomNumber = room.header->roomNumber;
        summary.indoorTemperature = room.header->indoorTemperature;
        summary.note = nonPositiveDifference(summary.indoorTemperature, project.outdoorTemperature)
                           .value_or(std::string());
    }
    // A roomLine of 0 stands for no room line. Otherwise the line after it is shown: 12 gives 13.
    // Without one, the first unreadable line is preferred to the start of the block.
    summary.headerLine = room.block.roomLine       ? room.block.roomLine + 1
                         : room.unreadable.empty() ? room.block.firstLine
                                                   : room.unreadable.front().lineNumber;
    if (!room.block.hasRoom()) {
        summary.uncounted = noRoomText(room);
        return summary;
    }
    if (const ElementLineReading* infiltration = room.infiltrationLine()) {
        // An area that does not convert (or overflows) stays empty; the check names the line.
        const Result<Extended> length = convertFloat(infiltration->fields[0]);
        const Result<Extended> width = convertFloat(infiltration->fields[1]);
        if (length && width && std::isfinite(*length * *width)) summary.area = *length * *width;
    }
    // First and Bottom share one column, as do Second and Top below. No known combination of
    // totals holds both labels of a pair, so the fallback hides nothing in a room that counts.
    summary.firstOrBottom = printed(room, TotalLabel::First);
    if (!summary.firstOrBottom) summary.firstOrBottom = printed(room, TotalLabel::Bottom);
    summary.middle = printed(room, TotalLabel::Middle);
    summary.secondOrTop = printed(room, TotalLabel::Second);
    if (!summary.secondOrTop) summary.secondOrTop = printed(room, TotalLabel::Top);
    summary.whole = printed(room, TotalLabel::Whole);
    for (const ElementLineReading& line : room.elements) {
        // Lines of the same component add up in one slot: two windows of 100 and 150 give 250
        // under Window.
        Extended& component = summary.components[static_cast<size_t>(componentOf(line))];
        component = fp::add(component, line.load);
    }
    if (!room.unreadable.empty()) {
        // A line whose figures do not read would be missing from the sums.
        const UnreadableLine& line = room.unreadable.front();
        summary.uncounted = "第 " + std::to_string(line.lineNumber) + " 行无法读取: " + line.reason;
        return summary;
    }
    // A failure in this arithmetic that isEntryRefusal accepts leaves out this one room, with the
    // failure's text as its reason; other kinds go on to the caller.
    try {
        summary.uncounted = countStoreys(room, project.storeyCount, summary);
        // An area of 0 stays in the row but gets no heat index, since it would be the divisor. The
        // number of storeys is at least 1 whenever there is a building load.
        if (summary.buildingLoad && summary.area && *summary.area != 0) {
            // The load covers all the storeys counted, so the area is multiplied by them too: 6000
            // W over 20 m² on 3 storeys is 6000 / 60 = 100 W/m².
            summary.heatIndex =
                fp::div(*summary.buildingLoad, fp::mul(*summary.area, summary.storeys));
        }
    } catch (const Error& failure) {
        if (!isEntryRefusal(failure.kind())) throw;
        summary.uncounted = failure.what();
    }
    // countStoreys may have set the storeys and the load before a later step failed. Clearing them
    // here keeps the rule that a room left out has no building figures, on which the empty CSV
    // cells in roomCell rely.
    if (!summary.counted()) {
        summary.storeys = 0;
        summary.middleStoreys = 0;
        summary.buildingLoad.reset();
        summary.heatIndex.reset();
    }
    return summary;
}

void BuildingTotals::add(const RoomSummary& room) {
    if (!room.counted()) {
        ++uncounted;
        return;
    }
    // A missing value leaves its sum as it was, so each sum covers just the counted rooms that
    // print that figure.
    auto addTo = [](Extended& sum, const std::optional<Extended>& value) {
        if (value) sum = fp::add(sum, *value);
    };
    addTo(area, room.area);
    addTo(firstOrBottom, room.firstOrBottom);
    addTo(middle, room.middle);
    addTo(secondOrTop, room.secondOrTop);
    addTo(whole, room.whole);
    storeys += room.storeys;
    addTo(buildingLoad, room.buildingLoad);
    for (size_t i = 0; i < kComponentCount; ++i) addTo(components[i], room.components[i]);
    // Load and area are gathered from the same rooms, or the index would be skewed. With 6000 W on
    // 60 m² and another 3000 W without an area, buildingLoad is 9000 but the index is 6000 / 60 =
    // 100, not 150.
    if (room.buildingLoad && room.area) {
        addTo(indexedLoad, room.buildingLoad);
        addTo(indexedArea, fp::mul(*room.area, room.storeys));
    }
    // Worked out anew after each counted room, so the totals are ready to read between calls;
    // there is no index while the area is 0.
    heatIndex = indexedArea != 0 ? std::optional<Extended>(fp::div(indexedLoad, indexedArea))
                                 : std::nullopt;
}

BuildingTotals sumBuilding(const std::vector<RoomSummary>& rooms) {
    BuildingTotals building;
    for (const RoomSummary& room : rooms) building.add(room);
    return building;
}

std::string uncountedNote(const BuildingTotals& building) {
    if (building.uncounted == 0) return {};
    return "(另有 " + std::to_string(building.uncounted) + " 个房间未计算)";
}

std::vector<RoomSummary> summarizeReport(const ReportReading& report) {
    const SummaryProject project = summaryProject(report.project);
    std::vector<RoomSummary> rooms;
    rooms.reserve(report.rooms.size());
    for (size_t i = 0; i < report.rooms.size(); ++i) {
        if (!isSummaryRow(report.rooms[i])) continue;
        rooms.push_back(summarizeRoom(report.rooms[i], project));
        // The place in the report, not in this list: when block 1 is skipped, block 2 becomes row
        // 1 but still refers to block 2.
        rooms.back().block = i;
    }
    return rooms;
}

// The entries must stand in the order of SummaryColumn. summaryCsv writes headings by position and
// cells by enumerator, so a swap here would put figures under the wrong heading. The list is built
// once, and the reference stays valid.
const std::array<SummaryColumnSpec, kSummaryColumnCount>& summaryColumns() {
    static const std::array<SummaryColumnSpec, kSummaryColumnCount> columns{{
        {"房间编号", "房间编号", {"房间", "编号"}, false},
        {"房间类型", "房间类型", {"房间", "类型"}, false},
        {"室内计算温度", "室内计算温度", {"室内", "温度"}, false},
        {"面积(m²)", "面积(m2)", {"面积", "(m²)"}, true},
        {"一层/底层", "一层/底层(W)", {"一层/", "底层"}, true},
        {"中间层", "中间层(W)", {"中间层", ""}, true},
        {"二层/顶层", "二层/顶层(W)", {"二层/", "顶层"}, true},
        {"房间总负荷", "房间总负荷(W)", {"房间", "总负荷"}, true},
        {"计入层数", "计入层数", {"计入", "层数"}, true},
        {"全楼负荷(W)", "全楼负荷(W)", {"全楼负荷", "(W)"}, true},
        {"热指标(W/m²)", "热指标(W/m2)", {"热指标", "(W/m²)"}, true},
    }};
    return columns;
}

// Texts are turned from GBK into UTF-8 here but not quoted; summaryCsv does that for its own
// cells.
std::string roomCell(const RoomSummary& room, SummaryColumn column, CellStyle style) {
    switch (column) {
        case SummaryColumn::Number:
            return gbk::toUtf8(room.roomNumber);
        case SummaryColumn::Type:
            return gbk::toUtf8(room.roomType);
        case SummaryColumn::Indoor:
            return gbk::toUtf8(room.indoorTemperature);
        case SummaryColumn::Area:
            return shownNumber(room.area, 2, style);
        case SummaryColumn::FirstOrBottom:
            return shownNumber(room.firstOrBottom, 0, style);
        case SummaryColumn::Middle:
            return shownNumber(room.middle, 0, style);
        case SummaryColumn::SecondOrTop:
            return shownNumber(room.secondOrTop, 0, style);
        case SummaryColumn::Whole:
            return shownNumber(room.whole, 0, style);
        case SummaryColumn::Storeys:
            return std::to_string(room.storeys);
        case SummaryColumn::BuildingLoad:
            // In the CSV style the cell comes out empty instead, because summarizeRoom has cleared
            // the load.
            if (!room.counted() && style == CellStyle::Shown) return "未计算";
            return shownNumber(room.buildingLoad, 0, style);
        case SummaryColumn::HeatIndex:
            return shownNumber(room.heatIndex, 0, style);
    }
    return {};
}

// Sums are plain numbers, so they show 0 when no room counts, while the heat index may be empty.
// The storeys cell is left blank although the totals do hold a sum of storeys.
std::string totalCell(const BuildingTotals& building, SummaryColumn column, CellStyle style) {
    switch (column) {
        case SummaryColumn::Number:
            return "合计";
        case SummaryColumn::Type:
        case SummaryColumn::Indoor:
        case SummaryColumn::Storeys:
            return {};
        case SummaryColumn::Area:
            return shownNumber(building.area, 2, style);
        case SummaryColumn::FirstOrBottom:
            return shownNumber(building.firstOrBottom, 0, style);
        case SummaryColumn::Middle:
            return shownNumber(building.middle, 0, style);
        case SummaryColumn::SecondOrTop:
            return shownNumber(building.secondOrTop, 0, style);
        case SummaryColumn::Whole:
            return shownNumber(building.whole, 0, style);
        case SummaryColumn::BuildingLoad:
            return shownNumber(building.buildingLoad, 0, style);
        case SummaryColumn::HeatIndex:
            return shownNumber(building.heatIndex, 0, style);
    }
    return {};
}

std::string buildingFigure(const BuildingTotals& building, SummaryColumn column) {
    const std::string figure = totalCell(building, column, CellStyle::Shown);
    return figure.empty() ? "-" : figure;
}

ChartData chartData(const std::vector<RoomSummary>& rooms, size_t largest) {
    ChartData chart;
    // Pointers into rooms spare copying the rows while sorting and let each bar find its room's
    // index again; rooms must not change in the meantime.
    std::vector<const RoomSummary*> byLoad;
    byLoad.reserve(rooms.size());
    for (const RoomSummary& room : rooms) {
        if (!room.counted()) continue;
        byLoad.push_back(&room);
        for (size_t i = 0; i < kComponentCount; ++i) {
            // Sums the components of all counted rooms, drawn or not, so chartRestText can use
            // them as the whole.
            chart.components[i] = fp::add(chart.components[i], room.components[i]);
        }
    }
    const size_t shown = std::min(largest, byLoad.size());
    // Only the first `shown` places are put in order. The remainder is in no particular order,
    // which is enough because it is merely summed; rooms of equal load may also come in either
    // order.
    std::partial_sort(byLoad.begin(), byLoad.begin() + static_cast<long>(shown), byLoad.end(),
                      [](const RoomSummary* a, const RoomSummary* b) {
                          return a->enteredLoad() > b->enteredLoad();
                      });
    for (size_t k = 0; k < shown; ++k) {
        chart.bars.push_back({byLoad[k]->roomNumber, byLoad[k]->components,
                              static_cast<size_t>(byLoad[k] - rooms.data())});
    }
    chart.restRooms = byLoad.size() - shown;
    for (size_t k = shown; k < byLoad.size(); ++k) {
        chart.restLoad = fp::add(chart.restLoad, byLoad[k]->enteredLoad());
    }
    return chart;
}

std::string chartRestText(const ChartData& chart) {
    if (chart.restRooms == 0) return {};
    // The whole includes both the bars and the rest: a rest of 2500 W out of 10000 W reads as
    // 25.0%.
    const Extended all =
        std::accumulate(chart.components.begin(), chart.components.end(), Extended{0});
    std::string text = "其余 " + formatExact(static_cast<Extended>(chart.restRooms), 0, true) +
                       " 间,共 " + formatExact(chart.restLoad, 0, true) + " W";
    // Without a positive whole there is no meaningful share, and a zero would be a divisor, so the
    // text ends at the load.
    if (all > 0) text += ",占 " + formatExact(chart.restLoad / all * 100, 1, false) + "%";
    return text;
}

std::string summaryCsv(const std::vector<RoomSummary>& rooms, const BuildingTotals& building) {
    // The UTF-8 byte-order mark, by which spreadsheet programs recognise the encoding of the
    // Chinese text.
    std::string csv = "\xEF\xBB\xBF";
    for (const SummaryColumnSpec& column : summaryColumns()) {
        csv += std::string(column.csvHeading) + ',';
    }
    for (size_t i = 0; i < kComponentCount; ++i) {
        csv += std::string(componentName(Component(i))) + "(W),";
    }
    csv += "说明\r\n";
    // Lays out room rows and the sums row alike: the 11 summary columns, the 8 components, then
    // the note. The header row above follows the same order, and the two must be changed together.
    auto row = [&](auto&& cell, const std::array<Extended, kComponentCount>& components,
                   std::string_view note) {
        for (size_t column = 0; column < kSummaryColumnCount; ++column) {
            csv += csvText(cell(SummaryColumn(column))) + ',';
        }
        // Written without csvText: with no thousands separators these numbers hold no comma.
        for (Extended load : components) csv += formatExact(load, 0, false) + ',';
        csv += csvText(note) + "\r\n";
    };
    for (const RoomSummary& room : rooms) {
        // A room left out still writes its component loads here, whereas the last row sums counted
        // rooms only; a component column can therefore add up to more than its total.
        row([&](SummaryColumn column) { return roomCell(room, column, CellStyle::Csv); },
            room.components, room.remark());
    }
    const std::string note =
        building.uncounted ? std::to_string(building.uncounted) + " 个房间未计算" : std::string();
    row([&](SummaryColumn column) { return totalCell(building, column, CellStyle::Csv); },
        building.components, note);
    return csv;
}

}  // namespace hestrel
