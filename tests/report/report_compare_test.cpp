/*
 * Pairs the rooms of two lists of summaries and checks the rows, the building totals and the CSV
 * text that come out. The literal lists are built by rooms(), compared, and in the first test
 * flattened by shown() into one string, so that pairing, row order and missing loads are checked
 * at once. The last test takes the same path with summaries read from whole report texts. Room
 * types go in as GBK, while the expected CSV is UTF-8.
 */
#include "report/report_compare.h"

#include <gtest/gtest.h>

#include "gbk_text.h"
#include "report_maker.h"

namespace hestrel {
namespace {

// Rooms made of a number, a type and a whole-building load.
std::vector<RoomSummary> rooms(
    std::initializer_list<std::tuple<const char*, const char*, int>> list) {
    std::vector<RoomSummary> made;
    for (const auto& [number, type, load] : list) {
        RoomSummary room;
        room.roomNumber = number;
        room.roomType = G(type);
        // A negative load leaves buildingLoad empty, so -1 in a list makes a room whose load was
        // not computed. A load of 0 is a real value and is stored.
        if (load >= 0) room.buildingLoad = load;
        made.push_back(room);
    }
    return made;
}

std::string shown(const ReportComparison& comparison) {
    std::string text;
    for (const LoadChange& row : comparison.rooms) {
        // "1<100>90 " is room 1 with 100 before and 90 after. A side without a load drops its
        // mark, so "2<200 " has nothing after.
        text += row.roomNumber + (row.before ? "<" + std::to_string(int(*row.before)) : "") +
                (row.after ? ">" + std::to_string(int(*row.after)) : "") + " ";
    }
    return text;
}

TEST(ReportCompare, MatchesRoomsInOrderByNumberAndType) {
    struct Case {
        const char* what;
        std::vector<RoomSummary> before;
        std::vector<RoomSummary> after;
        const char* rows;
    };
    // Rows follow the order of the new list, and a room found only in the old one still gets a
    // row. Repeated rooms pair by occurrence: the second room 1 before, 110, meets the second
    // after, 111. The load not computed gives a single row, so the two rooms were paired although
    // one has no figure.
    const Case cases[] = {
        {"the same rooms", rooms({{"1", "卧室", 100}, {"2", "客厅", 200}}),
         rooms({{"1", "卧室", 90}, {"2", "客厅", 180}}), "1<100>90 2<200>180 "},
        {"a room only in each", rooms({{"1", "卧室", 100}, {"2", "客厅", 200}, {"3", "厨房", 50}}),
         rooms({{"1", "卧室", 90}, {"3", "厨房", 40}, {"4", "卫生间", 30}}),
         "1<100>90 2<200 3<50>40 4>30 "},
        {"the same number with another type", rooms({{"1", "卧室", 100}}),
         rooms({{"1", "书房", 100}}), "1>100 1<100 "},
        {"numbers used twice go in order",
         rooms({{"1", "卧室", 100}, {"1", "卧室", 110}, {"2", "客厅", 200}}),
         rooms({{"1", "卧室", 101}, {"2", "客厅", 201}, {"1", "卧室", 111}}),
         "1<100>101 2<200>201 1<110>111 "},
        {"rooms moved", rooms({{"1", "卧室", 100}, {"2", "客厅", 200}, {"9", "阳台", 9}}),
         rooms({{"2", "客厅", 200}, {"1", "卧室", 100}}), "2<200>200 1<100>100 9<9 "},
        {"a load not computed", rooms({{"1", "卧室", -1}}), rooms({{"1", "卧室", 100}}), "1>100 "},
        {"nothing before", {}, rooms({{"1", "卧室", 100}}), "1>100 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportComparison comparison = compareReports(c.before, c.after);
        EXPECT_EQ(shown(comparison), c.rows);
        // Each total is compared with the sum of its own list, so a pairing that dropped or
        // doubled a room would show here.
        EXPECT_EQ(comparison.before.buildingLoad, sumBuilding(c.before).buildingLoad);
        EXPECT_EQ(comparison.after.buildingLoad, sumBuilding(c.after).buildingLoad);
    }
}

TEST(ReportCompare, CsvAsTheSummarysCsv) {
    // The percentage is the difference over the old load: 234 of 1000 is 23.4. Room 3 had 0
    // before, so its percentage stays blank. The totals also take in room 5, which has no partner:
    // 1234 + 1500 + 10 + 300 = 3044.
    const ReportComparison comparison =
        compareReports(rooms({{"1", "卧室", 1000}, {"2", "客厅,南", 2000}, {"3", "厨房", 0}}),
                       rooms({{"1", "卧室", 1234},
                              {"2", "客厅,南", 1500},
                              {"3", "厨房", 10},
                              {"4", "卫生间", -1},
                              {"5", "阳台", 300}}));
    EXPECT_EQ(comparisonCsv(comparison),
              "\xEF\xBB\xBF"
              "房间编号,房间类型,原全楼负荷(W),新全楼负荷(W),差值(W),变化(%),说明\r\n"
              "1,卧室,1000,1234,234,23.4,\r\n"
              "2,\"客厅,南\",2000,1500,-500,-25.0,\r\n"
              "3,厨房,0,10,10,,\r\n"
              "4,卫生间,,,,,仅在新计算书\r\n"
              "5,阳台,,300,,,仅在新计算书\r\n"
              "合计,,3000,3044,44,1.5,\r\n");
    const ReportComparison removed = compareReports(
        rooms({{"1", "卧室", 1000}, {"2", "客厅", 500}}), rooms({{"1", "卧室", 1000}}));
    // A room without a load gives its reason in the remark, and its difference stays blank. The
    // total row counts it as 0, hence -900 and -100.0, and says how many rooms were left out.
    std::vector<RoomSummary> uncounted = rooms({{"1", "卧室", -1}});
    uncounted[0].uncounted = "房间没有计算合计";
    EXPECT_EQ(comparisonCsv(compareReports(rooms({{"1", "卧室", 900}}), uncounted)),
              "\xEF\xBB\xBF"
              "房间编号,房间类型,原全楼负荷(W),新全楼负荷(W),差值(W),变化(%),说明\r\n"
              "1,卧室,900,,,,未计算: 房间没有计算合计\r\n"
              "合计,,900,0,-900,-100.0,新 1 个房间未计算\r\n");
    EXPECT_EQ(totalRemarkText(compareReports(uncounted, uncounted)),
              "原 1 个房间未计算; 新 1 个房间未计算");
    EXPECT_EQ(comparisonCsv(removed),
              "\xEF\xBB\xBF"
              "房间编号,房间类型,原全楼负荷(W),新全楼负荷(W),差值(W),变化(%),说明\r\n"
              "1,卧室,1000,1000,0,0.0,\r\n"
              "2,客厅,500,,,,仅在原计算书\r\n"
              "合计,,1500,1000,-500,-33.3,\r\n");
}

// The summaries of two reports the program wrote: the rooms of the same project entered twice,
// the second time without the kitchen.
TEST(ReportCompare, ComparesTheSummariesOfTwoReports) {
    using namespace everyday_room;
    ReportMaker second;
    second.room({wallLine, floorLine, roofLine, airLine}, true, "卧室");
    second.room({wallLine, windowLine, airLine}, true, "客厅");
    const std::vector<RoomSummary> before =
        summarizeReport(readReport(threeRooms({wallLine, windowLine, airLine})));
    const std::vector<RoomSummary> after = summarizeReport(readReport(second.text()));
    const ReportComparison comparison = compareReports(before, after);
    // The rows are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(comparison.rooms.size(), 3u);
    EXPECT_EQ(comparison.rooms[0].difference(), 0);
    EXPECT_EQ(comparison.rooms[1].difference(), 0);
    EXPECT_EQ(comparison.rooms[2].side, LoadChange::Side::OnlyBefore);
    EXPECT_EQ(gbk::toUtf8(comparison.rooms[2].roomType), "厨房");
    // The kitchen is the whole difference between the reports, so adding its old load to the new
    // total must give the old total.
    EXPECT_EQ(comparison.after.buildingLoad + *comparison.rooms[2].before,
              comparison.before.buildingLoad);
}

}  // namespace
}  // namespace hestrel
