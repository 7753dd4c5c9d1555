/*
 * Enters 2000 rooms through one calculation, writes the report to a temporary file, and opens that
 * file as a second, independent calculation. Both then take the same ten further rooms, and their
 * full texts must agree. Every room passes through closeRoom, which compares the report before and
 * after the closing step, so a fault shows at the room that caused it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/calculation.h"
#include "gbk_text.h"
#include "report/open_report.h"
#include "report/report_file.h"
#include "test_files.h"
#include "report/report_header.h"
#include "report_maker.h"

namespace hestrel {
namespace {

// Checks that closing a room (`close`) added exactly its sheet and one empty line to the report.
void closeRoom(const Calculation& calculation, int room, const std::function<void()>& close) {
    // Size and sheet are taken before close() runs, since closing changes the report and moves on
    // to the next room.
    const size_t before = calculation.report.text().size();
    const std::string sheet = calculation.sheet.RoomSheet.text();
    close();
    // The 2 is the CR LF of the empty line: a sheet of 500 bytes must lengthen the report by 502.
    ASSERT_EQ(calculation.report.text().size(), before + sheet.size() + 2);
    ASSERT_TRUE(calculation.report.text().ends_with(sheet + "\r\n"));
    // The label before the number and the spaces after it keep room 1 from matching room 12 or
    // 2001.
    ASSERT_NE(sheet.find(G("房间编号:") + std::to_string(room) + "    "), std::string::npos);
    ASSERT_NE(sheet.find(G("热指标:")), std::string::npos);
}

// Enters one room on a calculation of its own, or on the open report, and closes it.
void enterRoom(Calculation& calculation, int room) {
    computeLoadTestRoom(calculation.entry, room);
    closeRoom(calculation, room, [&] { calculation.entry.NextRoom(calculation.report); });
}
void enterRoom(OpenReport& open, int room) {
    computeLoadTestRoom(open, room);
    closeRoom(open.calculation(), room, [&] { open.NextRoom(); });
}

TEST(LoadTest, TwoThousandRoomsWrittenReopenedAndContinued) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "hestrel-load-test.txt";
    const std::string file = test_files::text(path);
    Calculation calculation;
    fillFromEntries(calculation.JZCS, loadTestProject());
    WriteProjectHeader(calculation.report, calculation.JZCS, calculation.sheet);
    const std::string header = calculation.report.text();
    calculation.entry.projectReady();
    for (int room = 1; room <= 2000; ++room) {
        enterRoom(calculation, room);
        // A failed ASSERT in closeRoom leaves only that helper, so the loop has to stop here
        // itself.
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(calculation.report.text().starts_with(header));
    writeReportFile(file, calculation.report.text());
    ASSERT_EQ(readReportFile(file), calculation.report.text());

    OpenReport open;
    open.open(file);
    // A reference, so the checks after the second loop see the rooms added through `open`.
    const Calculation& reopened = open.calculation();
    // 2000 rooms read back, so the next one is 2001, both as the counter and as the form's text.
    EXPECT_EQ(reopened.sheet.RoomNo, 2001);
    EXPECT_EQ(reopened.entry.form().roomNumber, "2001");
    EXPECT_EQ(reopened.JZCS.wMiDu, "1.407");
    EXPECT_EQ(reopened.JZCS.fjDong, 1.05f);

    // Continued after reopening: the same rooms give the same blocks as before.
    for (int room = 2001; room <= 2010; ++room) {
        enterRoom(open, room);
        enterRoom(calculation, room);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(reopened.report.text(), calculation.report.text());
    writeReportFile(file, reopened.report.text());
    EXPECT_EQ(readReportFile(file), reopened.report.text());
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace hestrel
