#include "report/recovery_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "report/recovery_record.h"
#include "test_files.h"

namespace hestrel {
namespace {

namespace fs = std::filesystem;
using test_files::text;

// The test's folder, named to a killed run that this test starts: where a process of its own
// cannot be a copy of this one (Windows), the run is the test program started again.
constexpr const char* kRunsFolder = "HESTREL_RECOVERY_TEST_FOLDER";

class RecoveryFolder : public testing::Test {
protected:
    void SetUp() override {
        const char* given = std::getenv(kRunsFolder);
        const fs::path root =
            given ? fs::temp_directory_path() / given : test_files::newFolder("hestrel-recovery");
        folder = root / "state" / "hestrel";  // made by the first copy
    }
    void TearDown() override { fs::remove_all(folder.parent_path().parent_path()); }

    std::set<std::string> suffixes() const {
        std::set<std::string> found;
        if (!fs::exists(folder)) return found;
        for (const auto& item : fs::directory_iterator(folder)) {
            found.insert(text(item.path().extension()));
        }
        return found;
    }
    // What a copy holds: the report it was kept with and the room number of its state.
    static std::pair<std::string, int> contents(const std::string& bytes) {
        std::string report;
        const WorkingState state = readRecoveryFile(bytes, report);
        return {report, state.sheet.RoomNo};
    }
    static std::string stateWithRoom(int roomNo) {
        WorkingState state;
        state.sheet.RoomNo = roomNo;
        return encodeWorkingState(state);
    }
    // A run of its own process that keeps a copy (and then perhaps discards it) and is then
    // killed: it ends without a word.
    void runKilledAfterKeeping(const std::string& line, int roomNo, bool discarded = false) {
        test_files::setVariable(kRunsFolder, text(folder.parent_path().parent_path().filename()));
        EXPECT_EXIT(
            {
                TextDoc doc;
                doc.append(line);
                auto* copy = new RecoveryCopy(text(folder));  // never destroyed
                copy->keep(stateWithRoom(roomNo), doc);
                if (discarded) copy->discard();
                copy->wait();
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "");
        test_files::setVariable(kRunsFolder, std::nullopt);
    }

    fs::path folder;
};

TEST_F(RecoveryFolder, KeepsTheLatestStateAndTheWholeReport) {
    TextDoc report;
    report.append("header");
    {
        RecoveryCopy copy(text(folder));
        EXPECT_FALSE(fs::exists(folder));  // nothing until the first copy is kept
        copy.keep(stateWithRoom(1), report);
        report.append("room 1");
        copy.keep(stateWithRoom(2), report);  // only the room is handed over
        copy.wait();
        // This run's own copy is never offered, not even to itself.
        EXPECT_TRUE(claimLeftCopies(text(folder)).empty());
        std::vector<fs::path> copies;
        for (const auto& item : fs::directory_iterator(folder)) {
            if (item.path().extension() == ".recovery") copies.push_back(item.path());
        }
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(contents(readReportFile(text(copies[0]))),
                  std::make_pair(std::string("header\r\nroom 1\r\n"), 2));

        report.load("opened\r\n");  // replaced: handed over whole
        copy.keep(stateWithRoom(3), report);
        copy.wait();
        EXPECT_EQ(contents(readReportFile(text(copies[0]))),
                  std::make_pair(std::string("opened\r\n"), 3));

        copy.discard();
        copy.wait();
        EXPECT_EQ(suffixes(), std::set<std::string>{".lock"});  // the run goes on
        report.append("room 2");
        copy.keep(stateWithRoom(4), report);
        copy.wait();
        EXPECT_EQ(contents(readReportFile(text(copies[0]))),
                  std::make_pair(std::string("opened\r\nroom 2\r\n"), 4));
        if (test_files::kPermissionBits) {
            EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
        }

        // A room corrected in place to a longer one: the whole report, not its new tail.
        report.replace(8, 16, "room 2, corrected\r\n", 2);
        copy.keep(stateWithRoom(5), report);
        copy.wait();
        EXPECT_EQ(contents(readReportFile(text(copies[0]))),
                  std::make_pair(std::string("opened\r\nroom 2, corrected\r\n"), 5));
    }
    EXPECT_TRUE(suffixes().empty());  // a normal end leaves nothing
}

TEST_F(RecoveryFolder, OffersOnlyCopiesOfEndedRunsAndEachToOneRunAtATime) {
    runKilledAfterKeeping("older", 5);
    runKilledAfterKeeping("newer", 6);
    TextDoc mine;
    mine.append("mine");
    RecoveryCopy running(text(folder));  // a run that goes on
    running.keep(stateWithRoom(7), mine);
    running.wait();

    {
        std::vector<LeftCopy> left = claimLeftCopies(text(folder));
        ASSERT_EQ(left.size(), 2u);
        EXPECT_EQ(contents(left[0].bytes()), std::make_pair(std::string("newer\r\n"), 6));
        EXPECT_EQ(contents(left[1].bytes()), std::make_pair(std::string("older\r\n"), 5));
        EXPECT_GE(left[0].writtenNs(), left[1].writtenNs());
        // Another run starting meanwhile finds them taken.
        EXPECT_TRUE(claimLeftCopies(text(folder)).empty());
        left[0].discard();
    }
    // The one not decided on is offered again to the next run.
    std::vector<LeftCopy> again = claimLeftCopies(text(folder));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(contents(again[0].bytes()).second, 5);
    again[0].discard();
    EXPECT_TRUE(claimLeftCopies(text(folder)).empty());
}

TEST_F(RecoveryFolder, ACopyWithoutItsLockIsOfferedAndStrayLocksAreTidied) {
    runKilledAfterKeeping("report", 8);
    for (const auto& item : fs::directory_iterator(folder)) {
        if (item.path().extension() == ".lock") fs::remove(item.path());
    }
    runKilledAfterKeeping("saved", 9, true);  // nothing was unsaved when it was killed
    EXPECT_EQ(suffixes(), (std::set<std::string>{".lock", ".recovery"}));
    std::vector<LeftCopy> left = claimLeftCopies(text(folder));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(contents(left[0].bytes()).second, 8);
    left[0].discard();
    EXPECT_TRUE(suffixes().empty());
}

}  // namespace
}  // namespace hestrel
