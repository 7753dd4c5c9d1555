#include "summary.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "error.h"
#include "element_kinds.h"
#include "gbk.h"

namespace hestrel {
namespace {

// The whole-building load and the storeys counted follow from which total lines a room prints:
// a room printed without its top (or bottom) storey was entered for the others only.
struct StoreyCase {
    std::vector<TotalLabel> labels;
    int fixedStoreys;  // 0: N or N − 1 of the header's storey count
    int storeysBelowN;
};

const StoreyCase kCases[] = {
    {{TotalLabel::Whole}, 1, 0},
    {{TotalLabel::First, TotalLabel::Second}, 2, 0},
    {{TotalLabel::Bottom, TotalLabel::Middle, TotalLabel::Top}, 0, 0},
    {{TotalLabel::Bottom, TotalLabel::Middle}, 0, 1},
    {{TotalLabel::Middle, TotalLabel::Top}, 0, 1},
};

bool sameLabels(const std::vector<TotalLineReading>& totals,
                const std::vector<TotalLabel>& labels) {
    if (totals.size() != labels.size()) return false;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (totals[i].label != labels[i]) return false;
    }
    return true;
}

std::optional<Extended> printed(const RoomReading& room, TotalLabel label) {
    const TotalLineReading* line = room.total(label);
    return line ? std::optional<Extended>(line->load) : std::nullopt;
}

void countStoreys(const RoomReading& room, std::optional<Extended> storeyCount,
                  RoomSummary& summary) {
    for (const StoreyCase& storeyCase : kCases) {
        if (!sameLabels(room.totals, storeyCase.labels)) continue;
        if (storeyCase.fixedStoreys) {
            summary.storeys = storeyCase.fixedStoreys;
            summary.buildingLoad = storeyCase.fixedStoreys == 1
                                       ? room.totals[0].load
                                       : room.totals[0].load + room.totals[1].load;
            return;
        }
        // Lines for more than two storeys need a storey count to multiply the middle one by.
        if (!storeyCount) return;
        const Extended n = std::max(*storeyCount, Extended{3});
        Extended load = (n - 2) * room.total(TotalLabel::Middle)->load;
        if (const TotalLineReading* bottom = room.total(TotalLabel::Bottom)) load += bottom->load;
        if (const TotalLineReading* top = room.total(TotalLabel::Top)) load += top->load;
        summary.storeys = static_cast<int>(std::min<Extended>(n, 1e9L)) - storeyCase.storeysBelowN;
        summary.buildingLoad = load;
        return;
    }
}

}  // namespace

std::string csvText(std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csvNumber(const std::optional<Extended>& value, int decimals) {
    return value ? formatExact(*value, decimals, false) : std::string();
}

const char* componentName(Component component) {
    static const char* const names[] = {"外墙", "内墙", "外门", "外窗",
                                        "地板", "屋顶", "冷风", "其它"};
    return names[static_cast<size_t>(component)];
}

Component componentOf(const ElementLineReading& line) {
    if (line.infiltration) return Component::Infiltration;
    // By the kind's position in the kind list; a typed kind is 其它.
    static constexpr Component byKind[kKindCount] = {
        Component::ExternalWall, Component::ExternalWall, Component::ExternalWall,
        Component::ExternalWall, Component::InternalWall, Component::Door,
        Component::Window,       Component::Floor,        Component::Roof,
        Component::Infiltration};
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (line.kindText == kindText(kind)) return byKind[kind];
    }
    return Component::Other;
}

Extended RoomSummary::enteredLoad() const {
    return std::accumulate(components.begin(), components.end(), Extended{0});
}

Extended BuildingTotals::enteredLoad() const {
    return std::accumulate(components.begin(), components.end(), Extended{0});
}

std::optional<Extended> summaryStoreyCount(const std::string& jzCengShu) {
    try {
        return std::floor(parseFloat(jzCengShu));
    } catch (const Error&) {
        return std::nullopt;
    }
}

RoomSummary summarizeRoom(const RoomReading& room, std::optional<Extended> storeyCount) {
    RoomSummary summary;
    if (room.header) {
        summary.roomType = room.header->roomType;
        summary.roomNumber = room.header->roomNumber;
        summary.indoorTemperature = room.header->indoorTemperature;
        summary.headerLine = room.block.roomLine + 1;
    }
    if (const ElementLineReading* infiltration = room.infiltrationLine()) {
        try {
            summary.area =
                fp::mul(parseFloat(infiltration->fields[0]), parseFloat(infiltration->fields[1]));
        } catch (const Error&) {
            // An area that does not convert stays empty; the check names the line.
        }
    }
    summary.firstOrBottom = printed(room, TotalLabel::First);
    if (!summary.firstOrBottom) summary.firstOrBottom = printed(room, TotalLabel::Bottom);
    summary.middle = printed(room, TotalLabel::Middle);
    summary.secondOrTop = printed(room, TotalLabel::Second);
    if (!summary.secondOrTop) summary.secondOrTop = printed(room, TotalLabel::Top);
    summary.whole = printed(room, TotalLabel::Whole);
    countStoreys(room, storeyCount, summary);
    if (summary.buildingLoad && summary.area && *summary.area != 0) {
        summary.heatIndex = *summary.buildingLoad / (*summary.area * summary.storeys);
    }
    for (const ElementLineReading& line : room.elements) {
        summary.components[static_cast<size_t>(componentOf(line))] += line.load;
    }
    return summary;
}

