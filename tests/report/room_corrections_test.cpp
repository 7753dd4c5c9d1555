#include "report/room_corrections.h"

#include <gtest/gtest.h>

#include "error_text.h"
#include "gbk_text.h"
#include "report/report_header.h"
#include "report_maker.h"

namespace hestrel {
namespace {

using L = ReportMaker::Line;

// Every room of a report the program wrote, opened in the editor and accepted unchanged, gives
// its own bytes back: the editor reads and replays exactly.
TEST(RoomCorrections, EveryRoomAcceptedUnchangedKeepsTheReport) {
    const std::string written = loadTestReport();
    TextDoc report;
    report.load(written);
    RoomCorrections corrections;
    const RoomIndex index = indexRooms(written);
    const ProjectRecord project =
        ReadProjectHeader(written.substr(0, index.headerEnd), ProjectRecord{}).project;
    for (const RoomBlock& block : index.blocks) {
        const EditableRoom room = editableRoom(report.text(), block, project.jzCengShu);
        ASSERT_TRUE(room.input) << room.reason;
        corrections.replaceRoom(report, block, roomBlockBytes(*room.input, project.jzCengShu));
    }
    EXPECT_TRUE(report.text() == written);
    EXPECT_TRUE(report.isModified());
}

// Three rooms as entered; room 2 corrected in the editor gives the report in which room 2 was
// entered so in the first place.
class CorrectedRoom : public testing::Test {
protected:
    const L& wall = everyday_room::wallLine;
    const L& window = everyday_room::windowLine;
    const L& floor = everyday_room::floorLine;
    const L& roof = everyday_room::roofLine;
    const L& air = everyday_room::airLine;

