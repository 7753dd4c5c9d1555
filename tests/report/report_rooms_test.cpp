/*
 * Checks the reading of a report's bytes back into rooms, and the index of where each room's block
 * lies. Most reports come from ReportMaker, which writes them as the program does; some are then
 * edited by hand to see what the reader makes of them. The index divides the text into a header
 * and blocks that touch each other, and the readings of elements and totals rest on those blocks.
 * The later tests let a report grow or change and compare an index carried along with one made
 * afresh from the whole text.
 */
#include "report/report_rooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "gbk_text.h"
#include "report_maker.h"
#include "test_data.h"
#include "test_files.h"

namespace hestrel {
namespace {

// Header and blocks put together give the report back, and the blocks follow each other.
void expectRoundTrip(const std::string& report) {
    const RoomIndex index = indexRooms(report);
    std::string joined = report.substr(0, index.headerEnd);
    // Each block must begin where the last one ended, the first at the header's end. With no
    // blocks the header has to reach the end of the report, or the size check below fails.
    size_t next = index.headerEnd;
    for (const RoomBlock& block : index.blocks) {
        ASSERT_EQ(block.begin, next);
        joined += block.bytes(report);
        next = block.end;
    }
    EXPECT_EQ(next, report.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole reports.
    EXPECT_TRUE(joined == report);
}

TEST(ReportRooms, HeaderAndBlocksGiveTheReportBack) {
    expectRoundTrip(testData("example_report.txt"));
    expectRoundTrip(loadTestReport());
    // Texts without a room, and one whose room breaks off, must still be divided without losing a
    // byte.
    for (const char* text : {"", "\r\n", "no report at all", "A\r\n\r\n\r\nB",
                             "x\r\n************************************************************\r\n"
                             "half a room\r\n\r\n\r\nrest"}) {
        SCOPED_TRACE(text);
        expectRoundTrip(text);
    }
    // Each regular file under the test data goes through, report or not, since the division must
    // hold for any bytes. testData takes a name relative to that folder, hence the relative path.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(HESTREL_TEST_DATA))) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(test_files::text(entry.path()));
        expectRoundTrip(testData(
            test_files::text(std::filesystem::relative(entry.path(), HESTREL_TEST_DATA))));
    }
}

TEST(ReportRooms, ExampleRoomReadsBack) {
    // The fields compared below are string_views, so the text behind them must stay alive as long
    // as the reading is used.
    const std::string report = testData("example_report.txt");
    const ReportReading reading = readReport(report);
    EXPECT_EQ(reading.project.jzCengShu, "1");
    EXPECT_EQ(reading.project.wMiDu, "1.337");
    EXPECT_EQ(reading.index.headerLines, 23);
    ASSERT_EQ(reading.rooms.size(), 1u);
    const RoomReading& room = reading.rooms[0];
    // Line numbers count from 1 over the whole report: 23 header lines put the star line on 24,
    // the elements on 27 and 28, the separator on 29 and the total on 30.
    EXPECT_EQ(room.block.roomLine, 24);
    EXPECT_EQ(room.block.end, report.size());
    EXPECT_FALSE(room.block.hasLeftovers());
    ASSERT_TRUE(room.header);
    EXPECT_GBK_EQ(G("卧室"), std::string(room.header->roomType));
    EXPECT_EQ(room.header->roomNumber, "1");
    EXPECT_EQ(room.header->indoorTemperature, "18");
    ASSERT_EQ(room.elements.size(), 2u);
    EXPECT_EQ(room.elements[0].lineNumber, 27);
    EXPECT_GBK_EQ(G("北墙"), std::string(room.elements[0].kindText));
    EXPECT_EQ(room.elements[0].fields,
              (std::array<std::string_view, 6>{"3.30", "2.80", "27", "1.56", "1.10", "1.00"}));
    // 3.30 × 2.80 × 27 × 1.56 × 1.10 × 1.00 = 428.1, printed as 428.
    EXPECT_EQ(room.elements[0].load, 428);
    EXPECT_FALSE(room.elements[0].infiltration);
    EXPECT_TRUE(room.elements[1].infiltration);
    EXPECT_EQ(room.elements[1].fields,
              (std::array<std::string_view, 6>{"3.30", "3.00", "27", "2.8", "1.337", "3"}));
    // The sixth field of an infiltration line is the divisor after 0.281: 3.30 × 3.00 × 27 × 2.8 ×
    // 1.337 × 0.281 / 3 = 93.7, printed as 94.
    EXPECT_EQ(room.elements[1].load, 94);
    EXPECT_TRUE(room.separator);
    ASSERT_EQ(room.totals.size(), 1u);
    EXPECT_EQ(room.totals[0].label, TotalLabel::Whole);
    // 428 + 94 = 522, and the heat index is that load over the floor area: 522 / (3.30 × 3.00) =
    // 52.7, printed as 53.
    EXPECT_EQ(room.totals[0].load, 522);
    EXPECT_EQ(room.totals[0].heatIndex, 53);
    EXPECT_EQ(room.totals[0].lineNumber, 30);
    EXPECT_TRUE(room.unreadable.empty());
}

TEST(ReportRooms, ElementLines) {
    // One line and what must be read from it. Fields are compared as text, so the blanks in " 1 "
    // and a number of 34 digits have to come through unchanged, while the load is compared as a
    // number without its thousands commas.
    struct Case {
        const char* line;  // UTF-8
        const char* kind;  // nullptr: not an element line
        std::array<const char*, 6> fields;
        bool infiltration;
        double load;
    };
    // clang-format off
    const Case cases[] = {
        {"北墙耗热量:3.30×2.80×40×1.56×1.10×1.00       =634", "北墙",
         {"3.30", "2.80", "40", "1.56", "1.10", "1.00"}, false, 634},
        {"冷风耗热量:3.30×2.80×40×2.8×1.407×0.281/3    =136", "冷风",
         {"3.30", "2.80", "40", "2.8", "1.407", "3"}, true, 136},
        // A typed kind may hold the separators itself; the last ones split the line.
        {"a=b×c耗热量:d耗热量:1×2×3×4×5×6                 =1,234,000", "a=b×c耗热量:d",
         {"1", "2", "3", "4", "5", "6"}, false, 1234000},
        // Infiltration is told by its fields, whatever the kind is called.
        {"风耗热量:1×2×3×4×5×0.281/6                        =0", "风",
         {"1", "2", "3", "4", "5", "6"}, true, 0},
        {"外窗耗热量:1×2×3×4×5×-6 =-36", "外窗", {"1", "2", "3", "4", "5", "-6"}, false, -36},
        {"内墙耗热量: 1 ×2×3×4×5×1234567890123456789012345678901234=1", "内墙",
         {" 1 ", "2", "3", "4", "5", "1234567890123456789012345678901234"}, false, 1},
        {"北墙耗热量:1×2×3×4×5                                  =1", nullptr, {}, false, 0},
        {"北墙耗热量:1×2×3×4×5×6×7                              =1", nullptr, {}, false, 0},
        {"北墙耗热量:1×2×3×4×5×6                                =1,23", nullptr, {}, false, 0},
        {"北墙耗热量:1×2×3×4×5×6                                =-0", nullptr, {}, false, 0},
        {"北墙耗热量:1×2×3×4×5×6                                =0634", nullptr, {}, false, 0},
        {"北墙耗热量:1×2×3×4×5×6", nullptr, {}, false, 0},
        {"北墙:1×2×3×4×5×6=1", nullptr, {}, false, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = G(c.line);
        const ElementLineResult result = readElementLine(line);
        // A line is refused for five or seven factors, a wrong thousands group (1,23), a load of
        // -0 or with a leading zero, a missing "=" or a missing 耗热量. Each refusal must carry a
        // reason; loads of 0 and -36 are accepted.
        if (!c.kind) {
            EXPECT_FALSE(result.reading);
            EXPECT_FALSE(result.reason.empty());
            continue;
        }
        ASSERT_TRUE(result.reading) << result.reason;
        EXPECT_GBK_EQ(G(c.kind), std::string(result.reading->kindText));
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(result.reading->fields[i], c.fields[i]);
        EXPECT_EQ(result.reading->infiltration, c.infiltration);
        EXPECT_EQ(result.reading->load, c.load);
    }
}

// Rooms as the program writes them, each read back: its total lines by case, a typed kind, a
// failed line left out and totals that failed.
TEST(ReportRooms, TotalLinesByStoreyCase) {
    using L = ReportMaker::Line;
    const L& wall = round_room::wallLine;
    const L& floor = round_room::floorLine;
    const L& roof = round_room::roofLine;
    const L& air = round_room::airLine;
    struct Case {
        const char* storeys;
        std::vector<L> lines;
        bool considerStoreys;
        std::vector<TotalLabel> labels;
        size_t elements;
    };
    // A line without a built-in kind, named by its text alone.
    const L typed{std::nullopt, "阳台门", {"2", "1", "1", "1", "1", "1"}};
    // The width "x" is no number, so this line never reaches the report: the case that uses it
    // gives four lines and expects three elements.
    const L failed{kExternalWindow, "", {"1", "x", "1", "1", "1", "1"}};
    // Width 0 makes the floor area 0 × 5 = 0, and the heat index divides by that area. The element
    // line itself is still written and read.
    const L empty{kInfiltration, "", {"0", "5", "0", "2.8", "1.337", "3"}};
    using T = TotalLabel;
    // With six storeys a floor line brings the bottom total and a roof line the top one, and the
    // middle total goes with either. With neither, or with storeys not considered, one total
    // stands for the whole room. The storey count is taken as typed: "2.0" gives no total where
    // "2" gives two.
    const Case cases[] = {
        {"2", {wall, floor, roof, air}, true, {T::First, T::Second}, 4},
        {"6", {wall, floor, roof, air}, true, {T::Bottom, T::Middle, T::Top}, 4},
        {"6", {wall, floor, air}, true, {T::Bottom, T::Middle}, 3},
        {"6", {wall, roof, air}, true, {T::Middle, T::Top}, 3},
        {"6", {wall, floor, roof, air}, false, {T::Whole}, 4},
        {"6", {typed, failed, wall, air}, true, {T::Whole}, 3},
        {"2.0", {wall, air}, true, {}, 2},
        {"6", {wall, empty}, true, {}, 2},  // a room of no area: its totals failed
    };
    for (const Case& c : cases) {
        ReportMaker maker(c.storeys, "6-层住宅");
        maker.room(c.lines, c.considerStoreys);
        const ReportReading reading = readReport(maker.text());
        EXPECT_EQ(reading.project.jzCengShu, c.storeys);
        ASSERT_EQ(reading.rooms.size(), 1u);
        const RoomReading& room = reading.rooms[0];
        EXPECT_TRUE(room.unreadable.empty());
        // The separator is written even when no total line follows it.
        EXPECT_TRUE(room.separator);
        EXPECT_EQ(room.elements.size(), c.elements);
        std::vector<TotalLabel> labels;
        for (const TotalLineReading& total : room.totals) labels.push_back(total.label);
        EXPECT_EQ(labels, c.labels) << readable(maker.text());
    }
}

TEST(ReportRooms, HandEditedLinesAreKeptUnreadableAndTheRestReads) {
    ReportMaker maker;
    using L = ReportMaker::Line;
    const std::vector<L> room{{kNorthWall, "", {"3", "2", "40", "", "", ""}},
                              {kInfiltration, "", {"3", "4", "40", "", "", ""}}};
    maker.room(room);
    maker.room(room);
    std::string report = maker.text();
    // The inner search finds the header of room 2 and the outer one starts from there, so the edit
    // lands on the second room's wall and leaves the first room whole.
    const size_t wall = report.find(G("北墙耗热量"), report.find(G("房间编号:2")));
    // Without 耗热量 the line is no element line any more, though its figures are untouched.
    report.replace(wall, G("北墙耗热量:").size(), G("北墙热量:"));
    const ReportReading reading = readReport(report);
    ASSERT_EQ(reading.rooms.size(), 2u);
    EXPECT_TRUE(reading.rooms[0].unreadable.empty());
    const RoomReading& edited = reading.rooms[1];
    ASSERT_EQ(edited.unreadable.size(), 1u);
    // 23 header lines, the first room's 8 (one total line), then "*", header, "-", the wall.
    EXPECT_EQ(edited.unreadable[0].lineNumber, 23 + 8 + 4);
    EXPECT_NE(edited.unreadable[0].reason.find("耗热量"), std::string::npos);
    // Only the infiltration line is left as an element. The total is read as printed, although one
    // of the lines it was summed from no longer reads.
    EXPECT_EQ(edited.elements.size(), 1u);
    EXPECT_EQ(edited.totals.size(), 1u);
}

TEST(ReportRooms, LeftoversOfAnUnfinishedRoomBelongToTheNextBlock) {
    ReportMaker maker;
    maker.room({{kInfiltration, "", {"3", "4", "40", "", "", ""}}});
    // A room started and given a line, then a new project opened over it: the next room is
    // started below what is left on the sheet.
    maker.startRoom("厨房");
    maker.add({kNorthWall, "", {"3", "2", "40", "", "", ""}});
    // This must come after the wall is added and before the next room is begun, or there would be
    // no unfinished lines for that room to follow.
    maker.calculation.entry.projectReady();
    maker.room({{kInfiltration, "", {"3", "4", "40", "", "", ""}}}, true, "客厅");
    const ReportReading reading = readReport(maker.text());
    ASSERT_EQ(reading.rooms.size(), 2u);
    const RoomReading& room = reading.rooms[1];
    EXPECT_TRUE(room.block.hasLeftovers());
    // The star line, the room's header, the dash line and the wall: four lines between the block's
    // start and the star line of the room it is named for.
    EXPECT_EQ(room.leftoverLineCount(), 4);
    EXPECT_EQ(room.block.roomLine, room.block.firstLine + 4);
    EXPECT_GBK_EQ(G("客厅"), std::string(room.header->roomType));
    // The wall left over from the unfinished room is not counted among the elements of the new
    // one.
    EXPECT_EQ(room.elements.size(), 1u);
    EXPECT_TRUE(room.unreadable.empty());
}

TEST(ReportRooms, AppendedBlocksIndexFromTheLastOne) {
    ReportMaker maker;
    using L = ReportMaker::Line;
    maker.room({L{kInfiltration, "", {"3", "4", "40", "", "", ""}}});
    // The index holds positions and not text, so it stays right for the old part of the report
    // when a room is added at the end.
    const RoomIndex before = indexRooms(maker.text());
    maker.room({L{kInfiltration, "", {"5", "4", "40", "", "", ""}}});
    const RoomIndex after = indexRooms(maker.text());
    const RoomBlock& last = before.blocks.back();
    // Indexing starts at the beginning of the last known block, so that block comes out again,
    // followed by the new one. The block's first line is handed in because line numbers count from
    // the top of the report, not from where the indexing starts.
    const std::vector<RoomBlock> tail = indexBlocks(maker.text(), last.begin, last.firstLine);
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[1].begin, after.blocks[1].begin);
    EXPECT_EQ(tail[1].roomLine, after.blocks[1].roomLine);
    EXPECT_EQ(tail[1].end, maker.text().size());
}

TEST(ReportRooms, RoomsFoundByTheirNumber) {
    ReportMaker maker;
    for (const char* number : {"1", "12", "1", "-2.5"}) {
        // The number is set before each room so that 1 occurs twice, in blocks 0 and 2.
        maker.calculation.entry.setRoomNumber(number);
        maker.room({{kInfiltration, "", {"3", "4", "40", "", "", ""}}});
    }
    const RoomIndex index = indexRooms(maker.text());
    // The whole number must match, so "1" does not find 12, nor does "2". Blanks around the number
    // are ignored, and a blank number finds no room.
    const std::pair<const char*, std::vector<size_t>> cases[] = {
        {"1", {0, 2}}, {" 12 ", {1}}, {"-2.5", {3}}, {"2", {}}, {" ", {}},
    };
    for (const auto& [number, blocks] : cases) {
        EXPECT_EQ(roomsNumbered(index, maker.text(), number), blocks) << number;
    }
}

// Compares blocks by their positions and line numbers. Lists of different length are unequal,
// since std::equal is given both ends.
bool sameBlocks(const std::vector<RoomBlock>& a, const std::vector<RoomBlock>& b) {
    auto fields = [](const RoomBlock& x) {
        return std::tuple(x.begin, x.end, x.firstLine, x.roomBegin, x.roomLine, x.headerBegin,
                          x.headerEnd);
    };
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](const RoomBlock& x, const RoomBlock& y) { return fields(x) == fields(y); });
}

