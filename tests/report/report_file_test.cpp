/*
 * Saves, reads and compares report files in a real folder that is made anew for each test and
 * holds one old file. Most tests then check three things: the bytes on disk, the exact error
 * message, and the names in the folder, where a leftover temporary file would show. Failures come
 * from real obstacles, such as a folder in the way or missing permission bits, and from a
 * simulated limit on the disk space left. That limit is state outside the fixture, so it has to be
 * lifted after each test.
 */
#include "report/report_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "error_text.h"
#include "gbk_text.h"
#include "report/platform_faults.h"
#include "test_data.h"
#include "test_files.h"

namespace hestrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_files::kNoFolderOnThePath;
using test_files::kNotAFolderOnThePath;
using test_files::text;

class ReportFile : public testing::Test {
protected:
    void SetUp() override {
        folder = test_files::newFolder("hestrel-files");
        oldFile = folder / "old.txt";
        put(oldFile, "old report\r\n");
    }
    void TearDown() override {
        // Without this a test that ends with the disk still full would make the saves of the next
        // one fail.
        platform::file_faults::setSpaceLeft(std::nullopt);
        // One test takes the write permission from the folder. It must be back before
        // removeFolder, because the entries of a folder without it cannot be deleted.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        test_files::removeFolder(folder);
    }

    // Writes in place without going through writeReportFile, so it can play another program.
    // Binary mode keeps "\r\n" as it is on systems that translate line ends.
    static void put(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string bytesOf(const fs::path& path) { return readReportFile(text(path)); }
    // Lists the direct entries only, so what lies in a subfolder does not appear.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& item : fs::directory_iterator(folder)) {
            found.insert(text(item.path().filename()));
        }
        return found;
    }

    fs::path folder;
    fs::path oldFile;
};

TEST_F(ReportFile, SavesAndOpensExactlyTheBytes) {
    // The explicit length 4 keeps the leading NUL, at which a plain literal would end. The added
    // bytes are no proper text and end in a lone carriage return, so any conversion on the way
    // would change them.
    const std::string report = testData("example_report.txt") + std::string("\0\x80\xFF\r", 4);
    const fs::path path = folder / "new.txt";
    writeReportFile(text(path), report);
    EXPECT_EQ(bytesOf(path), report);
    // The size is asked of the file system as well, since bytesOf reads through the code under
    // test.
    EXPECT_EQ(fs::file_size(path), report.size());
    // Empty content is a valid save: it replaces the old bytes and leaves a file of length 0.
    writeReportFile(text(oldFile), "");
    EXPECT_EQ(bytesOf(oldFile), "");
    EXPECT_EQ(names(), (std::set<std::string>{"new.txt", "old.txt"}));
}

TEST_F(ReportFile, KeepsPermissionBitsAndFollowsLinks) {
    if (!test_files::kPermissionBits || !test_files::kSymbolicLinks) {
        GTEST_SKIP() << "no permission bits or symbolic links for a user on this system";
    }
    // 0640 differs from the 0644 that a new file gets below, so finding it after the save shows
    // that the old file's bits were kept.
    fs::permissions(oldFile, fs::perms(0640));
    writeReportFile(text(oldFile), "new");
    EXPECT_EQ(test_files::modeOf(oldFile), 0640u);

    // A new file gets 0666 without the bits of the mask: with 022 that is 0644. The mask belongs
    // to the whole process, so it is put back before the check.
    const unsigned mask = test_files::setUmask(022);
    writeReportFile(text(folder / "fresh.txt"), "new");
    test_files::setUmask(mask);
    EXPECT_EQ(test_files::modeOf(folder / "fresh.txt"), 0644u);

    fs::create_directory(folder / "sub");
    // A relative link is resolved from its own folder, sub, so "../old.txt" is the fixture's old
    // file. The save must change that file and leave the link a link.
    fs::create_symlink("../old.txt", folder / "sub" / "link.txt");
    writeReportFile(text(folder / "sub" / "link.txt"), "through the link");
    EXPECT_TRUE(fs::is_symlink(folder / "sub" / "link.txt"));
    EXPECT_EQ(bytesOf(oldFile), "through the link");
    EXPECT_EQ(names(), (std::set<std::string>{"fresh.txt", "old.txt", "sub"}));
}