    static std::string entered(const std::vector<L>& second, bool considerStoreys = true) {
        return everyday_room::threeRooms(second, considerStoreys);
    }
};

TEST_F(CorrectedRoom, GivesTheBytesOfEnteringItSo) {
    const std::string original = entered({wall, window, floor, roof, air});
    const L widerWall{kNorthWall, "", {"3.6", "2.8", "40", "", "", ""}};
    const L secondWindow{kExternalWindow, "", {"0.9", "1.5", "40", "", "", ""}};
    struct Case {
        const char* what;
        std::vector<L> lines;
        bool considerStoreys;
    };
    const Case cases[] = {
        {"a wider wall", {widerWall, window, floor, roof, air}, true},
        {"a window added", {wall, window, secondWindow, floor, roof, air}, true},
        {"a line removed", {wall, floor, roof, air}, true},
        {"the switch off", {wall, window, floor, roof, air}, false},
    };
    // The corrected room's lines as the editor holds them: the printed texts, fields 4 to 6
    // as the kind's defaults gave them.
    const ReportReading reading = readReport(original);
    const std::string& storeys = reading.project.jzCengShu;
    const RoomBlock block = reading.index.blocks[1];
    const EditableRoom editable = editableRoom(original, block, storeys);
    ASSERT_TRUE(editable.input) << editable.reason;
    const RoomInput::Line printedWall = editable.input->lines[0];
    const RoomInput::Line printedWindow = editable.input->lines[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = entered(c.lines, c.considerStoreys);
        // The same correction made in the editor: a line's texts changed, one added, one
        // removed, the switch turned off.
        RoomInput corrected = *editable.input;
        corrected.considerStoreys = c.considerStoreys;
        if (c.lines[0].fields[0] == "3.6") corrected.lines[0].fields[0] = "3.6";
        if (c.lines.size() == 6) {
            RoomInput::Line added = printedWindow;
            added.fields[0] = "0.9";
            corrected.lines.insert(corrected.lines.begin() + 2, added);
        }
        if (c.lines.size() == 4) corrected.lines.erase(corrected.lines.begin() + 1);
        TextDoc report;
        report.load(original);
        RoomCorrections corrections;
        corrections.replaceRoom(report, block, roomBlockBytes(corrected, storeys));
        EXPECT_GBK_EQ(expected, report.text());
    }
    EXPECT_EQ(printedWall.kind, kNorthWall);
}

TEST_F(CorrectedRoom, FieldsThatDoNotConvertAreNamed) {
    const ReportReading reading = readReport(entered({wall, window, air}));
    RoomInput room = *editableRoom(entered({wall, window, air}), reading.index.blocks[1],
                                   reading.project.jzCengShu)
                          .input;
    // A line read from the report is named by its line in the file, one typed in the editor by
    // its place in the room.
    const int fileLine = room.lines[1].lineNumber;
    EXPECT_EQ(fileLine, reading.rooms[1].elements[1].lineNumber);
    for (const auto& [lineNumber, where] :
         {std::pair{fileLine, "第 " + std::to_string(fileLine) + " 行第 3 项"},
          std::pair{0, std::string("第 2 行第 3 项")}}) {
        room.lines[1].lineNumber = lineNumber;
        room.lines[1].fields[2] = "";
        EXPECT_EQ(errorOf([&] { roomBlockBytes(room, "6"); }), where + "没有填写");
        room.lines[1].fields[2] = "4O";
        EXPECT_EQ(errorOf([&] { roomBlockBytes(room, "6"); }), where + ": “4O”不是有效的数字");
    }
}

TEST_F(CorrectedRoom, DeletedRoomsComeBackWithUndoAndGoAgainWithRedo) {
    const std::string original = entered({wall, window, floor, roof, air});
    for (size_t which : {0u, 1u, 2u}) {
        SCOPED_TRACE(which);
        TextDoc report;
        report.load(original);
        RoomCorrections corrections;
        const RoomBlock block = indexRooms(original).blocks[which];
        corrections.deleteRoom(report, block);
        EXPECT_EQ(report.text(), original.substr(0, block.begin) + original.substr(block.end));
        EXPECT_EQ(indexRooms(report.text()).blocks.size(), 2u);
        const std::string deleted = report.text();
        corrections.undo(report);
        EXPECT_TRUE(report.text() == original);
        EXPECT_FALSE(corrections.canUndo(report));
        corrections.redo(report);
        EXPECT_TRUE(report.text() == deleted);
        corrections.undo(report);
        // Several levels: delete the first room, then the (new) last one.
        corrections.deleteRoom(report, indexRooms(report.text()).blocks[0]);
        corrections.deleteRoom(report, indexRooms(report.text()).blocks[1]);
        EXPECT_EQ(indexRooms(report.text()).blocks.size(), 1u);
        corrections.undo(report);
        corrections.undo(report);
        EXPECT_TRUE(report.text() == original);
        // A report loaded (or a new one) starts without history.
        corrections.redo(report);
        report.load(report.text());
        EXPECT_FALSE(corrections.canUndo(report));
        EXPECT_FALSE(corrections.canRedo(report));
    }
}

TEST(RoomCorrectionsRefused, BlocksThatCannotBeEnteredAgainSayWhyAndWhere) {
    ReportMaker maker;
    const L air{kInfiltration, "", {"3", "4", "40", "", "", ""}};
    maker.room({air});
    maker.startRoom("厨房");
    maker.add({kNorthWall, "", {"3", "2", "40", "", "", ""}});
    maker.calculation.entry.projectReady();
    maker.room({air}, true, "客厅");
    std::string report = maker.text();
    const RoomIndex index = indexRooms(report);
    const EditableRoom leftovers = editableRoom(report, index.blocks[1], "6");
    EXPECT_FALSE(leftovers.input);
    EXPECT_EQ(leftovers.line, index.blocks[1].firstLine);
    EXPECT_NE(leftovers.reason.find("未完成"), std::string::npos);

    // A hand-changed figure: the message names its line.
    const size_t load = report.find("=1");
    report.replace(load, 2, "=2");
    const RoomBlock first = indexRooms(report).blocks[0];
    const EditableRoom changed = editableRoom(report, first, "6");
    EXPECT_FALSE(changed.input);
    EXPECT_EQ(changed.line, first.roomLine + 3);

    // Removing such a block still works.
    TextDoc doc;
    doc.load(report);
    RoomCorrections corrections;
    corrections.deleteRoom(doc, indexRooms(report).blocks[1]);
    EXPECT_EQ(indexRooms(doc.text()).blocks.size(), 1u);
}

}  // namespace
}  // namespace hestrel