// Blocks corrected, removed and put back: the index followed in place is the one read anew.
TEST(ReportRooms, IndexFollowsBlocksReplacedInPlace) {
    ReportMaker maker;
    using L = ReportMaker::Line;
    // Room n has n walls above its infiltration line, so the blocks differ in length and in lines.
    // Replacing one by another then moves the positions and line numbers of all blocks after it.
    for (int room = 0; room < 5; ++room) {
        std::vector<L> lines{
            {kInfiltration, "", {std::to_string(room + 2), "4", "40", "", "", ""}}};
        for (int wall = 0; wall < room; ++wall)
            lines.insert(lines.begin(), {kNorthWall, "", {"3", "2", "40", "", "", ""}});
        maker.room(lines);
    }
    TextDoc report;
    report.load(maker.text());
    // The positions in original also fit maker.text(), which does not change below, so blocks can
    // be copied from there while report is edited.
    const RoomIndex original = indexRooms(report.text());
    struct Step {
        size_t block;  // the block replaced
        int by;        // by the bytes of this block of the original, -1: removed
    };
    // Block numbers mean the list as it stands at that step. Blocks 0 1 2 3 4 become 0 1 4 3 4,
    // then 1 4 3 4, then 1 4 3, then 1 0 3 and last 1 0 2.
    const Step steps[] = {{2, 4}, {0, -1}, {3, -1}, {1, 0}, {2, 2}};
    RoomIndex followed = original;
    // The edit the report made last, as a follower that looked just before it learns it.
    TextDoc::Mark seen = report.mark();
    // Call it once after each replacement: it takes the changes since the mark and moves the mark
    // on, so that the next call does not report the same edit again.
    auto lastEdit = [&] {
        const TextEdit edit = report.changesSince(seen).combined(report.text());
        seen = report.mark();
        return edit;
    };
    for (const Step& step : steps) {
        // A copy, because applyEdit changes the list this block comes from.
        const RoomBlock block = followed.blocks[step.block];
        const std::string bytes =
            step.by < 0 ? std::string() : std::string(original.blocks[step.by].bytes(maker.text()));
        report.replace(block.begin, block.end, bytes, block.firstLine);
        // followed is updated in place from the edit alone, and the result tells which blocks went
        // and came. An empty result means the edit cannot be followed and the index must be made
        // anew.
        const std::optional<IndexChange> change = applyEdit(followed, report.text(), lastEdit());
        ASSERT_TRUE(change);
        EXPECT_EQ(change->first, step.block);
        EXPECT_EQ(change->removed, 1u);
        EXPECT_EQ(change->inserted, step.by < 0 ? 0u : 1u);
        const RoomIndex fresh = indexRooms(report.text());
        EXPECT_TRUE(sameBlocks(followed.blocks, fresh.blocks)) << step.block;
    }
    // Put back at the end, and then a piece that is no whole block.
    const size_t end = report.text().size();
    const int lines =
        static_cast<int>(std::count(report.text().begin(), report.text().end(), '\n')) + 1;
    report.replace(end, end, original.blocks[0].bytes(maker.text()), lines);
    ASSERT_TRUE(applyEdit(followed, report.text(), lastEdit()));
    EXPECT_TRUE(sameBlocks(followed.blocks, indexRooms(report.text()).blocks));
    const RoomBlock& second = followed.blocks[1];
    // The block opens with its star line, and without two of the stars that line starts no room.
    // The edit no longer matches whole blocks, so applyEdit has to decline.
    report.replace(second.begin, second.begin + 2, "", second.firstLine);
    EXPECT_FALSE(applyEdit(followed, report.text(), lastEdit()));

    // Lines of no room after the first room, which is then removed: they join the header, so
    // the index must be made afresh.
    TextDoc stray;
    stray.load(maker.text());
    RoomIndex index = indexRooms(stray.text());
    const RoomBlock firstRoom = index.blocks[0];
    // The stray lines go in where the second block began, so they take over its first line number.
    stray.replace(firstRoom.end, firstRoom.end, "stray\r\n\r\n", index.blocks[1].firstLine);
    // The text has grown, so the index is made again. The copy in firstRoom still holds, as the
    // insertion lies behind that block.
    index = indexRooms(stray.text());
    // The mark is set after the insertion, so the change handed to applyEdit is the removal alone.
    seen = stray.mark();
    stray.replace(firstRoom.begin, firstRoom.end, "", firstRoom.firstLine);
    EXPECT_FALSE(applyEdit(index, stray.text(), stray.changesSince(seen).combined(stray.text())));
}

}  // namespace
}  // namespace hestrel
