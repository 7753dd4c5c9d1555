#include "recovery_folder.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "core/error.h"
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

std::uint64_t RecoveryCopy::journalLimit(std::uint64_t reportSize) {
    // A short report is not written whole again for every few rooms.
    constexpr std::uint64_t kLeast = std::uint64_t{1} << 20;
    return std::max(reportSize, kLeast);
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
    if (changes.replaced) {
        work_.wholeReport = true;
        work_.report = text;
        work_.edits.clear();
    } else if (!changes.none()) {
        // A room closed is its bytes at the end; a room corrected, its block's.
        const TextEdit edit = changes.combined(text);
        work_.edits.push_back({edit.begin, edit.removed, text.substr(edit.begin, edit.inserted)});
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
    // At the lowest priority: now and then the whole report is written again (30 MB for 50,000
    // rooms), and the windows must never wait for that.
    platform::lowerThisThreadsPriority();
    Writer writer;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || work_.discard || work_.write; });
        if (stop_) return;
        Work work = std::move(work_);
        work_ = Work{};
        busy_ = true;
        lock.unlock();
        if (work.discard) {
            if (writer.file.isOpen()) {
                writer.file.remove();
            } else {
                platform::removeFile(copyPath(run_));
            }
            writer = Writer{};
        }
        if (work.write) write(writer, work);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

void RecoveryCopy::write(Writer& writer, Work& work) {
    if (work.wholeReport) {
        writer.report = std::move(work.report);
        writer.wholeNeeded = true;
    }
    for (const ReportEdit& edit : work.edits) {
        writer.report.replace(edit.begin, edit.removed, edit.inserted);
    }
    if (!writer.wholeNeeded) {
        const std::string step = journalStep(work.state, work.edits);
        if (writer.journal + step.size() <= journalLimit(writer.report.size())) {
            platform::Status appended = writer.file.write(step);
            if (appended) appended = writer.file.flush();
            if (appended) {
                writer.journal += step.size();
            } else {
                // A full disk: a step cut short at the end reads as never written, and no step
                // follows it; the copy is written whole at the next keep.
                writer.wholeNeeded = true;
            }
            return;
        }
    }
    writeWhole(writer, work.state);
}

void RecoveryCopy::writeWhole(Writer& writer, const std::string& state) {
    const WholeCopy copy = wholeCopy(state, writer.report);
    auto pieces = [&](platform::HeldFile& file) {
        platform::Status wrote = file.write(copy.beginning);
        if (wrote) wrote = file.write(copy.report);
        if (wrote) wrote = file.write(copy.end);
        return wrote;
    };
    try {
        PendingFile written(copyPath(run_), pieces, PendingFile::Permissions::Private);
        // The copy in use is let go first: a system that keeps an open file from being
        // replaced (Windows) then lets the new one take its place.
        writer.file = platform::HeldFile();
        writer.file = written.commitAndHold();
        writer.journal = 0;
        writer.wholeNeeded = false;
    } catch (const Error& failure) {
        // A full disk or a folder taken away: the copy stays as it was and the next keep tries
        // again.
        if (failure.kind() != ErrorKind::CannotCreate && failure.kind() != ErrorKind::WriteFailed) {
            throw;
        }
        writer.wholeNeeded = true;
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
