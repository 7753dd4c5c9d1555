#include "report/recovery_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "error_text.h"
#include "gbk_text.h"

namespace hestrel {
namespace {

// A state in which every field holds something unusual: GBK with zero bytes and bare line
// breaks, floats whose last bits matter, a typed kind, a hash beyond the signed range.
WorkingState unusualState() {
    WorkingState state;
    state.reportModified = true;
    state.filePath = "/home/\xe5\xb7\xa5/report \n1.txt";
    state.onDisk = FileIdentity{1234, -5, 0xFEDCBA9876543210ull};
    state.description = "示例工程 6号楼";
    state.panelsShown = true;
    fillFromEntries(state.project,
                    {G("工程\r\n二行"), "6", "2.8", "0.9", "1.56", "2.01", "5.00", "3.26", "0.70",
                     "0.70", "-6", "18", "+10", "-5", "0", "+5", "3", std::string("1.3\0x", 5)});
    state.sheet.RoomSheet.append(G("房间类型:卧室"));
    state.sheet.RoomSheet.append(std::string("\0\r\n\n", 4));
    for (size_t i = 0; i < state.sheet.SlotLoads.size(); ++i) {
        state.sheet.SlotLoads[i] = 1.1f * static_cast<float>(i) - 3;
    }
    state.sheet.SlotLoads[4] = -0.0f;
    state.sheet.SlotLoads[5] = 1e-42f;  // a subnormal
    state.sheet.CurSlot = 29;
    state.sheet.NextSlot = 5;
    state.sheet.RoomNo = -2147483647 - 1;
    state.sheet.RoomLength = 3.3f;
    state.sheet.RoomWidth = 4.2f;
    state.sheet.SepLine = std::string(60, '-');
    state.form.roomType = G("主卧");
    state.form.roomNumber = "12a";
    state.form.indoorTemperature = "";
    state.form.kindPosition.reset();
    state.form.kindText = G("阳台门");
    state.form.inputs.heading = ColumnHeading::Infiltration;
    state.form.inputs.fields = {"1", "", "2 ", "-", "1e5", "\n"};
    state.form.considerStoreys = false;
    state.form.canAddElement = true;
    state.form.canCompute = true;
    return state;
}

TEST(RecoveryRecord, GivesBackEveryFieldAndTheReportByteForByte) {
    const WorkingState state = unusualState();
    const std::string report = std::string("\xd4\xda\0\r\n\x80\xff", 7) + G("房间总负荷:522");
    std::string back;
    const WorkingState read =
        readRecoveryFile(recoveryFile(encodeWorkingState(state), report), back);
    EXPECT_EQ(back, report);
    EXPECT_EQ(read.reportModified, state.reportModified);
    EXPECT_EQ(read.filePath, state.filePath);
    EXPECT_EQ(read.onDisk, state.onDisk);
    EXPECT_EQ(read.description, state.description);
    EXPECT_EQ(read.panelsShown, state.panelsShown);
    EXPECT_EQ(read.project, state.project);
    EXPECT_GBK_EQ(read.sheet.RoomSheet.text(), state.sheet.RoomSheet.text());
    EXPECT_EQ(read.sheet.RoomSheet.isModified(), state.sheet.RoomSheet.isModified());
    EXPECT_EQ(std::memcmp(read.sheet.SlotLoads.data(), state.sheet.SlotLoads.data(),
                          sizeof state.sheet.SlotLoads),
              0);
    EXPECT_EQ(read.sheet.CurSlot, state.sheet.CurSlot);
    EXPECT_EQ(read.sheet.NextSlot, state.sheet.NextSlot);
    EXPECT_EQ(read.sheet.RoomNo, state.sheet.RoomNo);
    EXPECT_EQ(read.sheet.RoomLength, state.sheet.RoomLength);
    EXPECT_EQ(read.sheet.RoomWidth, state.sheet.RoomWidth);
    EXPECT_EQ(read.sheet.SepLine, state.sheet.SepLine);
    EXPECT_EQ(read.form, state.form);

    // The defaults as well: no file, a chosen kind, the element heading.
    const WorkingState plain;
    const WorkingState plainRead =
        readRecoveryFile(recoveryFile(encodeWorkingState(plain), ""), back);
    EXPECT_EQ(plainRead.onDisk, std::nullopt);
    EXPECT_EQ(plainRead.form, plain.form);
    EXPECT_EQ(back, "");
}

TEST(RecoveryRecord, AFileCutShortOrFromElsewhereIsDamaged) {
    const std::string whole = recoveryFile(encodeWorkingState(unusualState()), "report\r\n");
    std::string report;
    for (size_t length = 0; length < whole.size(); ++length) {
        ASSERT_EQ(errorOf([&] { readRecoveryFile(whole.substr(0, length), report); }),
                  "恢复文件已损坏,无法恢复!")
            << length;
    }
    std::string hugeLength = whole;
    hugeLength.replace(hugeLength.find("filePath ") + 9, 2, "18446744073709551615");
    for (const std::string& other : {whole + "x", hugeLength, std::string("plain text\r\n")}) {
        EXPECT_EQ(errorOf([&] { readRecoveryFile(other, report); }), "恢复文件已损坏,无法恢复!");
    }
    EXPECT_EQ(errorOf([&] { readRecoveryFile("Hestrel recovery 3\n" + whole.substr(19), report); }),
              "恢复文件来自较新版本的 Hestrel,无法恢复!");
    // A copy of the version before the journal reads as a copy without steps.
    const WorkingState older = readRecoveryFile("Hestrel recovery 1\n" + whole.substr(19), report);
    EXPECT_EQ(older.form, unusualState().form);
    EXPECT_EQ(report, "report\r\n");
}

std::string stateWithRoom(int roomNo) {
    WorkingState state;
    state.sheet.RoomNo = roomNo;
    return encodeWorkingState(state);
}

// A whole copy and its journal: rooms appended, one corrected in place with another appended
// in the same step, one removed. Each step gives the report byte for byte; the last one cut
// anywhere reads as never written.
TEST(RecoveryRecord, StepsReplayExactlyAndOneCutShortReadsAsNeverWritten) {
    struct Step {
        std::vector<ReportEdit> edits;
        std::string report;  // after it
    };
    const std::vector<Step> steps = {
        {{{8, 0, "room 1\r\n"}}, "header\r\nroom 1\r\n"},
        {{{8, 8, std::string("room 1,\0corrected\r\n", 19)}, {27, 0, G("房间 2\r\n")}},
         std::string("header\r\nroom 1,\0corrected\r\n", 27) + G("房间 2\r\n")},
        {{{8, 19, ""}}, G("header\r\n房间 2\r\n")},
        {{}, G("header\r\n房间 2\r\n")},  // a room entered on the sheet: the state alone
    };
    std::string file = recoveryFile(stateWithRoom(1), "header\r\n");
    std::string report;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string before = file;
        const std::string step =
            journalStep(stateWithRoom(static_cast<int>(i) + 2), steps[i].edits);
        file += step;
        EXPECT_EQ(readRecoveryFile(file, report).sheet.RoomNo, static_cast<int>(i) + 2);
        EXPECT_GBK_EQ(report, steps[i].report);
        const std::string previous = i ? steps[i - 1].report : "header\r\n";
        for (size_t length = 0; length < step.size(); ++length) {
            ASSERT_EQ(readRecoveryFile(before + step.substr(0, length), report).sheet.RoomNo,
                      static_cast<int>(i) + 1)
                << length;
            ASSERT_EQ(report, previous) << length;
        }
    }
    // A step that is not what was written, an edit beyond the text and bytes after the last
    // step are damage, not a step cut short.
    const std::string whole = recoveryFile(stateWithRoom(1), "header\r\n");
    const std::string first = journalStep(stateWithRoom(2), steps[0].edits);
    const std::string second = journalStep(stateWithRoom(3), steps[1].edits);
    std::string changedPayload = first;
    changedPayload[first.find("room 1")] = 'R';
    std::string changedHash = first;
    changedHash[first.find('\n') - 1] ^= 1;
    const std::string cases[] = {
        whole + changedPayload + second,
        whole + changedHash + second,
        whole + changedPayload,
        whole + journalStep(stateWithRoom(2), {{9, 0, "x"}}),
        whole + first + "x",
        whole + first + "step x",
        whole + first + "\n",
    };
    for (const std::string& damaged : cases) {
        EXPECT_EQ(errorOf([&] { readRecoveryFile(damaged, report); }), "恢复文件已损坏,无法恢复!");
    }
}

}  // namespace
}  // namespace hestrel
