/*
 * Checks the lines that compute writes below the separator: a single room total, or separate loads
 * for the storey positions the room can occupy. A derived fixture enters a room with chosen floor
 * and roof loads, and the tests vary the number of storeys and the switch that takes them into
 * account. Each load is also divided by the floor area to give the heat index. Failure cases show
 * how far the sheet and the commands have got when an error stops the work.
 */
#include <gtest/gtest.h>

#include <vector>

#include "room_fixture.h"

namespace hestrel {
namespace {

// A room of a 1000 W wall, a 400 W window, a 200 W floor and a 400 W roof, 4 m × 5 m.
struct TotalsCase {
    bool considerStoreys;
    // Kept as text because the spelling matters: "2" gives two lines and "2.0" gives none.
    const char* storeys;
    const char* floorLoad;           // nullptr: no floor line
    const char* roofLoad;            // nullptr: no roof line
    std::vector<const char*> lines;  // UTF-8
};

class RoomTotals : public RoomTest {
protected:
    void enterRoom(const TotalsCase& c) {
        project.jzCengShu = c.storeys;
        // The previous case may have left a room open or computed; clearing makes StartRoom
        // available again.
        entry.ClearRoom();
        entry.setConsiderStoreys(c.considerStoreys);
        entry.StartRoom();
        add(kNorthWall, {"1000", "1", "1", "1", "1", "1"});
        add(kExternalWindow, {"400", "1", "1", "1", "1", "1"});
        if (c.floorLoad) add(kFloor, {c.floorLoad, "1", "1", "1", "1", "1"});
        if (c.roofLoad) add(kRoof, {c.roofLoad, "1", "1", "1", "1", "1"});
        // A difference of 0 adds no load, but the line supplies the area 4 × 5 = 20 and unlocks
        // compute. It comes last because no line is accepted after it.
        add(kInfiltration, {"4", "5", "0", "2.8", "1.337", "3"});
    }

    // The lines after the separator that compute writes.
    std::vector<std::string> totalLines() const {
        std::vector<std::string> lines = linesAfterHeader();
        size_t separator = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == std::string(60, '-')) separator = i;
        }
        return {lines.begin() + static_cast<long>(separator) + 1, lines.end()};
    }
};

