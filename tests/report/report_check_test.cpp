/*
 * Checks that a written report can be read back and its figures worked out again, so that changes
 * made to it by hand show up. ReportMaker or loadTestReport gives the GBK text of a report, most
 * tests then edit that text, and readReport and checkReport turn it into findings (figures that
 * differ), unchecked entries and runs of empty lines. The expected values cover these lists, the
 * clean() verdict and the closing line of counts. The last test goes one level lower, to
 * checkRoom, and looks at the input recovered from a printed room.
 */
#include "report/report_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gbk_text.h"
#include "report_maker.h"

namespace hestrel {
namespace {

using L = ReportMaker::Line;

// The reading is a temporary that is gone when this returns, while the tests go on using the
// result, so a ReportCheck must not refer back into the reading.
ReportCheck checked(const std::string& report) {
    return checkReport(readReport(report));
}

// One line for each entry, in a fixed order: findings, unchecked lines, empty lines. Most tests
// only print it when they fail, but LinesOfNoRoomAreListedOnceARun compares it exactly, so the
// order and the line ends matter. A check with nothing to list gives an empty string.
std::string listed(const ReportCheck& check) {
    std::string text;
    for (const CheckFinding& finding : check.findings) text += findingText(finding) + "\n";
    for (const UncheckedRoom& room : check.unchecked) text += uncheckedText(room) + "\n";
    for (const EmptyLines& lines : check.emptyLines) text += emptyLinesText(lines) + "\n";
    return text;
}

// Two rooms of a wall and their infiltration, as the program writes them.
std::string twoRooms() {
    // Both rooms have the same lines, so tests tell them apart by position: find gives the first
    // room, rfind the second.
    ReportMaker maker;
    maker.room({everyday_room::wallLine, everyday_room::airLine});
    maker.room({everyday_room::wallLine, everyday_room::airLine});
    return maker.text();
}

// Rooms of every kind a user enters: typed kinds, a typed 地板 and 屋顶 in ordinary slots,
// two floors, lines that failed and were left out, the switch off, totals that failed, and a
// room started over what an unfinished one left.
ReportMaker variedReport(const char* storeys) {
    ReportMaker maker(storeys);
    const L& wall = everyday_room::wallLine;
    const L& window = everyday_room::windowLine;
    const L& floor = everyday_room::floorLine;
    const L& roof = everyday_room::roofLine;
    const L& air = everyday_room::airLine;
    maker.room({wall, window, floor, roof, air});
    // The typed names carry no kind, only text. The last one contains "=", "×" and the very label
    // 耗热量: that follows a kind in print, so a reader that splits a line at the first such sign
    // would take it apart wrongly.
    maker.room({{std::nullopt, "阳台门", {"0.9", "2.1", "40", "3.44", "1", "4.9"}},
                {std::nullopt, "地板", {"3.3", "4.2", "40", "0.7", "1", "0.7"}},
                {std::nullopt, "屋顶", {"3.3", "4.2", "40", "0.7", "1", "1"}},
                {std::nullopt, "a=b×c耗热量:", {"1", "1", "1", "1", "1", "1"}},
                air});
    maker.room({floor, wall, floor, {kExternalWindow, "", {"1.5", "", "x", "", "", ""}}, air});
    maker.room({wall, floor, roof, air}, false);
    maker.room({wall, {kInfiltration, "", {"0", "4.2", "40", "", "", ""}}});
    // "4O" ends in the letter O, not a zero, so this infiltration line fails on its input and a
    // usable one follows it in the same room.
    maker.room({wall, {kInfiltration, "", {"3", "4", "4O", "", "", ""}}, air});
    // 厨房 gets its heading and one wall but no totals, so its lines stay in front of the next room,
    // 客厅. LinesInFrontOfARoomAreCheckedOrCounted looks for exactly this leftover.
    maker.startRoom("厨房");
    maker.add(wall);
    maker.calculation.entry.projectReady();
    maker.room({window, roof, air}, true, "客厅");
    return maker;
}

TEST(ReportCheck, EveryReportTheProgramWritesHasNoFinding) {
    const std::string load = loadTestReport();
    const ReportCheck loadCheck = checked(load);
    EXPECT_TRUE(loadCheck.findings.empty() && loadCheck.unchecked.empty()) << listed(loadCheck);
    // The number of storeys is handed over as text and decides which totals are printed: six
    // storeys give 底层, 中间层 and 顶层, two give 二层. "2.0" and "2.5" make sure that a count not written
    // as a whole number is read back the same way it was used.
    for (const char* storeys : {"6", "2", "1", "2.5", "2.0"}) {
        SCOPED_TRACE(storeys);
        const ReportCheck check = checked(variedReport(storeys).text());
        EXPECT_TRUE(check.findings.empty() && check.unchecked.empty()) << listed(check);
    }
}

TEST(ReportCheck, HandChangesAreFound) {
    const std::string clean = variedReport("6").text();
    struct Change {
        const char* what;
        const char* from;  // UTF-8, first occurrence
        const char* to;
        std::vector<std::string> printed;  // of each finding
    };
    // Loads are worked out from the printed inputs, and the totals from those loads, not from the
    // printed ones. So 643 in place of 634 is one finding and the totals still agree, whereas 1.6
    // in place of 1.5 makes the window's own 153 and all three totals differ. A changed heat index
    // is reported with its whole total, load included.
    const Change changes[] = {
        {"a printed load", "=634", "=643", {"643"}},
        {"an input",
         "外窗耗热量:1.5×1.5×40",
         "外窗耗热量:1.5×1.6×40",
         {"153", "底层:1,379 热指标:99", "中间层:982 热指标:71", "顶层:1,233 热指标:89"}},
        {"a heat index", "热指标:71", "热指标:72", {"中间层:982 热指标:72"}},
    };
    // Each change starts again from the clean report. The whole list of printed figures is
    // compared, so a finding too many fails just as a missing one does.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        std::string report = clean;
        const size_t at = report.find(G(change.from));
        ASSERT_NE(at, std::string::npos);
        report.replace(at, G(change.from).size(), G(change.to));
        const ReportCheck check = checked(report);
        EXPECT_TRUE(check.unchecked.empty()) << listed(check);
        std::vector<std::string> printed;
        for (const CheckFinding& finding : check.findings) printed.push_back(finding.printed);
        EXPECT_EQ(printed, change.printed) << listed(check);
    }

