#include "report/recovery_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "report/recovery_record.h"
#include "report/report_file.h"
#include "test_files.h"

namespace hestrel {
namespace {

namespace fs = std::filesystem;
using test_files::text;

// The test's folder, named to the killed runs that this test starts: where a process cannot be a
// copy of this one (Windows), a run is the test program started again, which finds the folder by
// this name.
constexpr const char* kRunsFolder = "HESTREL_RECOVERY_TEST_FOLDER";

// Whether this is such a run started again: it only goes as far as its own part.
bool inKilledRun() {
    return !GTEST_FLAG_GET(internal_run_death_test).empty();
}

class RecoveryFolder : public testing::Test {
protected:
    void SetUp() override {
        // Every step of a copy is flushed to the disk: a folder in memory, where there is one,
        // keeps the thousands of runs of the kill test quick.
        const fs::path memory = "/dev/shm";
        const fs::path base = fs::is_directory(memory) ? memory : fs::temp_directory_path();
        const char* given = std::getenv(kRunsFolder);
        const fs::path root =
            given ? base / given : test_files::newFolder(base, "hestrel-recovery");
        folder = root / "state" / "hestrel";  // made by the first copy
        test_files::setVariable(kRunsFolder, text(root.filename()));
    }
    void TearDown() override {
        if (inKilledRun()) return;  // the folder is the test's that started this run
        test_files::setVariable(kRunsFolder, std::nullopt);
        fs::remove_all(folder.parent_path().parent_path());
    }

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
    // This run's copy, the one file of its kind in the folder.
    fs::path onlyCopy() const {
        std::vector<fs::path> copies;
        for (const auto& item : fs::directory_iterator(folder)) {
            if (item.path().extension() == ".recovery") copies.push_back(item.path());
        }
        EXPECT_EQ(copies.size(), 1u);
        return copies.empty() ? fs::path() : copies[0];
    }
    // A run of its own process that keeps a copy (and then perhaps discards it) and is then
    // killed: it ends without a word.
    void runKilledAfterKeeping(const std::string& line, int roomNo, bool discarded = false) {
        EXPECT_EXIT(
            {
                TextDoc doc;
                doc.append(line);
                auto* copy = new RecoveryCopy(text(folder));  // never destroyed, as a killed run's
                copy->keep(stateWithRoom(roomNo), doc);
                if (discarded) copy->discard();
                copy->wait();
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "");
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
        const fs::path file = onlyCopy();
        EXPECT_EQ(contents(readReportFile(text(file))),
                  std::make_pair(std::string("header\r\nroom 1\r\n"), 2));

        report.load("opened\r\n");  // replaced: handed over whole
        copy.keep(stateWithRoom(3), report);
        copy.wait();
        EXPECT_EQ(contents(readReportFile(text(file))),
                  std::make_pair(std::string("opened\r\n"), 3));

        copy.discard();
        copy.wait();
        EXPECT_EQ(suffixes(), std::set<std::string>{".lock"});  // the run goes on
        report.append("room 2");
        copy.keep(stateWithRoom(4), report);
        copy.wait();
        EXPECT_EQ(contents(readReportFile(text(file))),
                  std::make_pair(std::string("opened\r\nroom 2\r\n"), 4));
        if (test_files::kPermissionBits) {
            EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
        }

        // A room corrected in place to a longer one: the whole report, not its new tail.
        report.replace(8, 16, "room 2, corrected\r\n", 2);
        copy.keep(stateWithRoom(5), report);
        copy.wait();
        EXPECT_EQ(contents(readReportFile(text(file))),
                  std::make_pair(std::string("opened\r\nroom 2, corrected\r\n"), 5));
    }
    EXPECT_TRUE(suffixes().empty());  // a normal end leaves nothing
}

// Each keep appends the report's edits and the state, never the report again; once the steps
// outweigh the copy, it is written whole again.
TEST_F(RecoveryFolder, EachKeepAppendsTheEditsAndTheCopyIsWrittenWholeNowAndThen) {
    TextDoc report;
    const std::string line(998, 'x');  // with its line end a thousand bytes
    for (int i = 0; i < 1'100; ++i) report.append(line);
    ASSERT_GT(report.text().size(), RecoveryCopy::journalLimit(0));  // past the least limit
    RecoveryCopy copy(text(folder));
    copy.keep(stateWithRoom(1), report);
    copy.wait();
    const fs::path file = onlyCopy();
    auto size = [&] { return fs::file_size(file); };
    std::uintmax_t whole = size();
    EXPECT_EQ(whole, recoveryFile(stateWithRoom(1), report.text()).size());
    int wholeAgain = 0;
    for (int room = 2; room < 40; ++room) {
        // Fifty lines corrected in place: the report keeps its size.
        std::string lines;
        for (int i = 0; i < 50; ++i) lines += std::string(998, room % 2 ? 'y' : 'x') + "\r\n";
        report.replace(0, lines.size(), lines, 1);
        const std::uintmax_t before = size();
        copy.keep(stateWithRoom(room), report);
        copy.wait();
        const std::string step = journalStep(stateWithRoom(room), {{0, lines.size(), lines}});
        if (size() == before + step.size()) {
            EXPECT_LE(before + step.size() - whole, report.text().size());
            continue;
        }
        ++wholeAgain;
        EXPECT_EQ(size(), recoveryFile(stateWithRoom(room), report.text()).size());
        EXPECT_GT(before + step.size() - whole, report.text().size());
        whole = size();
        EXPECT_EQ(contents(readReportFile(text(file))), std::make_pair(report.text(), room));
    }
    EXPECT_EQ(wholeAgain, 1);
    EXPECT_EQ(contents(readReportFile(text(file))), std::make_pair(report.text(), 39));
}

// However a run is killed while it keeps its copy (at each byte of a step of the journal or of a
// whole copy, at each making of a file, flush and rename), the copy then gives what was last
// kept before, or what was being kept, byte for byte: never anything else, never nothing.
TEST_F(RecoveryFolder, ARunKilledAtAnyStepOfAWriteLeavesTheNewStateOrTheOneBefore) {
    const std::vector<std::string> reports = {"header\r\n", "header\r\nroom 1\r\n", "opened\r\n"};
    // A run that gets through all of it says so beside the folder.
    const fs::path finishedMark = folder.parent_path() / "finished";
    // Where each run is the program started again (Windows), every seventh step is tried.
    const std::uint64_t stride = test_files::kRunsAreCopies ? 1 : 7;
    size_t last = 0;
    for (std::uint64_t steps = 0;; steps += stride) {
        if (!inKilledRun()) {
            fs::remove_all(folder);
            fs::remove(finishedMark);
        }
        EXPECT_EXIT(
            {
                TextDoc doc;
                doc.append("header");
                auto* copy = new RecoveryCopy(text(folder));  // never destroyed, as a killed run's
                copy->keep(stateWithRoom(0), doc);
                copy->wait();
                platform::file_faults::endRunAfter(steps);
                doc.append("room 1");  // a step of the journal
                copy->keep(stateWithRoom(1), doc);
                copy->wait();
                doc.load("opened\r\n");  // the report replaced: the copy written whole
                copy->keep(stateWithRoom(2), doc);
                copy->wait();
                std::ofstream{finishedMark};
                std::_Exit(0);
            },
            [](int status) {
                return testing::ExitedWithCode(0)(status) ||
                       testing::ExitedWithCode(platform::file_faults::kEndedStatus)(status);
            },
            "");
        if (inKilledRun()) continue;  // its own part was one of these
        const bool finished = fs::exists(finishedMark);
        std::vector<LeftCopy> left = claimLeftCopies(text(folder));
        ASSERT_EQ(left.size(), 1u) << steps;
        const auto [report, roomNo] = contents(left[0].bytes());
        ASSERT_GE(roomNo, 0);
        const auto kept = static_cast<size_t>(roomNo);
        ASSERT_LT(kept, reports.size()) << steps;
        ASSERT_EQ(report, reports[kept]) << steps;
        // One more step never loses one kept or passes over one.
        ASSERT_TRUE(kept == last || kept == last + 1) << steps;
        last = kept;
        if (finished) break;
    }
    EXPECT_EQ(last, reports.size() - 1);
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