TEST_F(ReportFile, AFailedSaveLeavesTheOldFileAsItWas) {
    put(folder / "file", "a file");
    fs::create_directory(folder / "folder.txt");
    put(folder / "readonly.txt", "read only");
    fs::permissions(folder / "readonly.txt", fs::perms(0444));
    struct Case {
        fs::path path;
        // Bytes the simulated disk still takes; empty means no limit. The text saved is 12 bytes
        // long, so a limit of 4 is too small for it but not zero.
        std::optional<std::uint64_t> spaceLeft;
        const char* message;  // the path follows
        const char* reason;
    };
    std::vector<Case> cases = {
        {folder / "file" / "x.txt", {}, "无法创建文件", kNotAFolderOnThePath},
        {folder / "folder.txt", {}, "无法创建文件", "是一个目录"},
        {folder / "readonly.txt", {}, "无法创建文件", "权限不够"},
        {folder / "gone" / "x.txt", {}, "无法创建文件", kNoFolderOnThePath},
        {test_files::kDevice, {}, "无法创建文件", "不是普通文件"},
        {oldFile, 0, "写入文件", "设备上没有空间"},
        {oldFile, 4, "写入文件", "设备上没有空间"},
    };
    if (test_files::kSymbolicLinks) {
        // A pipe stands for /dev/full too, and a link to it for a link to a device.
        ASSERT_EQ(std::system(("mkfifo '" + text(folder / "pipe.txt") + "'").c_str()), 0);
        fs::create_symlink(folder / "pipe.txt", folder / "to-pipe.txt");
        cases.push_back({folder / "pipe.txt", {}, "无法创建文件", "不是普通文件"});
        cases.push_back({folder / "to-pipe.txt", {}, "无法创建文件", "不是普通文件"});
    }
    // Taken after all obstacles are in place, so a difference later can only come from a failed
    // save.
    const auto before = names();
    for (const auto& c : cases) {
        SCOPED_TRACE(text(c.path));
        // Set for each case, because the pipe cases follow those with a full disk and need the
        // limit lifted again.
        platform::file_faults::setSpaceLeft(c.spaceLeft);
        // A full disk fails during the writing, and that message has "出错: " between path and
        // reason. The other cases fail before any byte is written, and theirs has a plain colon.
        const bool written = c.spaceLeft.has_value();
        const std::string expected = std::string(c.message) + " " + text(c.path) +
                                     (written ? " 出错: " : ": ") + c.reason;
        EXPECT_EQ(errorOf([&] { writeReportFile(text(c.path), "new report\r\n"); }), expected);
        EXPECT_EQ(names(), before);
    }
    EXPECT_EQ(bytesOf(oldFile), "old report\r\n");
    EXPECT_EQ(bytesOf(folder / "readonly.txt"), "read only");
    EXPECT_EQ(bytesOf(folder / "file"), "a file");
}

// The recovery copy is written on a thread of its own: a write of it that began before the disk
// filled and is counted after must leave the disk full for the save.
TEST_F(ReportFile, AWriteCountedAfterTheDiskFilledLeavesItFull) {
    // Both counts are larger than the 0 bytes left. An unsigned count taken below zero would wrap
    // round to a huge number, and the save would then succeed.
    for (const size_t counted : {1u, 5u}) {
        SCOPED_TRACE(counted);
        platform::file_faults::setSpaceLeft(0);
        platform::file_faults::written(counted);
        EXPECT_EQ(errorOf([&] { writeReportFile(text(oldFile), "new report\r\n"); }),
                  "写入文件 " + text(oldFile) + " 出错: 设备上没有空间");
    }
    EXPECT_EQ(bytesOf(oldFile), "old report\r\n");
}

