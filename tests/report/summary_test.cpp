/*
 * Checks the path from a written report to its summary: ReportMaker enters rooms and yields the
 * report text, readReport parses it, summarizeReport turns it into RoomSummary values, and
 * sumBuilding, summaryCsv and chartData work on those. The loads are round enough to add by hand,
 * so expected figures are spelled out as sums. One test damages a good text in several ways, to
 * see that a room left out carries its reason and is kept out of the building's load.
 */
#include "report/summary.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gbk_text.h"
#include "report_maker.h"

namespace hestrel {
namespace {

using L = ReportMaker::Line;
using namespace round_room;

// Filled by position, so the order of the fields matters; {} stands for a figure the room must not
// have. firstOrBottom and secondOrTop serve both layouts: first and second of two storeys, or
// bottom and top of more.
struct Expected {
    std::optional<double> firstOrBottom, middle, secondOrTop, whole;
    int storeys;
    std::optional<double> buildingLoad;
    std::optional<double> heatIndex;  // rounded as shown
};

void expectRoom(const RoomSummary& room, const Expected& expected) {
    // Two absent values match, one absent value does not, and two present ones must be equal
    // exactly as doubles, without tolerance.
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
    // An ASSERT, because the next lines dereference expected.heatIndex. It leaves this helper
    // alone; the calling test goes on.
    ASSERT_EQ(room.heatIndex.has_value(), expected.heatIndex.has_value());
    if (room.heatIndex) {
        // Compared as text without decimals: 8980 / 120.0 is 74.83 and matches as 75.
        EXPECT_EQ(formatNumber(*room.heatIndex, 0), formatNumber(*expected.heatIndex, 0));
    }
}

// Goes through the report text, not the maker's Calculation, so the figures are those a reader of
// the report can recover.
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
    // Wall and window make 1400 W, the floor brings that to 1600 and the roof to 1800. At six
    // storeys the totals are 1600 × 1.1 = 1760 below and 1800 × 0.9 = 1620 above, with four middle
    // storeys between, over 6 × 20 m².
    expectRoom(rooms[0], {1760, 1400, 1620, {}, 6, 1760 + 4 * 1400 + 1620, 8980 / 120.0});
    // Without a roof line there is no top total, so the room counts for five storeys and 100 m².
    expectRoom(rooms[1], {1760, 1400, {}, {}, 5, 1760 + 4 * 1400, 7360 / 100.0});
    expectRoom(rooms[2], {{}, 1400, 1620, {}, 5, 4 * 1400 + 1620, 7220 / 100.0});
    // With the switch off the five lines add up to one undivided 2000 W, counted once over 20 m².
    expectRoom(rooms[3], {{}, {}, {}, 2000, 1, 2000, 100});
    expectRoom(rooms[4], {{}, {}, {}, {}, 0, {}, {}});
    EXPECT_EQ(rooms[4].area, 0);
    EXPECT_EQ(rooms[4].uncounted, "房间没有计算合计");
    EXPECT_EQ(static_cast<double>(*rooms[0].area), 20);

    // The building's figures are those of the rooms that count; the other is counted apart.
    const BuildingTotals building = sumBuilding(rooms);
    EXPECT_EQ(building.uncounted, 1u);
    EXPECT_EQ(uncountedNote(building), "(另有 1 个房间未计算)");
    EXPECT_EQ(building.buildingLoad, 8980 + 7360 + 7220 + 2000);
    // Only the rooms that count for storeys and have an area: 120 + 100 + 100 + 20 m².
    EXPECT_EQ(formatNumber(*building.heatIndex, 0), formatNumber(25560 / 340.0, 0));
    EXPECT_EQ(building.firstOrBottom, 1760 + 1760);
    EXPECT_EQ(building.whole, 2000);
    // Four rooms count and each has the wall; the fifth room's 1000 W stays out. The roof is in
    // the first, third and fourth rooms.
    EXPECT_EQ(building.components[size_t(Component::ExternalWall)], 4 * 1000);
    EXPECT_EQ(building.components[size_t(Component::Roof)], 3 * 400);

