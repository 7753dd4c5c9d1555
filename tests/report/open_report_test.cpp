#include "report/open_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/gbk.h"
#include "report/report_file.h"
#include "report_maker.h"
#include "test_files.h"

namespace hestrel {
namespace {

namespace fs = std::filesystem;
using L = ReportMaker::Line;

class OpenReportTest : public testing::Test {
protected:
    void SetUp() override {
        folder = test_files::newFolder("hestrel-open");
        ReportMaker maker;
        maker.room({everyday_room::wallLine, everyday_room::airLine}, true, "卧室");
        maker.room({everyday_room::windowLine, everyday_room::airLine}, true, "客厅");
        twoRooms = maker.text();
        writeReportFile(path("a.txt"), twoRooms);
    }
    void TearDown() override { fs::remove_all(folder); }

public:
    std::string path(const char* name) const { return test_files::text(folder / name); }
    fs::path folder;

protected:
    static void append(const std::string& file, const std::string& bytes) {
        std::ofstream(test_files::pathOf(file), std::ios::binary | std::ios::app) << bytes;
    }

    std::string twoRooms;
    OpenReport report;
};

// A room entered through the open report's own room operations and closed into the report.
void closeRoom(OpenReport& report, const char* roomType, const char* number,
               const std::vector<L>& lines) {
    report.setRoomType(gbk::fromUtf8(roomType));
    report.setRoomNumber(number);
    report.StartRoom();
    for (const L& line : lines) {
        report.chooseKind(*line.kind);
        for (int i = 0; i < 6; ++i) {
            if (!line.fields[i].empty()) report.setField(i, line.fields[i]);
        }
        report.AddElement();
    }
    report.ComputeRoomTotals();
    report.NextRoom();
}

// Whether Save must ask before writing: only over the report's own file, and only when another
// program has written it since this one read or wrote it.
TEST_F(OpenReportTest, AsksBeforeWritingOverAnotherProgramsChangeOnly) {
    struct Case {
        const char* what;
        std::function<void(OpenReport&, const OpenReportTest&)> steps;
        const char* target;
        bool asks;
    };
    const Case cases[] = {
        {"a new report has no file", [](OpenReport& r, const OpenReportTest&) { r.newReport(); },
         "a.txt", false},
        {"the file as it was opened",
         [](OpenReport& r, const OpenReportTest& t) { r.open(t.path("a.txt")); }, "a.txt", false},
        {"another program added a room",
         [](OpenReport& r, const OpenReportTest& t) {
             r.open(t.path("a.txt"));
             append(t.path("a.txt"), "their room\r\n");
         },
         "a.txt", true},
        {"another file than the report's",
         [](OpenReport& r, const OpenReportTest& t) {
             r.open(t.path("a.txt"));
             append(t.path("a.txt"), "their room\r\n");
         },
         "b.txt", false},
        {"the file reached through a link",
         [](OpenReport& r, const OpenReportTest& t) {
             test_files::makeLink(t.folder / "a.txt", t.folder / "link.txt");
             r.open(t.path("link.txt"));
             append(t.path("a.txt"), "their room\r\n");
         },
         "a.txt", true},
        {"the file deleted meanwhile",
         [](OpenReport& r, const OpenReportTest& t) {
             r.open(t.path("a.txt"));
             fs::remove(t.folder / "a.txt");
         },
         "a.txt", false},
        {"ours written since",
         [](OpenReport& r, const OpenReportTest& t) {
             r.open(t.path("a.txt"));
             append(t.path("a.txt"), "their room\r\n");
             r.save(t.path("a.txt"));
         },
         "a.txt", false},
        {"a copy written elsewhere leaves the question",
         [](OpenReport& r, const OpenReportTest& t) {
             r.open(t.path("a.txt"));
             append(t.path("a.txt"), "their room\r\n");
             r.write(t.path("copy.txt"));
         },
         "a.txt", true},
        {"saved as another file, which is the report's from then on",
         [](OpenReport& r, const OpenReportTest& t) {
             r.open(t.path("a.txt"));
             append(t.path("a.txt"), "their room\r\n");
             r.saveAs(t.path("b.txt"));
         },
         "a.txt", false},
        {"the new file changed after Save As",
         [](OpenReport& r, const OpenReportTest& t) {
             r.open(t.path("a.txt"));
             r.saveAs(t.path("b.txt"));
             append(t.path("b.txt"), "their room\r\n");
         },
         "b.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
        writeReportFile(path("a.txt"), twoRooms);
        OpenReport opened;
        c.steps(opened, *this);
        EXPECT_EQ(opened.mustAskBeforeWriting(path(c.target)), c.asks);
    }
}

TEST_F(OpenReportTest, SaveAsMakesTheFileTheReportsAndClearsTheChange) {
    report.open(path("a.txt"));
    closeRoom(report, "厨房", "3", {everyday_room::wallLine, everyday_room::airLine});
    ASSERT_TRUE(report.isModified());
    report.save(path("copy.txt"));  // the offered save before New: not the report's file
    EXPECT_EQ(report.path(), path("a.txt"));
    report.saveAs(path("b.txt"));
    EXPECT_EQ(report.path(), path("b.txt"));
    EXPECT_FALSE(report.isModified());
    EXPECT_EQ(readReportFile(path("b.txt")), report.text().text());
    EXPECT_EQ(readReportFile(path("a.txt")), twoRooms);
}

// A change of the project is one step: undo gives back the old text, the old project and its
// description in the status bar; redo the new ones.
TEST_F(OpenReportTest, UndoAndRedoTakeTheProjectAlong) {
    report.open(path("a.txt"));
    const ProjectRecord before = report.project();
    ProjectRecord after = before;
    after.crWaiQiang = "0.45";
    after.jzXinXi = gbk::fromUtf8("六号楼");
    report.applyProjectChange(report.changeProject(after));
    EXPECT_EQ(report.project(), after);
    EXPECT_EQ(report.description(), "六号楼");
    ASSERT_NE(report.text().text(), twoRooms);
    ASSERT_TRUE(report.canUndo());
    EXPECT_EQ(report.undoName(), "修改工程参数");
    EXPECT_TRUE(report.undo());
    EXPECT_EQ(report.undoName(), "");
    EXPECT_EQ(report.redoName(), "修改工程参数");
    EXPECT_EQ(report.text().text(), twoRooms);
    EXPECT_EQ(report.project(), before);
    EXPECT_EQ(report.description(), "示例工程");
    EXPECT_TRUE(report.redo());
    EXPECT_EQ(report.project(), after);
    // A room removed is a step that leaves the project alone.
    const RoomBlock first = *report.roomAtLine(report.rooms().blocks[0].roomLine);
    report.deleteRoom(first);
    EXPECT_EQ(report.undoName(), "删除房间 1 卧室");
    EXPECT_FALSE(report.undo());
    EXPECT_EQ(report.project(), after);
}

// After Open the element's fields show the opened project's defaults, at the run's first Open
// as after another project; a field the user typed keeps its text.
TEST_F(OpenReportTest, ElementFieldsShowTheOpenedProject) {
    auto reportWith = [&](const char* name, const char* wall, const char* north) {
        ProjectEntries project = ReportMaker::exampleProject();
        project[4] = wall;
        project[12] = north;
        writeReportFile(path(name), ReportMaker(project).text());
        return path(name);
    };
    const auto& fields = report.calculation().entry.form().inputs.fields;
    report.open(reportWith("b.txt", "0.45", "+15"));
    EXPECT_EQ(fields[3], "0.45");
    EXPECT_EQ(fields[4], "1.15");
    report.setField(3, "0.50");
    report.open(reportWith("c.txt", "0.60", "+5"));
    EXPECT_EQ(fields[3], "0.50");
    EXPECT_EQ(fields[4], "1.05");
}

// The room index follows the text: after a room is removed or appended, the room at a line and
// the next room of a number are those the text holds now.
TEST_F(OpenReportTest, RoomQueriesFollowTheText) {
    report.open(path("a.txt"));
    const RoomIndex first = report.rooms();
    ASSERT_EQ(first.blocks.size(), 2u);
    EXPECT_FALSE(report.roomAtLine(3));  // in the header
    const int livingRoom = first.blocks[1].roomLine;
    EXPECT_EQ(report.roomName(*report.roomAtLine(livingRoom + 2)), "2 客厅");
    EXPECT_EQ(report.nextRoomNumbered("2", 0)->roomLine, livingRoom);

    report.deleteRoom(first.blocks[0]);
    EXPECT_EQ(report.rooms().blocks.size(), 1u);
    EXPECT_EQ(report.roomName(*report.roomAtLine(report.rooms().blocks[0].roomLine)), "2 客厅");
    EXPECT_FALSE(report.nextRoomNumbered("1", 0));

    closeRoom(report, "厨房", "1", {everyday_room::wallLine, everyday_room::airLine});
    const std::vector<RoomBlock>& followed = report.rooms().blocks;
    const std::vector<RoomBlock> fresh = indexRooms(report.text().text()).blocks;
    ASSERT_EQ(followed.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(followed[i].begin, fresh[i].begin);
        EXPECT_EQ(followed[i].end, fresh[i].end);
        EXPECT_EQ(followed[i].roomLine, fresh[i].roomLine);
    }
    // Asked again, the next room of that number; after the last, the first again.
    const RoomBlock kitchen = *report.nextRoomNumbered("1", 0);
    EXPECT_EQ(report.roomName(kitchen), "1 厨房");
    EXPECT_EQ(report.nextRoomNumbered("1", kitchen.roomLine)->roomLine, kitchen.roomLine);
}

}  // namespace
}  // namespace hestrel
