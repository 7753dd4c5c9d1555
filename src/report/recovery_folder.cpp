#include "recovery_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "core/error.h"
#include "report/recovery_record.h"
#include "report/report_file.h"

namespace hestrel {
namespace {

constexpr std::string_view kCopySuffix = ".recovery";
constexpr std::string_view kLockSuffix = ".lock";

std::string copyPath(const std::string& run) {
    return run + std::string(kCopySuffix);
}

std::string lockPath(const std::string& run) {
    return run + std::string(kLockSuffix);
}

// A new lock file at `target`, already locked, so that no other run ever sees it unlocked:
// made under a passing name and then linked into place. -1 when `target` exists already or
// the folder cannot be written.
int createLockedFile(const std::string& folder, const std::string& target) {
    std::string passing = folder + "/.lock-XXXXXX";
    const int fd = ::mkostemp(passing.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    const bool placed =
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::link(passing.c_str(), target.c_str()) == 0;
    ::unlink(passing.c_str());
    if (!placed) ::close(fd);
    return placed ? fd : -1;
}

// Locks the run's lock file when its run has ended; -1 while the run goes on (or another run
// holds it to offer its copy).
int lockEndedRun(const std::string& folder, const std::string& run) {
    const std::string lock = lockPath(run);
    const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? createLockedFile(folder, lock) : -1;
    struct stat held;
    struct stat named;
    // The lock file may have been removed just now by a run that discarded the copy.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::stat(lock.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string runName() {
    std::random_device random;
    char name[48];
    std::snprintf(name, sizeof name, "run-%ld-%08x%08x", static_cast<long>(::getpid()), random(),
                  random());
    return name;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code unreadable;  // no folder yet: no names
    for (const auto& entry : std::filesystem::directory_iterator(folder, unreadable)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

}  // namespace

RecoveryCopy::RecoveryCopy(std::string folder) : folder_(std::move(folder)) {}

RecoveryCopy::~RecoveryCopy() {
    if (writer_.joinable()) {
        {
            const std::lock_guard guard(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        writer_.join();
    }
    if (lock_ >= 0) {
        ::unlink(copyPath(run_).c_str());
        ::unlink(lockPath(run_).c_str());
        ::close(lock_);
    }
}

bool RecoveryCopy::claim() {
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    ::chmod(folder_.c_str(), 0700);  // the copies hold the user's reports
    run_ = folder_ + "/" + runName();
    lock_ = createLockedFile(folder_, lockPath(run_));
    if (lock_ < 0) return false;
    writer_ = std::thread(&RecoveryCopy::writeInBackground, this);
    return true;
}

void RecoveryCopy::keep(std::string encodedState, const TextDoc& report) {
    if (!claimed_) {
        claimed_ = true;
        claim();  // where no copy can be kept, the run goes on without one
    }
    if (lock_ < 0) return;
    const std::string& text = report.text();
    const std::lock_guard guard(mutex_);
    const TextChanges changes = report.changesSince(handed_);
    const bool appendedOnly =
        !changes.replaced && std::all_of(changes.edits.begin(), changes.edits.end(),
                                         [](const TextEdit& edit) { return edit.isAppend(); });
    // Rooms corrected or removed in place change bytes before the end: the whole report then.
    if (!appendedOnly) {
        work_.wholeReport = true;
        work_.report = text;
    } else if (!changes.none()) {
        work_.report.append(text, changes.edits.front().begin);
    }
    handed_ = report.mark();
    work_.state = std::move(encodedState);
    work_.write = true;
    changed_.notify_all();
}

void RecoveryCopy::discard() {
    if (lock_ < 0) return;
    const std::lock_guard guard(mutex_);
    work_ = Work{};
    work_.discard = true;
    handed_ = {};
    changed_.notify_all();
}

void RecoveryCopy::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_ && !work_.write && !work_.discard; });
}

void RecoveryCopy::writeInBackground() {
    // At the lowest priority: after each room the whole report may be written again (30 MB for
    // 50,000 rooms), and the windows must never wait for that.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
    std::string report;  // the writer's own copy of the report
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || work_.discard || work_.write; });
        if (stop_) return;
        Work work = std::move(work_);
        work_ = Work{};
        busy_ = true;
        lock.unlock();
        if (work.discard) {
            std::string().swap(report);
            ::unlink(copyPath(run_).c_str());
        }
        if (work.write) {
            if (work.wholeReport) {
                report = std::move(work.report);
            } else {
                report += work.report;
            }
            try {
                writePrivateFile(copyPath(run_), recoveryFile(work.state, report));
            } catch (const Error&) {
                // A full disk: the copy stays as it was and the next change tries again.
            }
        }
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

LeftCopy::LeftCopy(std::string run, int lock, std::int64_t writtenNs)
    : run_(std::move(run)), lock_(lock), writtenNs_(writtenNs) {}

LeftCopy::LeftCopy(LeftCopy&& other) noexcept
    : run_(std::move(other.run_)), lock_(other.lock_), writtenNs_(other.writtenNs_) {
    other.lock_ = -1;
}

LeftCopy& LeftCopy::operator=(LeftCopy&& other) noexcept {
    std::swap(run_, other.run_);
    std::swap(lock_, other.lock_);
    std::swap(writtenNs_, other.writtenNs_);
    return *this;
}

LeftCopy::~LeftCopy() {
    if (lock_ >= 0) ::close(lock_);
}

std::string LeftCopy::bytes() const {
    return readReportFile(copyPath(run_));
}

std::string LeftCopy::keepAsDamaged() {
    std::string kept = copyPath(run_) + ".damaged";
    ::rename(copyPath(run_).c_str(), kept.c_str());
    ::unlink(lockPath(run_).c_str());
    ::close(lock_);
    lock_ = -1;
    return kept;
}

void LeftCopy::discard() {
    ::unlink(copyPath(run_).c_str());
    ::unlink(lockPath(run_).c_str());
    ::close(lock_);
    lock_ = -1;
}

std::vector<LeftCopy> claimLeftCopies(const std::string& folder) {
    removeLeftTemporaryFiles(folder);
    std::vector<LeftCopy> copies;
    for (const std::string& name : namesIn(folder)) {
        const bool copy = name.ends_with(kCopySuffix);
        if (!copy && !name.ends_with(kLockSuffix)) continue;
        const std::string run =
            folder + "/" + name.substr(0, name.size() - (copy ? kCopySuffix : kLockSuffix).size());
        struct stat written;
        const bool hasCopy = ::stat(copyPath(run).c_str(), &written) == 0;
        if (!copy && hasCopy) continue;  // met as a copy
        const int lock = lockEndedRun(folder, run);
        if (lock < 0) continue;
        if (!hasCopy) {
            // A run that ended with nothing unsaved: its lock is no longer needed.
            ::unlink(lockPath(run).c_str());
            ::close(lock);
            continue;
        }
        const std::int64_t ns = static_cast<std::int64_t>(written.st_mtim.tv_sec) * 1'000'000'000 +
                                written.st_mtim.tv_nsec;
        copies.emplace_back(run, lock, ns);
    }
    std::sort(copies.begin(), copies.end(),
              [](const LeftCopy& a, const LeftCopy& b) { return a.writtenNs() > b.writtenNs(); });
    return copies;
}

}  // namespace hestrel
