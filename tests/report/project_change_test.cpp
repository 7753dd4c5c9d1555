#include "report/project_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "core/project_fields.h"
#include "error_text.h"
#include "gbk_text.h"
#include "report/room_corrections.h"
#include "report_maker.h"

namespace hestrel {
namespace {

using L = ReportMaker::Line;

// The settings dialog's entries, by the project's fields.
const size_t Description = projectField("工程信息")->entry;
const size_t Storeys = projectField("建筑层数")->entry;
const size_t StoreyHeight = projectField("建筑层高")->entry;
const size_t WallU = projectField("外墙传热系数")->entry;
const size_t InternalWallU = projectField("内墙传热系数")->entry;
const size_t DoorU = projectField("外门传热系数")->entry;
const size_t WindowU = projectField("外窗传热系数")->entry;
const size_t FloorU = projectField("地面传热系数")->entry;
const size_t RoofU = projectField("屋顶传热系数")->entry;
const size_t Outdoor = projectField("室外计算温度")->entry;
const size_t Indoor = projectField("室内计算温度")->entry;
const size_t North = projectField("北向附加")->entry;
const size_t South = projectField("南向附加")->entry;
const size_t AirChange = projectField("每次换气所需的时间")->entry;
const size_t Density = projectField("室外空气密度")->entry;

// The rooms of enteredRooms entered with the storey switch off.
const std::set<std::string> kSwitchedOff = {"卫生间", "楼梯间", "车库"};

// Rooms of every kind, their project-supplied fields left at the panel's defaults (an empty
// text keeps what the panel shows), and values typed over defaults of the old project: a
// temperature difference and a coefficient, an air-change time, a kind typed by the user.
// Some have floor and roof, some one of them, some neither; some a door, whose other addition
// follows the storey count. The rooms named in `switchedOff` (UTF-8 room types) are entered
// with the storey switch off.
std::string enteredRooms(const ProjectEntries& project,
                         const std::set<std::string>& switchedOff = kSwitchedOff) {
    ReportMaker maker(project);
    auto line = [](int kind, const char* width, const char* height) {
        return L{kind, "", {width, height, "", "", "", ""}};
    };
    auto room = [&](const std::vector<L>& lines, const char* type, const char* indoor) {
        maker.room(lines, !switchedOff.contains(type), type, indoor);
    };
    const L air = line(kInfiltration, "3.3", "4.2");
    room({line(kNorthWall, "3.3", "2.8"), line(kSouthWall, "3.6", "2.8"),
          line(kExternalWindow, "1.5", "1.5"), line(kFloor, "3.3", "4.2"),
          line(kRoof, "3.3", "4.2"), air},
         "卧室", "18");
    room({line(kWestWall, "4.2", "2.8"), line(kEastWall, "4.2", "2.8"),
          line(kInternalWall, "3.3", "2.8"), line(kExternalDoor, "0.9", "2.1"),
          line(kFloor, "3.3", "4.2"), air},
         "客厅", "20");
    room({{kNorthWall, "", {"2.4", "2.8", "40", "1.20", "", ""}},
          line(kRoof, "2.4", "3"),
          {kInfiltration, "", {"2.4", "3", "", "", "", "2"}}},
         "厨房", "16");
    room({{std::nullopt, "阳台门", {"0.9", "2.1", "", "3.44", "1", "4.9"}}, air}, "阳台", "18");
    room({line(kEastWall, "3", "2.8"), air}, "储藏", "18");
    room({line(kNorthWall, "2", "2.8"),
          line(kFloor, "2", "2"),
          line(kRoof, "2", "2"),
          {kInfiltration, "", {"2", "2", "", "", "", ""}}},
         "卫生间", "25");
    room({line(kNorthWall, "2.4", "2.8"), line(kExternalDoor, "1.2", "2.1"), air}, "门厅", "16");
    room({line(kInternalWall, "2.4", "2.8"), line(kExternalDoor, "1.5", "2.1"), air}, "楼梯间",
         "14");
    room({line(kExternalDoor, "3", "2.4"), line(kRoof, "3.3", "4.2"), air}, "车库", "12");
    return maker.text();
}

ProjectRecord record(const ProjectEntries& entries) {
    ProjectRecord project;
    fillFromEntries(project, entries);
    return project;
}

std::string mentioned(const std::vector<RoomMention>& rooms) {
    std::string numbers;
    for (const RoomMention& room : rooms) numbers += gbk::toUtf8(room.roomType) + " ";
    return numbers;
}

std::vector<RoomMention> rooms(const std::vector<SwitchUnknown>& unknown) {
    std::vector<RoomMention> named;
    for (const SwitchUnknown& room : unknown) named.push_back(room.room);
    return named;
}

std::vector<RoomMention> rooms(const std::vector<RoomLeft>& left) {
    std::vector<RoomMention> named;
    for (const RoomLeft& room : left) named.push_back(room.room);
    return named;
}

// A report entered under one project and changed to another is the report entered under the
// other: every field the project supplied follows, every typed value stays. A room whose storey
// switch the old report hides and the new storey count shows is listed and entered with the
// switch on, or off where the user answers so. Each case also with a new external wall, which
// every wall line follows.
TEST(ProjectChange, GivesTheReportEnteredUnderTheNewProject) {
    struct Case {
        const char* what;
        std::function<void(ProjectEntries&)> before;
        std::function<void(ProjectEntries&)> after;
        const char* switchUnknown;  // the rooms listed as 楼层开关不明
    };
    using Values = std::vector<std::pair<size_t, const char*>>;
    auto set = [](Values values) {
        return [values](ProjectEntries& entries) {
            for (const auto& [entry, text] : values) entries[entry] = gbk::fromUtf8(text);
        };
    };
    auto storeys = [&](const char* count) { return set(Values{{Storeys, count}}); };
    const auto same = [](ProjectEntries&) {};
    const char* neither = "阳台 储藏 门厅 楼梯间 ";
    const char* floorOrRoof = "卧室 客厅 厨房 卫生间 车库 ";
    const Case cases[] = {
        {"outdoor temperature with density", same,
         set(Values{{Outdoor, "-12"}, {Density, "1.353"}}), ""},
        {"external wall", same, set(Values{{WallU, "0.45"}}), ""},
        {"internal wall", same, set(Values{{InternalWallU, "0.60"}}), ""},
        {"door", same, set(Values{{DoorU, "3.00"}}), ""},
        {"window", same, set(Values{{WindowU, "4.50"}}), ""},
        {"floor", same, set(Values{{FloorU, "2.10"}}), ""},
        {"roof", same, set(Values{{RoofU, "1.00"}}), ""},
        {"north and south additions", same, set(Values{{North, "+15"}, {South, "0"}}), ""},
        {"storeys 6 to 2", same, storeys("2"), neither},
        {"storeys 3 to 2", storeys("3"), storeys("2"), neither},
        {"storeys 1 to 6", storeys("1"), storeys("6"), floorOrRoof},
        {"storeys 1 to 2", storeys("1"), storeys("2"),
         "卧室 客厅 厨房 阳台 储藏 卫生间 门厅 楼梯间 车库 "},
        {"storeys 6 to 1", same, storeys("1"), ""},
        {"storeys 6 to 3", same, storeys("3"), ""},
        {"storeys 2 to 6", storeys("2"), storeys("6"), ""},
        {"storey height", same, set(Values{{StoreyHeight, "3.0"}}), ""},
        {"air-change time", same, set(Values{{AirChange, "4"}}), ""},
        {"indoor design temperature", same, set(Values{{Indoor, "20"}}), ""},
        {"description of two lines", same, set(Values{{Description, "六号楼\r\n住宅"}}), ""},
        {"all at once", same,
         set(Values{{Outdoor, "-22"},
                    {Density, "1.407"},
                    {WallU, "0.45"},
                    {WindowU, "2.50"},
                    {Storeys, "5"},
                    {North, "+5"}}),
         ""},
    };
    for (const Case& c : cases) {
        for (const bool newWall : {false, true}) {
            SCOPED_TRACE(c.what + std::string(newWall ? ", external wall 0.45" : ""));
            ProjectEntries before = ReportMaker::exampleProject();
            c.before(before);
            ProjectEntries after = before;
            c.after(after);
            if (newWall) after[WallU] = "0.45";
            const std::string report = enteredRooms(before);
            const ProjectChange change = changeProject(report, record(after));
            EXPECT_TRUE(change.notRecomputed.empty()) << change.notRecomputed.front().reason;
            EXPECT_EQ(mentioned(rooms(change.switchUnknown)), c.switchUnknown);
            // Unanswered, the listed rooms are entered with the switch on.
            std::set<std::string> off = kSwitchedOff;
            std::set<size_t> answeredOff;
            for (const SwitchUnknown& unknown : change.switchUnknown) {
                EXPECT_TRUE(unknown.considerStoreys);
                if (off.erase(gbk::toUtf8(unknown.room.roomType))) {
                    answeredOff.insert(unknown.room.block);
                }
            }
            EXPECT_GBK_EQ(enteredRooms(after, off), change.report);
            // Answered as they were entered, the report is the one entered so; the rooms stay
            // listed, so that the answer can change.
            const ProjectChange answered = changeProject(report, record(after), answeredOff);
            EXPECT_GBK_EQ(enteredRooms(after), answered.report);
            EXPECT_EQ(mentioned(rooms(answered.switchUnknown)), c.switchUnknown);
            for (const SwitchUnknown& unknown : answered.switchUnknown) {
                EXPECT_EQ(unknown.considerStoreys, !answeredOff.contains(unknown.room.block));
            }
        }
    }
}

TEST(ProjectChange, ListsTheTypedValuesItKeeps) {
    const ProjectEntries before = ReportMaker::exampleProject();
    struct Case {
        const char* what;
        size_t entry;
        const char* value;
        const char* kept;  // kind, field and text of each value kept
    };
    const Case cases[] = {
        // The kitchen's 40 K is typed, and the panel kept it for the lines after; the others
        // follow. The typed 阳台门 keeps fields 4 to 6 whatever they hold.
        {"outdoor temperature", Outdoor, "-12", "北墙 3 40; 屋顶 3 40; 冷风 3 40; "},
        {"external wall", WallU, "0.45", "北墙 4 1.20; "},
        {"air-change time", AirChange, "4", "冷风 6 2; "},
        {"a change no typed value meets", RoofU, "1.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectEntries after = before;
        after[c.entry] = c.value;
        const ProjectChange change = changeProject(enteredRooms(before), record(after));
        std::string kept;
        for (const KeptValue& value : change.kept) {
            kept += gbk::toUtf8(value.kindText) + " " + std::to_string(value.field) + " " +
                    value.text + "; ";
            EXPECT_EQ(gbk::toUtf8(value.room.roomType), "厨房");
        }
        EXPECT_EQ(kept, c.kept);
    }
}

// Two rooms, one with an external wall: a new wall coefficient changes its wall line and its
// three total lines, and nothing of the other.
TEST(ProjectChange, CountsTheRoomsAndLinesThatChange) {
    ReportMaker maker;
    maker.room({everyday_room::wallLine, everyday_room::floorLine, everyday_room::roofLine,
                everyday_room::airLine});
    maker.room({{kInternalWall, "", {"3.3", "2.8", "", "", "", ""}},
                everyday_room::floorLine,
                everyday_room::roofLine,
                everyday_room::airLine},
               true, "客厅");
    ProjectEntries after = ReportMaker::exampleProject();
    after[WallU] = "0.45";
    const ProjectChange change = changeProject(maker.text(), record(after));
    EXPECT_EQ(changeCountsText(change), "1 个房间,4 行随工程参数改变,0 个自填数值保留");
    ASSERT_EQ(change.changedRooms.size(), 1u);
    const LoadChange& room = change.changedRooms[0];
    EXPECT_EQ(gbk::toUtf8(room.roomType), "卧室");
    ASSERT_TRUE(room.before && room.after);
    EXPECT_LT(*room.after, *room.before);
    const std::vector<RoomSummary> before = summarizeReport(readReport(maker.text()));
    const std::vector<RoomSummary> now = summarizeReport(readReport(change.report));
    EXPECT_EQ(room.before, before[0].buildingLoad);
    EXPECT_EQ(room.after, now[0].buildingLoad);
    EXPECT_EQ(change.buildingBefore, sumBuilding(before).buildingLoad);
    EXPECT_EQ(change.buildingAfter, sumBuilding(now).buildingLoad);
}

// A room whose printed figure was altered by hand cannot be entered again to the byte: it stays
// as it is and is named with the room editor's reason; the others follow. Undo gives the old
// bytes back in one step, redo the new ones.
TEST(ProjectChange, ARoomThatCannotBeReplayedStaysAndUndoRestoresTheBytes) {
    const std::string entered = everyday_room::threeRooms(
        {everyday_room::wallLine, everyday_room::windowLine, everyday_room::airLine});
    std::string altered = entered;
    altered.insert(altered.find('=', indexRooms(entered).blocks[1].begin) + 1, "1");
    const RoomBlock second = indexRooms(altered).blocks[1];
    ProjectEntries entries = ReportMaker::exampleProject();
    entries[WallU] = "0.45";
    const ProjectChange change = changeProject(altered, record(entries));
    ASSERT_EQ(change.notRecomputed.size(), 1u);
    EXPECT_EQ(gbk::toUtf8(change.notRecomputed[0].room.roomType), "客厅");
    EXPECT_EQ(change.notRecomputed[0].room.line, second.roomLine + 1);
    EXPECT_EQ(change.notRecomputed[0].reason, editableRoom(altered, second, "6").reason);
    const RoomIndex changed = indexRooms(change.report);
    EXPECT_EQ(changed.blocks[1].bytes(change.report), second.bytes(altered));
    EXPECT_NE(changed.blocks[0].bytes(change.report), indexRooms(altered).blocks[0].bytes(altered));

    TextDoc report;
    report.load(altered);
    RoomCorrections corrections;
    corrections.changeProject(report, change.report, change.before, change.after);
    EXPECT_TRUE(report.text() == change.report);
    EXPECT_TRUE(report.isModified());
    const ProjectRecord* undone = corrections.undo(report);
    EXPECT_TRUE(report.text() == altered);
    ASSERT_TRUE(undone);
    EXPECT_EQ(*undone, change.before);
    EXPECT_FALSE(corrections.canUndo(report));
    const ProjectRecord* redone = corrections.redo(report);
    EXPECT_TRUE(report.text() == change.report);
    ASSERT_TRUE(redone);
    EXPECT_EQ(redone->crWaiQiang, "0.45");
}

// Under three storeys a room without floor or roof prints 房间总负荷 with the switch on and off
// alike; two storeys tell them apart. It is entered again with the switch on and listed with
// the reason, or with the switch off when the user says so.
TEST(ProjectChange, AStoreySwitchThatCannotBeReadBackIsTakenOnAndListed) {
    ProjectEntries before = ReportMaker::exampleProject("3");
    ProjectEntries after = ReportMaker::exampleProject("2");
    const std::string report = enteredRooms(before, {"储藏"});
    const ProjectChange change = changeProject(report, record(after));
    ASSERT_EQ(mentioned(rooms(change.switchUnknown)), "阳台 储藏 门厅 楼梯间 ");
    EXPECT_GBK_EQ(enteredRooms(after, {}), change.report);
    EXPECT_NE(enteredRooms(after, {"储藏"}), change.report);
    const std::string storage = "楼层开关不明: 房间 5 储藏 (第 " +
                                std::to_string(change.switchUnknown[1].room.line) +
                                " 行): 只印有房间总负荷, 看不出当初是否考虑楼层, "
                                "新的建筑层数下两者不同; ";
    EXPECT_NE(changeListing(change).find(storage + "按考虑楼层重算\n"), std::string::npos)
        << changeListing(change);

    const ProjectChange answered =
        changeProject(report, record(after), {change.switchUnknown[1].room.block});
    EXPECT_GBK_EQ(enteredRooms(after, {"储藏"}), answered.report);
    EXPECT_NE(changeListing(answered).find(storage + "按不考虑楼层重算\n"), std::string::npos)
        << changeListing(answered);
}

// A project text that gives no default stops the rooms that take it, with the panel's message;
// they stay as they were.
TEST(ProjectChange, ANewDefaultThatDoesNotConvertLeavesTheRoom) {
    ProjectEntries after = ReportMaker::exampleProject();
    after[DoorU] = "5-1";
    const std::string entered = enteredRooms(ReportMaker::exampleProject());
    const ProjectChange change = changeProject(entered, record(after));
    EXPECT_EQ(mentioned(rooms(change.notRecomputed)), "客厅 门厅 楼梯间 车库 ");
    const RoomIndex index = indexRooms(entered);
    const RoomIndex changed = indexRooms(change.report);
    for (const RoomLeft& left : change.notRecomputed) {
        EXPECT_NE(left.reason.find("“5-1”不是有效的数字"), std::string::npos) << left.reason;
        EXPECT_EQ(changed.blocks[left.room.block].bytes(change.report),
                  index.blocks[left.room.block].bytes(entered));
    }
}

TEST(ProjectChange, ValuesAreSetAsTheDialogTakesThemOrRefused) {
    struct Case {
        const char* name;
        const char* value;
        const char* error;  // "" when it is taken, "*" for the conversion's own message
    };
    const Case cases[] = {
        {"建筑层数", "3", ""},
        {"外墙传热系数", "0.45", ""},
        {"室外计算温度", "-12", ""},
        {"北向附加", "+15", ""},
        {"东向附加", "-5", ""},
        {"南向附加", "15", ""},
        {"工程信息", "六号楼\n住宅", ""},
        {"外墙", "0.45", "未知的工程参数: 外墙"},
        {"外墙传热系数:", "0.45", "未知的工程参数: 外墙传热系数:"},
        {"外墙传热系数", "0,45", "外墙传热系数 只能含数字、“-”和“.”: “0,45”"},
        {"外墙传热系数", "", "外墙传热系数: “”不是有效的数字"},
        {"建筑层数", "3F", "建筑层数 只能含数字、“-”和“.”: “3F”"},
        {"北向附加", "1.5", "北向附加 应为整数百分数, 如 +15: 1.5"},
        {"西向附加", "", "西向附加 应为整数百分数, 如 +15: "},
        {"工程信息", "😀", "*"},
        // Quoted back as typed; full-width characters, as an input method gives them, named.
        {"外墙传热系数", "零点四五", "外墙传热系数 只能含数字、“-”和“.”: “零点四五”"},
        {"室外计算温度", "－5", "室外计算温度 的值“－5”含有全角字符, 请用半角的数字、“-”和“.”"},
        {"外墙传热系数", "０.４５",
         "外墙传热系数 的值“０.４５”含有全角字符, 请用半角的数字、“-”和“.”"},
        {"北向附加", "＋15", "北向附加 的值“＋15”含有全角字符, 请用半角的数字、“-”和“.”"},
    };
    const ProjectRecord original = record(ReportMaker::exampleProject());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string("=") + c.value);
        ProjectRecord project = original;
        const std::string error = errorOf([&] { setProjectValue(project, c.name, c.value); });
        if (!*c.error) {
            EXPECT_EQ(error, "(no error)");
            continue;
        }
        // "*": a character the report cannot hold, refused by the conversion to its bytes.
        if (std::string(c.error) == "*") {
            EXPECT_NE(error, "(no error)");
        } else {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(project, original);
    }
    ProjectRecord project = original;
    setProjectValue(project, "北向附加", "+15");
    setProjectValue(project, "南向附加", "15");
    setProjectValue(project, "工程信息", "六号楼\n住宅");
    setProjectValue(project, "室外计算温度", "-12");
    EXPECT_EQ(project.fjBei, orientationFactor("+15"));
    EXPECT_EQ(project.fjNan, project.fjBei);
    EXPECT_EQ(project.jzXinXi, G("六号楼\r\n住宅"));
    EXPECT_EQ(project.wWenDu, "-12");
    // The density is a value of its own.
    EXPECT_EQ(project.wMiDu, original.wMiDu);
}

// One value per parameter: a key given twice, or 城市 with a figure it sets, is refused naming
// both, and nothing is set.
TEST(ProjectChange, EachParameterTakesOneValue) {
    const char* const city = "城市已决定室外计算温度和室外空气密度";
    struct Case {
        std::vector<std::string> settings;
        std::string error;  // empty: taken
    };
    const Case cases[] = {
        {{"室外计算温度=-5", "室外空气密度=1.2"}, ""},
        {{"城市=哈尔滨", "外墙传热系数=0.45"}, ""},
        {{"城市=哈尔滨", "室外计算温度=-5"},
         std::string("“城市=哈尔滨”和“室外计算温度=-5”不能同时给出: ") + city},
        {{"室外空气密度=1.2", "城市=哈尔滨"},
         std::string("“室外空气密度=1.2”和“城市=哈尔滨”不能同时给出: ") + city},
        {{"城市=三亚", "外墙传热系数=0.45", "室外空气密度=1.25"},
         std::string("“城市=三亚”和“室外空气密度=1.25”不能同时给出: ") + city},
        {{"外墙传热系数=0.45", "外墙传热系数=0.5"},
         "“外墙传热系数=0.45”和“外墙传热系数=0.5”给同一个工程参数两个值, 只能给一个"},
        {{"城市=北京", "城市=哈尔滨"},
         "“城市=北京”和“城市=哈尔滨”给同一个工程参数两个值, 只能给一个"},
        {{"外墙传热系数=0.45", "建筑层数=x"}, "建筑层数 只能含数字、“-”和“.”: “x”"},
    };
    const ProjectRecord original = record(ReportMaker::exampleProject());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.back());
        ProjectRecord project = original;
        const std::string error = errorOf([&] { setProjectValues(project, c.settings); });
        EXPECT_EQ(error, c.error.empty() ? "(no error)" : c.error);
        if (!c.error.empty()) {
            EXPECT_EQ(project, original);
        }
    }
    ProjectRecord project = original;
    EXPECT_EQ(setProjectValues(project, {"城市=三亚", "外墙传热系数=0.45"}),
              std::vector<std::string>{
                  "城市 三亚: 供暖室外计算温度 17.9 ℃ 高于 -1 ℃, 室外空气密度取 -1 ℃ 的 1.298"});
    EXPECT_EQ(project.wMiDu, "1.298");
    EXPECT_EQ(project.crWaiQiang, "0.45");
}