    ReportMaker two("2");
    two.room({wallLine, windowLine, floorLine, roofLine, airLine});
    // Two storeys keep the plain 1600 and 1800 W, without the factors 1.1 and 0.9, and have no
    // middle: 3400 / 40 m² = 85.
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
    // In the order of Component. The typed 地板 is recognised as the floor (5), while 阳台门 matches no
    // component of its own and falls into the last entry (7); the infiltration line gives the 70.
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
    // The byte order mark lets a spreadsheet recognise UTF-8. A field with a comma or quote is
    // quoted and its quotes doubled. The uncounted room still shows its 1000 W wall in its own
    // row, but the 合计 row leaves it out: 1000, not 2000.
    EXPECT_EQ(
        csv,
        "\xEF\xBB\xBF"
        "房间编号,房间类型,室内计算温度,面积(m2),一层/底层(W),中间层(W),二层/顶层(W),"
        "房间总负荷(W),计入层数,全楼负荷(W),热指标(W/m2),外墙(W),内墙(W),外门(W),外窗(W),"
        "地板(W),屋顶(W),冷风(W),其它(W),说明\r\n"
        "1,\"客厅,\"\"南\"\"\",18,20.00,1760,1400,1620,,6,8980,75,1000,0,0,400,200,400,0,0,\r\n"
        "2,卧室,18,0.00,,,,,0,,,1000,0,0,0,0,0,0,0,房间没有计算合计\r\n"
        "合计,,,20.00,1760,1400,1620,0,,8980,75,1000,0,0,400,200,400,0,0,1 个房间未计算\r\n");
}

// Nothing is left out of the building's figures without its reason, and nothing overflows.
TEST(Summary, RoomsLeftOutSayWhy) {
    ReportMaker maker;
    maker.room({wallLine, windowLine, floorLine, roofLine, airLine});
    maker.room({wallLine, windowLine, floorLine, roofLine, airLine});
    const std::string clean = maker.text();
    // Replaces the first match, so a line that both rooms have is damaged in the first room.
    // `from` is converted to GBK here, but `to` is taken as it is and must be GBK or ASCII
    // already. ASSERT cannot be used in a lambda that returns a value; when nothing matches,
    // replace throws std::out_of_range.
    auto changed = [&](const char* from, const std::string& to) {
        std::string text = clean;
        const size_t at = text.find(G(from));
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, G(from).size(), to);
    };
    const std::string stars(60, '*');
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
        size_t uncounted;
    };
    // Damage to a line or total costs one room, but the storey count stands in the header that
    // both rooms share, so those cases expect 2.
    const Case cases[] = {
        {"an element line that does not read", changed("北墙耗热量", G("北墙热量")),
         "第 27 行无法读取: 不是围护结构行: 没有“耗热量:”", 1},
        {"a load beyond any number", changed("=1,000", "=1" + std::string(5000, '0')),
         "第 27 行无法读取: 不是围护结构行: “=”后不是整数负荷", 1},
        {"a total beyond any number",
         changed("底层:1,760", G("底层:") + "9" + std::string(5000, '9')), "无法读取", 1},
        {"totals of no known kind", changed("中间层:", G("二层:")), "合计行不是一种已知的组合", 1},
        {"a storey count that is no number", changed("建筑层数:6F", G("建筑层数:六F")),
         "建筑层数不是数字", 2},
        {"a storey count beyond the integers",
         changed("建筑层数:6F", G("建筑层数:99999999999999F")), "建筑层数超出范围", 2},
        {"lines of no room", std::string(clean).insert(clean.rfind(stars), "stray\r\n\r\n"),
         "这些行不属于任何房间", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<RoomSummary> rooms = summarizeReport(readReport(c.text));
        ASSERT_GE(rooms.size(), 2u);
        const auto found = std::find_if(rooms.begin(), rooms.end(),
                                        [](const RoomSummary& room) { return !room.counted(); });
        ASSERT_NE(found, rooms.end());
        const RoomSummary& left = *found;
        EXPECT_FALSE(left.counted());
        EXPECT_NE(left.uncounted.find(c.reason), std::string::npos) << left.uncounted;
        EXPECT_FALSE(left.buildingLoad);
        EXPECT_EQ(roomCell(left, SummaryColumn::BuildingLoad, CellStyle::Shown), "未计算");
        const BuildingTotals building = sumBuilding(rooms);
        EXPECT_EQ(building.uncounted, c.uncounted);
        // The reason is searched for as plain text, which works while it holds no ASCII quote,
        // since the CSV would double that.
        EXPECT_NE(summaryCsv(rooms, building).find(left.uncounted), std::string::npos);
    }
    // Every room counted: many storeys, many rooms, no overflow of the sums.
    ReportMaker tall("2000000000");
    // One storey count fits a 32-bit int, but the three add up to 6,000,000,000, which does not.
    for (int i = 0; i < 3; ++i) tall.room({wallLine, floorLine, roofLine, airLine});
    const std::vector<RoomSummary> rooms = summarizeReport(readReport(tall.text()));
    const BuildingTotals building = sumBuilding(rooms);
    EXPECT_EQ(building.uncounted, 0u);
    EXPECT_EQ(building.storeys, 3 * std::int64_t{2'000'000'000});
}

TEST(Summary, TheRestOfTheRoomsIsANoteUnderTheChart) {
    ReportMaker maker;
    for (int i = 0; i < 4; ++i) maker.room({wallLine, airLine});
    maker.room({windowLine, airLine});
    const ChartData chart = chartData(summarizeReport(readReport(maker.text())), 3);
    ASSERT_EQ(chart.bars.size(), 3u);
    EXPECT_EQ(chart.restRooms, 2u);
    // Three 1000 W rooms fill the bars; the rest is 1000 + 400 = 1400 W of 4400 W, or 31.8%.
    EXPECT_EQ(chartRestText(chart), "其余 2 间,共 1,400 W,占 31.8%");
    // With room for 30 bars the five rooms all fit, so there is no note.
    EXPECT_EQ(chartRestText(chartData(summarizeReport(readReport(maker.text())), 30)), "");
}

TEST(Summary, ExactSumsAreNotCutToSevenDigits) {
    EXPECT_EQ(formatExact(12345678, 0, true), "12,345,678");
    EXPECT_EQ(formatExact(12345678, 0, false), "12345678");
    // A half in the last place goes away from zero, for negative numbers too.
    EXPECT_EQ(formatExact(-2.345L, 2, false), "-2.35");
    EXPECT_EQ(formatExact(0.004L, 2, true), "0.00");
}

}  // namespace
}  // namespace hestrel