TEST_F(ReportFile, AFolderThatMayNotBeWrittenRefusesTheSave) {
    // Permission bits do not hold an administrator back, so the save would succeed and the test
    // would fail.
    if (test_files::runsAsAdministrator()) {
        GTEST_SKIP() << "an administrator may write into any folder";
    }
    if (!test_files::kPermissionBits) GTEST_SKIP() << "a folder's access list is set otherwise";
    // With 0555 no new file can be made in the folder, although old.txt itself still has its write
    // permission. The refusal names the target the user chose.
    fs::permissions(folder, fs::perms(0555));
    EXPECT_EQ(errorOf([&] { writeReportFile(text(oldFile), "new"); }),
              "无法创建文件 " + text(oldFile) + ": 权限不够");
    EXPECT_EQ(bytesOf(oldFile), "old report\r\n");
}

TEST_F(ReportFile, TellsWhetherSomeoneElseHasWrittenTheFileSince) {
    const fs::path path = folder / "shared.txt";
    const std::string ours = testData("example_report.txt");
    FileIdentity saved;
    // The save fills in the identity of what it wrote, and reading fills in that of what it found.
    // Both must agree, or a file just saved would count as changed by someone else.
    writeReportFile(text(path), ours, &saved);
    FileIdentity opened;
    EXPECT_EQ(readReportFile(text(path), &opened), ours);
    EXPECT_EQ(opened, saved);
    EXPECT_EQ(saved.size, ours.size());
    EXPECT_EQ(saved.hash, contentHash(ours));

    std::string longer = ours + G("房间类型:卧室\r\n");
    std::string sameSize = ours;
    // The size stays the same, so size alone cannot reveal this change.
    sameSize[sameSize.size() - 3] ^= 0x80;  // one high bit of one byte
    // Another program writes the file a little later (the clock that stamps files may not
    // have moved on within a test).
    auto rewrite = [&](const std::string& bytes) {
        // The time is read before put(), which changes it.
        const auto time = fs::last_write_time(path);
        put(path, bytes);
        fs::last_write_time(path, time + 1s);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool changed;
    };
    // The content decides: a new time with the same bytes is no change, while other bytes under
    // the old time are one. A deleted file does not count as changed either.
    const Case cases[] = {
        {"unchanged", [] {}, false},
        {"touched", [&] { fs::last_write_time(path, fs::last_write_time(path) + 5s); }, false},
        {"written again alike", [&] { rewrite(ours); }, false},
        {"deleted", [&] { fs::remove(path); }, false},
        {"a room appended", [&] { put(path, longer); }, true},
        {"one byte changed", [&] { rewrite(sameSize); }, true},
        // An editor that keeps the file's time, or a write within the clock's one tick.
        {"one byte changed, same time",
         [&] {
             const auto time = fs::last_write_time(path);
             put(path, sameSize);
             fs::last_write_time(path, time);
         },
         true},
        {"emptied", [&] { put(path, ""); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Saving again restores the file and takes a new identity, so no case sees what the one
        // before it did.
        writeReportFile(text(path), ours, &saved);
        c.change();
        EXPECT_EQ(changedOnDisk(text(path), saved), c.changed);
    }
}

TEST_F(ReportFile, OpeningWhatIsNoFileNamesThePath) {
    const std::pair<fs::path, const char*> cases[] = {
        {folder / "missing.txt", "没有那个文件或目录"},
        {folder, "是一个目录"},
        {folder / "old.txt" / "x", kNotAFolderOnThePath},
        {test_files::kDevice, "不是普通文件"},
    };
    for (const auto& [path, reason] : cases) {
        EXPECT_EQ(errorOf([&] { readReportFile(text(path)); }),
                  "无法打开文件 " + text(path) + ": " + reason);
    }
}

TEST_F(ReportFile, AnOutputThatIsTheReportIsRefused) {
    const fs::path other = folder / "other.pdf";
    put(other, "pdf");
    // A hard link is a second name of the same file, so comparing the paths as text would not find
    // it. The path with "." in it also differs only in spelling.
    fs::create_hard_link(oldFile, folder / "hard.txt");
    std::vector<std::pair<fs::path, bool>> outputs = {
        {oldFile, true},
        {folder / "hard.txt", true},
        {folder / "." / "old.txt", true},
        {other, false},
        {folder / "new.pdf", false},  // not there yet
    };
    if (test_files::kSymbolicLinks) {
        fs::create_symlink(oldFile, folder / "link.txt");
        outputs.emplace_back(folder / "link.txt", true);
    }
    for (const auto& [output, refused] : outputs) {
        // An output that does not exist yet is not the same file, so it is let through like any
        // other.
        EXPECT_EQ(sameFile(text(oldFile), text(output)), refused) << text(output);
        if (refused) {
            EXPECT_EQ(errorOf([&] { refuseOutputOverInput(text(oldFile), text(output)); }),
                      "输出文件不能是计算书本身: " + text(output));
        } else {
            EXPECT_NO_THROW(refuseOutputOverInput(text(oldFile), text(output)));
        }
    }
    EXPECT_EQ(bytesOf(oldFile), "old report\r\n");
}

TEST_F(ReportFile, AWrittenFileTakesTheTargetsPlaceOnlyWhenCommitted) {
    struct Case {
        fs::path target;
        bool commit;
        const char* after;  // the target's bytes afterwards; none: absent
    };
    const Case cases[] = {
        {oldFile, false, "old report\r\n"},
        {folder / "absent.txt", false, nullptr},
        {oldFile, true, "new"},
        {folder / "fresh.txt", true, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.target) + (c.commit ? " committed" : " dropped"));
        {
            // The inner block ends the life of the file before the checks. The bytes are written
            // on construction, commit() puts them in the target's place, and leaving the block
            // without it drops them.
            PendingFile file(text(c.target), "new");
            // The identity is known before the commit; 3 is the length of "new".
            EXPECT_EQ(file.written().size, 3u);
            if (c.commit) file.commit();
        }
        if (c.after) {
            EXPECT_EQ(bytesOf(c.target), c.after);
        } else {
            EXPECT_FALSE(fs::exists(c.target));
        }
        // Committed or dropped, no temporary file may stay behind.
        for (const std::string& name : names()) EXPECT_FALSE(name.starts_with(".hestrel-save-"));
    }
}

TEST_F(ReportFile, ASaveRemovesTheTemporaryFilesThatKilledRunsLeftInItsFolder) {
    // Left by killed runs, one of them an instant after it made the file: nobody holds them,
    // whatever their age.
    put(folder / ".hestrel-save-left01", "half a report");
    put(folder / ".hestrel-save-new001", "");
    // Being written by a running copy, which holds it.
    platform::Outcome<platform::HeldFile> held =
        platform::createHeldFile(text(folder), ".hestrel-save-");
    ASSERT_TRUE(held.ok());
    // createHeldFile picks the rest of the name after the prefix, so the test has to ask for it.
    const std::string heldName = text(fs::path(held->path()).filename());
    // A library's file beside each: it goes with its held file, not before.
    put(folder / ".hestrel-save-left01.part", "half a workbook");
    put(folder / (heldName + ".part"), "half a workbook");
    // A save of any file in the folder does the clearing. Both leftovers and the ".part" beside
    // the first go, while the held file and its companion stay.
    writeReportFile(text(folder / "new.txt"), "new");
    EXPECT_EQ(names(),
              (std::set<std::string>{heldName, heldName + ".part", "new.txt", "old.txt"}));
    // With the held file gone nobody claims its ".part" any longer, so after the next save neither
    // is left.
    held->remove();
    writeReportFile(text(folder / "new.txt"), "new");
    EXPECT_EQ(names(), (std::set<std::string>{"new.txt", "old.txt"}));
}

TEST_F(ReportFile, ANamedReportWithADescriptionLongerThanItsFirstBytesReads) {
    const std::string example = testData("example_report.txt");
    // The first line is 10,000 bytes longer than the part read first, so its line end lies beyond
    // that part. This must not be taken for a fault. The rest is the example from its first
    // separator on.
    const std::string report = std::string(kNamedReportBeginning + 10'000, 'a') + "\r\n" +
                               example.substr(example.find("---"));
    put(folder / "long.txt", report);
    EXPECT_EQ(readNamedReport(text(folder / "long.txt")), report);
}

}  // namespace
}  // namespace hestrel