// Rooms no warmer than the outdoor air lose no heat: listed, and the change is not complete;
// empty lines are kept and counted apart, lines of no room listed once a run.
TEST(ProjectChange, ListsRoomsWithoutATemperatureDifferenceAndLinesOfNoRoom) {
    ReportMaker maker;
    maker.room({everyday_room::wallLine, everyday_room::airLine}, true, "卧室", "20");
    maker.room({everyday_room::wallLine, everyday_room::airLine}, true, "楼梯间", "16");
    const std::string twoRooms = maker.text();
    const int last = static_cast<int>(std::count(twoRooms.begin(), twoRooms.end(), '\n'));
    const std::string report = twoRooms + "\r\n\r\n";
    ProjectRecord warm = record(ReportMaker::exampleProject());
    warm.wWenDu = "17.9";
    const ProjectChange change = changeProject(report, warm);
    ASSERT_EQ(change.nonPositive.size(), 1u);
    EXPECT_EQ(mentioned(rooms(change.nonPositive)), "楼梯间 ");
    EXPECT_EQ(change.nonPositive[0].reason,
              "温差为 -2 ℃ (室内计算温度 16 ℃, 室外计算温度 17.9 ℃), 耗热量为零或负值");
    EXPECT_FALSE(change.complete());
    EXPECT_TRUE(change.notRecomputed.empty());
    EXPECT_TRUE(change.report.ends_with("\r\n\r\n\r\n"));
    const std::string listing = changeListing(change);
    EXPECT_NE(listing.find("温差不大于零 1 个房间\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("温差不大于零: 房间 2 楼梯间 ("), std::string::npos) << listing;
    EXPECT_NE(listing.find("\n第 " + std::to_string(last + 1) + "–" + std::to_string(last + 2) +
                           " 行: 2 个空行\n"),
              std::string::npos)
        << listing;
    EXPECT_TRUE(changeCountsText(change).ends_with(",2 个空行")) << changeCountsText(change);

    // A note among them: one entry for the run, left as it was.
    const ProjectChange noted = changeProject(twoRooms + G("\r\n备注\r\n"), warm);
    ASSERT_EQ(noted.notRecomputed.size(), 1u);
    EXPECT_NE(changeListing(noted).find("未重算: 第 " + std::to_string(last + 1) + "–" +
                                        std::to_string(last + 2) + " 行: 这些行不属于任何房间\n"),
              std::string::npos)
        << changeListing(noted);
}

TEST(ProjectChange, CityBeyondTheDensityTableSaysWhichDensityItTook) {
    // city, outdoor temperature and density taken, what the listing says
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"北京", "-7.6", "1.330", ""},
        {"海拉尔", "-31.6", "1.463", ""},
        {"三亚", "17.9", "1.298",
         "城市 三亚: 供暖室外计算温度 17.9 ℃ 高于 -1 ℃, 室外空气密度取 -1 ℃ 的 1.298"},
        {"漠河", "-37.5", "1.490",
         "城市 大兴安岭地区/漠河: 供暖室外计算温度 -37.5 ℃ 低于 -36 ℃, 室外空气密度取 -36 ℃ 的 "
         "1.490"},
    };
    for (const auto& [city, temperature, density, note] : cases) {
        ProjectRecord project = record(ReportMaker::exampleProject());
        EXPECT_EQ(setProjectValue(project, "城市", city), note) << city;
        EXPECT_EQ(project.wWenDu, temperature) << city;
        EXPECT_EQ(project.wMiDu, density) << city;
    }
    ProjectChange change;
    change.before = change.after = record(ReportMaker::exampleProject());
    const std::string listing = changeListing(change, {"城市 三亚: 密度"});
    EXPECT_TRUE(listing.starts_with("工程参数没有改变\n城市 三亚: 密度\n0 个房间")) << listing;
}

TEST(ProjectChange, AdditionsAreWrittenBackAsTheDialogsEntries) {
    for (const char* entry : {"+10", "+5", "0", "-5", "-10", "+15", "-100", "+899"}) {
        EXPECT_EQ(additionText(orientationFactor(entry)), entry);
    }
}

}  // namespace
}  // namespace hestrel
