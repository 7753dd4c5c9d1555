#include "summary.h"

#include <gtest/gtest.h>

#include "gbk_text.h"
#include "report_maker.h"

namespace hestrel {
namespace {

using L = ReportMaker::Line;
using namespace round_room;

struct Expected {
    std::optional<double> firstOrBottom, middle, secondOrTop, whole;
    int storeys;
    std::optional<double> buildingLoad;
    std::optional<double> heatIndex;  // rounded as shown
};

void expectRoom(const RoomSummary& room, const Expected& expected) {
    auto same = [](const std::optional<Extended>& actual, const std::optional<double>& wanted) {
        return actual.has_value() == wanted.has_value() &&
               (!actual || static_cast<double>(*actual) == *wanted);
    };
    EXPECT_TRUE(same(room.firstOrBottom, expected.firstOrBottom));
    EXPECT_TRUE(same(room.middle, expected.middle));
    EXPECT_TRUE(same(room.secondOrTop, expected.secondOrTop));
    EXPECT_TRUE(same(room.whole, expected.whole));
    EXPECT_EQ(room.storeys, expected.storeys);
    EXPECT_TRUE(same(room.buildingLoad, expected.buildingLoad));
    ASSERT_EQ(room.heatIndex.has_value(), expected.heatIndex.has_value());
    if (room.heatIndex) {
        EXPECT_EQ(formatNumber(*room.heatIndex, 0), formatNumber(*expected.heatIndex, 0));
    }
}

std::vector<RoomSummary> summaryOf(const ReportMaker& maker) {
    return summarizeReport(readReport(maker.text()));
}

TEST(Summary, WholeBuildingLoadByTheRoomsTotalLines) {
    ReportMaker six("6");
    six.room({wallLine, windowLine, floorLine, roofLine, airLine});  // 底层, 中间层, 顶层
    six.room({wallLine, windowLine, floorLine, airLine});            // no roof line
    six.room({wallLine, windowLine, roofLine, airLine});             // no floor line
    six.room({wallLine, windowLine, floorLine, roofLine, airLine}, false);   // switch off
    six.room({wallLine, {kInfiltration, "", {"0", "5", "0", "", "", ""}}});  // totals failed
    const std::vector<RoomSummary> rooms = summaryOf(six);
    ASSERT_EQ(rooms.size(), 5u);
    expectRoom(rooms[0], {1760, 1400, 1620, {}, 6, 1760 + 4 * 1400 + 1620, 8980 / 120.0});
    expectRoom(rooms[1], {1760, 1400, {}, {}, 5, 1760 + 4 * 1400, 7360 / 100.0});
    expectRoom(rooms[2], {{}, 1400, 1620, {}, 5, 4 * 1400 + 1620, 7220 / 100.0});
    expectRoom(rooms[3], {{}, {}, {}, 2000, 1, 2000, 100});
    expectRoom(rooms[4], {{}, {}, {}, {}, 0, {}, {}});
    EXPECT_EQ(rooms[4].area, 0);
    EXPECT_EQ(static_cast<double>(*rooms[0].area), 20);

    const BuildingTotals building = sumBuilding(rooms);
    EXPECT_EQ(building.buildingLoad, 8980 + 7360 + 7220 + 2000);
    // Only the rooms that count for storeys and have an area: 120 + 100 + 100 + 20 m².
    EXPECT_EQ(formatNumber(*building.heatIndex, 0), formatNumber(25560 / 340.0, 0));
    EXPECT_EQ(building.firstOrBottom, 1760 + 1760);
    EXPECT_EQ(building.whole, 2000);
    EXPECT_EQ(building.components[size_t(Component::ExternalWall)], 5 * 1000);
    EXPECT_EQ(building.components[size_t(Component::Roof)], 3 * 400);

    ReportMaker two("2");
    two.room({wallLine, windowLine, floorLine, roofLine, airLine});
    expectRoom(summaryOf(two)[0], {1600, {}, 1800, {}, 2, 3400, 85});

    // A storey count of 2.5 prints three storeys: the building has at least three.
    ReportMaker twoAndAHalf("2.5");
    twoAndAHalf.room({wallLine, windowLine, floorLine, roofLine, airLine});
    expectRoom(summaryOf(twoAndAHalf)[0], {1760, 1400, 1620, {}, 3, 4780, 4780 / 60.0});
}

TEST(Summary, ComponentsOfTheEnteredLines) {
    ReportMaker maker;
    maker.room({{kSouthWall, "", {"100", "1", "1", "1", "1", "1"}},
                {kInternalWall, "", {"10", "1", "1", "1", "1", "1"}},
                {kExternalDoor, "", {"20", "1", "1", "1", "1", "1"}},
                {kExternalWindow, "", {"30", "1", "1", "1", "1", "1"}},
                {std::nullopt, "阳台门", {"7", "1", "1", "1", "1", "1"}},
                {std::nullopt, "地板", {"5", "1", "1", "1", "1", "1"}},
                {airLine.kind, "", {"4", "5", "10", "2.8", "1.337", "3"}}});
    const RoomSummary room = summaryOf(maker)[0];
    const std::array<double, kComponentCount> expected{100, 10, 20, 30, 5, 0, 70, 7};
    for (size_t i = 0; i < kComponentCount; ++i) {
        EXPECT_EQ(static_cast<double>(room.components[i]), expected[i])
            << componentName(Component(i));
    }
    EXPECT_EQ(room.enteredLoad(), 242);
}

TEST(Summary, CsvForSpreadsheets) {
    ReportMaker maker;
    maker.room({wallLine, windowLine, floorLine, roofLine, airLine}, true, "客厅,\"南\"");
    maker.room({wallLine, {kInfiltration, "", {"0", "5", "0", "", "", ""}}});
    const std::vector<RoomSummary> rooms = summaryOf(maker);
    const std::string csv = summaryCsv(rooms, sumBuilding(rooms));
    EXPECT_EQ(
        csv,
        "\xEF\xBB\xBF"
        "房间编号,房间类型,室内计算温度,面积(m2),一层/底层(W),中间层(W),二层/顶层(W),"
        "房间总负荷(W),计入层数,全楼负荷(W),热指标(W/m2),外墙(W),内墙(W),外门(W),外窗(W),"
        "地板(W),屋顶(W),冷风(W),其它(W)\r\n"
        "1,\"客厅,\"\"南\"\"\",18,20.00,1760,1400,1620,,6,8980,75,1000,0,0,400,200,400,0,0\r\n"
        "2,卧室,18,0.00,,,,,0,,,1000,0,0,0,0,0,0,0\r\n"
        "合计,,,,1760,1400,1620,0,,8980,75,2000,0,0,400,200,400,0,0\r\n");
}

TEST(Summary, ExactSumsAreNotCutToSevenDigits) {
    EXPECT_EQ(formatExact(12345678, 0, true), "12,345,678");
    EXPECT_EQ(formatExact(12345678, 0, false), "12345678");
    EXPECT_EQ(formatExact(-2.345L, 2, false), "-2.35");
    EXPECT_EQ(formatExact(0.004L, 2, true), "0.00");
}

}  // namespace
}  // namespace hestrel
