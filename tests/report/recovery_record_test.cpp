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
    EXPECT_EQ(errorOf([&] { readRecoveryFile("Hestrel recovery 2\n" + whole.substr(19), report); }),
              "恢复文件来自较新版本的 Hestrel,无法恢复!");
}

}  // namespace
}  // namespace hestrel