void BuildingTotals::add(const RoomSummary& room) {
    area += room.area.value_or(0);
    firstOrBottom += room.firstOrBottom.value_or(0);
    middle += room.middle.value_or(0);
    secondOrTop += room.secondOrTop.value_or(0);
    whole += room.whole.value_or(0);
    storeys += room.storeys;
    buildingLoad += room.buildingLoad.value_or(0);
    for (size_t i = 0; i < kComponentCount; ++i) components[i] += room.components[i];
    if (room.buildingLoad && room.area) {
        indexedLoad += *room.buildingLoad;
        indexedArea += *room.area * room.storeys;
    }
    heatIndex =
        indexedArea != 0 ? std::optional<Extended>(indexedLoad / indexedArea) : std::nullopt;
}

BuildingTotals sumBuilding(const std::vector<RoomSummary>& rooms) {
    BuildingTotals building;
    for (const RoomSummary& room : rooms) building.add(room);
    return building;
}

std::vector<RoomSummary> summarizeReport(const ReportReading& report) {
    const std::optional<Extended> storeyCount = summaryStoreyCount(report.project.jzCengShu);
    std::vector<RoomSummary> rooms;
    rooms.reserve(report.rooms.size());
    for (size_t i = 0; i < report.rooms.size(); ++i) {
        if (!report.rooms[i].block.hasRoom()) continue;
        rooms.push_back(summarizeRoom(report.rooms[i], storeyCount));
        rooms.back().block = i;
    }
    return rooms;
}

ChartData chartData(const std::vector<RoomSummary>& rooms, size_t largest) {
    ChartData chart;
    std::vector<const RoomSummary*> byLoad;
    byLoad.reserve(rooms.size());
    for (const RoomSummary& room : rooms) {
        byLoad.push_back(&room);
        for (size_t i = 0; i < kComponentCount; ++i) chart.components[i] += room.components[i];
    }
    const size_t shown = std::min(largest, byLoad.size());
    std::partial_sort(byLoad.begin(), byLoad.begin() + static_cast<long>(shown), byLoad.end(),
                      [](const RoomSummary* a, const RoomSummary* b) {
                          return a->enteredLoad() > b->enteredLoad();
                      });
    for (size_t k = 0; k < shown; ++k)
        chart.bars.push_back({byLoad[k]->roomNumber, byLoad[k]->components});
    if (byLoad.size() > shown) {
        chart.rest = true;
        ChartBar rest{gbk::fromUtf8("其余"), {}};
        for (size_t k = shown; k < byLoad.size(); ++k) {
            for (size_t i = 0; i < kComponentCount; ++i)
                rest.components[i] += byLoad[k]->components[i];
        }
        chart.bars.push_back(rest);
    }
    return chart;
}

std::string summaryCsv(const std::vector<RoomSummary>& rooms, const BuildingTotals& building) {
    std::string csv =
        "\xEF\xBB\xBF"
        "房间编号,房间类型,室内计算温度,面积(m2),一层/底层(W),中间层(W),二层/顶层(W),"
        "房间总负荷(W),计入层数,全楼负荷(W),热指标(W/m2),外墙(W),内墙(W),外门(W),外窗(W),"
        "地板(W),屋顶(W),冷风(W),其它(W)\r\n";
    for (const RoomSummary& room : rooms) {
        csv += csvText(gbk::toUtf8(room.roomNumber)) + ',' + csvText(gbk::toUtf8(room.roomType)) +
               ',' + csvText(gbk::toUtf8(room.indoorTemperature)) + ',' + csvNumber(room.area, 2) +
               ',' + csvNumber(room.firstOrBottom, 0) + ',' + csvNumber(room.middle, 0) + ',' +
               csvNumber(room.secondOrTop, 0) + ',' + csvNumber(room.whole, 0) + ',' +
               std::to_string(room.storeys) + ',' + csvNumber(room.buildingLoad, 0) + ',' +
               csvNumber(room.heatIndex, 0);
        for (Extended load : room.components) csv += ',' + csvNumber(load, 0);
        csv += "\r\n";
    }
    csv += "合计,,,," + csvNumber(building.firstOrBottom, 0) + ',' + csvNumber(building.middle, 0) +
           ',' + csvNumber(building.secondOrTop, 0) + ',' + csvNumber(building.whole, 0) + ",," +
           csvNumber(building.buildingLoad, 0) + ',' + csvNumber(building.heatIndex, 0);
    for (Extended load : building.components) csv += ',' + csvNumber(load, 0);
    return csv + "\r\n";
}

}  // namespace hestrel