    // A deleted line: the totals no longer follow from the lines.
    std::string report = clean;
    // The line goes together with its line end. Leaving the "\r\n" would put an empty line inside
    // the room, which is a different case from a missing line.
    const size_t window = report.find(G("外窗耗热量"));
    report.erase(window, report.find("\r\n", window) + 2 - window);
    const ReportCheck check = checked(report);
    // Nothing marks the place of the deleted window; only the three totals give it away. The 底层
    // load, for one, is printed as 1,379 but the remaining lines give 1,210.
    ASSERT_EQ(check.findings.size(), 3u) << listed(check);
    EXPECT_EQ(check.findings[0].printed, "底层:1,379 热指标:99");
    EXPECT_EQ(check.findings[0].computed, "底层:1,210 热指标:87");
    EXPECT_EQ(check.findings[0].lineNumber, 23 + 9);
}

// What stands in front of a room's line of "*": the lines an unfinished room left are checked
// as that room's, a line written by hand there is counted, never passed.
TEST(ReportCheck, LinesInFrontOfARoomAreCheckedOrCounted) {
    const std::string clean = variedReport("6").text();
    std::string changed = clean;
    const size_t kitchen = changed.find(G("房间类型:厨房"));
    ASSERT_NE(kitchen, std::string::npos);
    // The search starts at the 厨房 heading because earlier rooms hold the same wall with the same
    // 634.
    changed.replace(changed.find("=634", kitchen), 4, "=643");
    const ReportCheck leftover = checked(changed);
    ASSERT_EQ(leftover.findings.size(), 1u) << listed(leftover);
    EXPECT_EQ(leftover.findings[0].printed, "643");
    EXPECT_TRUE(leftover.unchecked.empty()) << listed(leftover);

    std::string noted = clean;
    const std::string stars(60, '*');
    // Searching from one past the first match finds the next room only because a row is exactly 60
    // stars; in a longer row it would match the same row again.
    const size_t second = noted.find(stars, noted.find(stars) + 1);
    noted.insert(second, G("备注\r\n"));
    // Line numbers count from one: the line ends before the insertion point, plus one, give the
    // line the note lands on.
    const int line = static_cast<int>(std::count(noted.begin(), noted.begin() + second, '\n')) + 1;
    const ReportCheck check = checked(noted);
    EXPECT_TRUE(check.findings.empty()) << listed(check);
    ASSERT_EQ(check.unchecked.size(), 1u) << listed(check);
    EXPECT_EQ(uncheckedText(check.unchecked[0]),
              "第 " + std::to_string(line) + " 行: 这些行不属于任何房间");
    // The note costs no room its check, yet the report is no longer clean although no figure
    // differs.
    EXPECT_EQ(check.checkedRooms, checked(clean).checkedRooms);
    EXPECT_FALSE(check.clean());
}

TEST(ReportCheck, RoomsThatCannotBeCheckedSayWhy) {
    ReportMaker maker;
    maker.room({{kNorthWall, "", {"3", "2", "40", "", "", ""}},
                {kInfiltration, "", {"3", "4", "40", "", "", ""}}});
    const std::string clean = maker.text();
    struct Case {
        const char* from;
        const char* to;
        const char* reason;
    };
    // Each edit leads to another reason: a label that is not recognised, a factor that the room
    // itself does not account for, and an empty line between the dashes and the totals. An empty
    // line there leaves lines of no room, unlike one between two rooms, which is merely counted.
    const Case cases[] = {
        {"北墙耗热量:", "北墙热量:", "无法读取"},
        {"冷风耗热量:3×4×40×2.8×1.337×0.281/3", "冷风耗热量:3×4×40×2.8×1.337×3", "本房间以外"},
        {"-\r\n房间总负荷", "-\r\n\r\n房间总负荷", "不属于任何房间"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        std::string report = clean;
        const size_t at = report.find(G(c.from));
        ASSERT_NE(at, std::string::npos);
        report.replace(at, G(c.from).size(), G(c.to));
        const ReportCheck check = checked(report);
        ASSERT_FALSE(check.unchecked.empty()) << listed(check);
        EXPECT_NE(uncheckedText(check.unchecked.back()).find(c.reason), std::string::npos)
            << listed(check);
    }
}

// A report is clean only when every room was checked and every figure agrees; the last line
// says how many rooms were checked, could not be, and how many figures differ.
TEST(ReportCheck, OnlyAReportCheckedWholeIsClean) {
    const std::string report = twoRooms();
    const size_t secondRoom = report.rfind(std::string(60, '*'));
    const size_t firstRoom = report.find(std::string(60, '*'));
    std::string wrongLoad = report;
    // Overwrites the single byte after the last total's label, so one figure of the second room
    // differs and the first room stays as it was.
    wrongLoad.replace(wrongLoad.rfind(G("房间总负荷:")) + G("房间总负荷:").size(), 1, "9");
    struct Case {
        const char* what;
        std::string text;
        bool clean;
        const char* counts;
    };
    // The counts alone do not decide: without its header the report has the same counts as the
    // whole one but is not clean. Empty lines are added up over the report, two after the header
    // and three at the end making 5, but those around a note belong to the note's run and are not
    // counted as empty.
    const Case cases[] = {
        {"whole", report, true, "已校核 2 个房间,0 个无法校核,0 处不符"},
        {"cut in the middle of a room", report.substr(0, secondRoom + 150), false,
         "已校核 1 个房间,1 个无法校核,0 处不符"},
        {"a line between the header and the first room",
         report.substr(0, firstRoom) + "x\r\n" + report.substr(firstRoom), false,
         "已校核 2 个房间,1 个无法校核,0 处不符"},
        {"a total changed", wrongLoad, false, "已校核 2 个房间,0 个无法校核,1 处不符"},
        {"no header", report.substr(firstRoom), false, "已校核 2 个房间,0 个无法校核,0 处不符"},
        // Empty lines change no figure: counted apart, the rooms decide.
        {"an empty line between the rooms",
         report.substr(0, secondRoom) + "\r\n" + report.substr(secondRoom), true,
         "已校核 2 个房间,0 个无法校核,0 处不符,1 个空行"},
        {"empty lines after the header and the last room",
         report.substr(0, firstRoom) + "\r\n\r\n" + report.substr(firstRoom) + "\r\n\r\n\r\n", true,
         "已校核 2 个房间,0 个无法校核,0 处不符,5 个空行"},
        {"empty lines and a note after the last room", report + "\r\n\r\nx\r\n\r\n", false,
         "已校核 2 个房间,1 个无法校核,0 处不符"},
        {"empty lines and a changed total", wrongLoad + "\r\n", false,
         "已校核 2 个房间,0 个无法校核,1 处不符,1 个空行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportCheck check = checked(c.text);
        EXPECT_EQ(check.clean(), c.clean) << listed(check);
        EXPECT_EQ(checkCountsText(check), c.counts) << listed(check);
    }
}

// Lines of no room one after another are one entry, however many: empty ones named as such.
TEST(ReportCheck, LinesOfNoRoomAreListedOnceARun) {
    const std::string report = twoRooms();
    const size_t secondRoom = report.rfind(std::string(60, '*'));
    const int secondLine =
        static_cast<int>(std::count(report.begin(), report.begin() + secondRoom, '\n')) + 1;
    // The report ends with a line end, so the number of line ends is also the number of its last
    // line.
    const int lastLine = static_cast<int>(std::count(report.begin(), report.end(), '\n'));
    std::string blank;
    for (int i = 0; i < 10; ++i) blank += "\r\n";
    const std::string text = report.substr(0, secondRoom) + "\r\n\r\n" + report.substr(secondRoom) +
                             blank + G("备注\r\n\r\n附注\r\n");
    const auto line = [](int n) { return std::to_string(n); };
    const ReportCheck check = checked(text);
    // The two lines put in before the second room move the rest down, so the tail starts at
    // lastLine + 3. Its ten empty lines, the two notes and the empty line between them make 13
    // lines, up to lastLine + 15, in one entry. It comes first although it stands later, as
    // listed() puts unchecked lines before empty ones.
    EXPECT_EQ(listed(check), "第 " + line(lastLine + 3) + "–" + line(lastLine + 15) +
                                 " 行: 这些行不属于任何房间\n第 " + line(secondLine) + "–" +
                                 line(secondLine + 1) + " 行: 2 个空行\n");
    EXPECT_EQ(checkCountsText(check), "已校核 2 个房间,1 个无法校核,0 处不符,2 个空行");

    // A million empty lines are one block of the index, one entry of the list.
    const std::string many = report + std::string(2'000'000, '\n');
    const ReportReading reading = readReport(many);
    // Two blocks for the report itself and one for the whole run of line ends, so the index does
    // not grow with the length of a run.
    EXPECT_EQ(reading.index.blocks.size(), 3u);
    const ReportCheck manyCheck = checkReport(reading);
    EXPECT_EQ(listed(manyCheck), "第 " + line(lastLine + 1) + "–" + line(lastLine + 2'000'000) +
                                     " 行: 2000000 个空行\n");
    EXPECT_TRUE(manyCheck.clean());
}

// Print does not show whether 地板 was chosen or typed, nor how the storeys switch stood. checkRoom
// gives back an input that leads to the printed figures, which need not be the one entered.
TEST(ReportCheck, TheReadingThatReproducesTheRoomIsKept) {
    const L& air = everyday_room::airLine;
    const L typedFloor{std::nullopt, "地板", {"3.3", "4.2", "40", "0.7", "1", "0.7"}};
    const L& floor = everyday_room::floorLine;
    // Two storeys print 二层 without the floor: only a typed 地板 leaves it in.
    ReportMaker two("2");
    two.room({typedFloor, air});
    two.room({floor, air});
    ReportMaker six("6");
    six.room({floor, air}, false);
    six.room({typedFloor, air});  // a chosen floor with the switch off prints the same
    six.room({{kNorthWall, "", {"3.3", "2.8", "40", "", "", ""}}, air}, false);
    struct Case {
        // Only a reference, so the makers have to be declared before the table and outlive it.
        const ReportMaker& maker;
        size_t room;
        bool floorChosen;
        bool considerStoreys;
    };
    // The last two rows differ from what was entered. The typed 地板 with the switch on reads as a
    // chosen floor with it off, and the room with only a wall and infiltration, made with the
    // switch off, reads as on.
    const Case cases[] = {
        {two, 0, false, true}, {two, 1, true, true},  {six, 0, true, false},
        {six, 1, true, false}, {six, 2, false, true},
    };
    for (const Case& c : cases) {
        const ReportReading reading = readReport(c.maker.text());
        const std::optional<RoomInput> input =
            checkRoom(reading.rooms[c.room], reading.project.jzCengShu).input;
        ASSERT_TRUE(input);
        EXPECT_EQ(input->lines[0].kind == kFloor, c.floorChosen) << c.room;
        EXPECT_EQ(input->lines[1].kind, kInfiltration);
        EXPECT_EQ(input->considerStoreys, c.considerStoreys) << c.room;
    }
}

}  // namespace
}  // namespace hestrel