// With T = 2000, floor 200 and roof 400, two storeys give T - roof = 1600 and T - floor = 1800.
// With more storeys the bottom is (T - roof) × 1.1 = 1760, the middle T - floor - roof = 1400 and
// the top (T - floor) × 0.9 = 1620. A missing floor drops the bottom line and a missing roof the
// top line; without both, only the room total is left.
TEST_F(RoomTotals, EachStoreyPositionGetsItsLines) {
    // clang-format off
    const TotalsCase cases[] = {
        {false, "6", "200", "400", {"房间总负荷:2,000       热指标:100"}},
        {true, "1", "200", "400", {"房间总负荷:2,000       热指标:100"}},
        {true, "2", "200", "400", {"一层:1,600       热指标:80", "二层:1,800       热指标:90"}},
        {true, "2", nullptr, nullptr, {"一层:1,400       热指标:70", "二层:1,400       热指标:70"}},
        {true, "6", "200", "400",
         {"底层:1,760       热指标:88", "中间层:1,400       热指标:70", "顶层:1,620       热指标:81"}},
        {true, "2.5", "200", "400",
         {"底层:1,760       热指标:88", "中间层:1,400       热指标:70", "顶层:1,620       热指标:81"}},
        {true, "6", "200", nullptr, {"底层:1,760       热指标:88", "中间层:1,400       热指标:70"}},
        {true, "6", nullptr, "400", {"中间层:1,400       热指标:70", "顶层:1,620       热指标:81"}},
        {true, "6", nullptr, nullptr, {"房间总负荷:1,400       热指标:70"}},
        // A negative floor load counts as no floor: T = 1600, roof only.
        {true, "6", "-200", "400", {"中间层:1,200       热指标:60", "顶层:1,440       热指标:72"}},
        {true, "2.0", "200", "400", {}},
        {true, "02", "200", "400", {}},
        {true, "0", "200", "400", {}},
        {true, "1.5", "200", "400", {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("storeys ") + c.storeys +
                     (c.considerStoreys ? "" : ", switch off"));
        enterRoom(c);
        entry.ComputeRoomTotals();
        std::vector<std::string> expected;
        for (const char* line : c.lines) expected.push_back(G(line));
        EXPECT_EQ(totalLines(), expected);
        // This holds for the cases without total lines too: the room counts as computed and can be
        // moved to the report.
        EXPECT_TRUE(entry.form().canNextRoom);
        EXPECT_FALSE(entry.form().canCompute);
    }
}

TEST_F(RoomTotals, NorthWallAndInfiltrationExample) {
    project.jzCengShu = "6";
    entry.StartRoom();
    add(kNorthWall, {"3.30", "2.80", "40", "1.56", "1.10", "1.00"});
    add(kInfiltration, {"3.30", "2.80", "40", "2.8", "1.407", "3"});
    entry.ComputeRoomTotals();
    EXPECT_EQ(totalLines(), std::vector<std::string>{G("房间总负荷:771       热指标:83")});
}

// A length of 0 makes the area zero, so a load of 2000 fails as a division by zero and a load of 0
// as zero by zero. Two loads of 3e38 each fit a float, but their sum does not.
TEST_F(RoomTotals, FailuresStopAfterTheSeparator) {
    struct FailureCase {
        const char* storeys;
        const char* length;
        const char* otherLoad;
        const char* message;
    };
    const FailureCase cases[] = {
        {"six", "4", "1000", "“six”不是有效的数字"},
        {"6", "0", "1000", "除数为零"},
        {"1", "0", "0", "无效的运算 (零除以零)"},
        {"1", "4", "3e38", "数值溢出"},  // the total no longer fits a float
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        project.jzCengShu = c.storeys;
        entry.ClearRoom();
        entry.StartRoom();
        add(kNorthWall, {c.otherLoad, "1", "1", "1", "1", "1"});
        add(kSouthWall, {c.otherLoad, "1", "1", "1", "1", "1"});
        add(kInfiltration, {c.length, "5", "0", "2.8", "1.337", "3"});
        const std::string before = sheet.RoomSheet.text();
        EXPECT_EQ(errorOf([&] { entry.ComputeRoomTotals(); }), c.message);
        // The sum is formed before the separator is written. An overflow therefore leaves the
        // sheet unchanged and compute available, while the later failures leave the separator
        // behind and the room ready to move on.
        const bool summed = std::string(c.message) != "数值溢出";
        EXPECT_EQ(sheet.RoomSheet.text(), summed ? before + std::string(60, '-') + "\r\n" : before);
        EXPECT_EQ(entry.form().canNextRoom, summed);
        EXPECT_EQ(entry.form().canCompute, !summed);
    }
}

TEST_F(RoomTotals, SwitchAfterComputeOnlyAffectsTheNextRoom) {
    project.jzCengShu = "6";
    enterRoom({true, "6", "200", "400", {}});
    entry.ComputeRoomTotals();
    const std::string written = sheet.RoomSheet.text();
    entry.setConsiderStoreys(false);
    // Compute is no longer available here, so this second call does nothing and the storey lines
    // stay as written.
    entry.ComputeRoomTotals();
    EXPECT_EQ(sheet.RoomSheet.text(), written);
    entry.NextRoom(report);
    enterRoom({false, "6", "200", "400", {}});
    entry.ComputeRoomTotals();
    // The same loads now give one total, 2000 / 20 = 100, because the switch was off when this
    // room was computed.
    EXPECT_EQ(totalLines(), std::vector<std::string>{G("房间总负荷:2,000       热指标:100")});
}

}  // namespace
}  // namespace hestrel
