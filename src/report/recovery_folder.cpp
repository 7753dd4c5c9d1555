#include "recovery_folder.h"

#include <algorithm>
#include <cstdio>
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

// Holds the run's lock file when its run has ended; nothing while the run goes on (or another
// run holds it to offer its copy). A run that ended before it made its lock leaves none: this
// run makes it, held, so that no other run offers the copy at the same time.
std::optional<platform::HeldFile> holdEndedRun(const std::string& run) {
    const std::string lock = lockPath(run);
    if (std::optional<platform::HeldFile> held = platform::holdLeftFile(lock)) return held;
    if (platform::statusOf(lock)) return std::nullopt;
    platform::Outcome<platform::HeldFile> made = platform::createHeldFileAt(lock);
    if (!made) return std::nullopt;
    return std::move(made.value());
}

std::string runName() {
    std::random_device random;
    char name[48];
    std::snprintf(name, sizeof name, "run-%ld-%08x%08x", platform::processId(), random(),
                  random());
    return name;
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
    if (lock_.isOpen()) {
        platform::removeFile(copyPath(run_));
        lock_.remove();
    }
}

bool RecoveryCopy::claim() {
    platform::createFolders(folder_, true);  // the copies hold the user's reports
    run_ = folder_ + "/" + runName();
    platform::Outcome<platform::HeldFile> lock = platform::createHeldFileAt(lockPath(run_));
    if (!lock) return false;
    lock_ = std::move(lock.value());
    writer_ = std::thread(&RecoveryCopy::writeInBackground, this);
    return true;
}

void RecoveryCopy::keep(std::string encodedState, const TextDoc& report) {
    if (!claimed_) {
        claimed_ = true;
        claim();  // where no copy can be kept, the run goes on without one
    }
    if (!lock_.isOpen()) return;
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
    if (!lock_.isOpen()) return;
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
    platform::lowerThisThreadsPriority();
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
            platform::removeFile(copyPath(run_));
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

LeftCopy::LeftCopy(std::string run, platform::HeldFile lock, std::int64_t writtenNs)
    : run_(std::move(run)), lock_(std::move(lock)), writtenNs_(writtenNs) {}

std::string LeftCopy::bytes() const {
    return readReportFile(copyPath(run_));
}

std::string LeftCopy::keepAsDamaged() {
    std::string kept = copyPath(run_) + ".damaged";
    platform::renameFile(copyPath(run_), kept);
    lock_.remove();
    return kept;
}

void LeftCopy::discard() {
    platform::removeFile(copyPath(run_));
    lock_.remove();
}

std::vector<LeftCopy> claimLeftCopies(const std::string& folder) {
    removeLeftTemporaryFiles(folder);
    std::vector<LeftCopy> copies;
    for (const std::string& name : platform::namesIn(folder)) {
        const bool copy = name.ends_with(kCopySuffix);
        if (!copy && !name.ends_with(kLockSuffix)) continue;
        const std::string run =
            folder + "/" + name.substr(0, name.size() - (copy ? kCopySuffix : kLockSuffix).size());
        const platform::Outcome<platform::FileStatus> written = platform::statusOf(copyPath(run));
        if (!copy && written) continue;  // met as a copy
        std::optional<platform::HeldFile> lock = holdEndedRun(run);
        if (!lock) continue;
        if (!written) {
            // A run that ended with nothing unsaved: its lock is no longer needed.
            lock->remove();
            continue;
        }
        copies.emplace_back(run, std::move(*lock), written->modifiedNs);
    }
    std::sort(copies.begin(), copies.end(),
              [](const LeftCopy& a, const LeftCopy& b) { return a.writtenNs() > b.writtenNs(); });
    return copies;
}

}  // namespace hestrel
