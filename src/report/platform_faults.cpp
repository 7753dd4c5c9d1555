#include "platform_faults.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform.h"

namespace hestrel::platform::file_faults {
namespace {

// A full disk stood in for by a test: the bytes still free, or none when the disk is real.
// Atomic, as the recovery copy is written on a thread of its own.
constexpr std::int64_t kRealDisk = -1;
std::atomic<std::int64_t> spaceLeft{kRealDisk};

// A killed run stood in for by a test: the steps it still takes, or none when it runs on.
constexpr std::int64_t kRunsOn = -1;
std::atomic<std::int64_t> stepsLeft{kRunsOn};

// Takes `count` from a budget a test set, never below zero: another thread's write counted
// after the test set the budget must not carry it below zero, where it would read as no budget
// or as a huge one.
void take(std::atomic<std::int64_t>& budget, std::int64_t unset, size_t count) {
    std::int64_t left = budget.load();
    while (left != unset &&
           !budget.compare_exchange_weak(
               left, std::max<std::int64_t>(0, left - static_cast<std::int64_t>(count)))) {
    }
}

// How many of `count` steps the run takes before it ends as the test set; ends it here when it
// has none left.
size_t stepsAllowed(size_t count) {
    const std::int64_t left = stepsLeft.load();
    if (left == kRunsOn) return count;
    if (left == 0) std::_Exit(kEndedStatus);
    return static_cast<size_t>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(left)));
}

void stepsTaken(size_t count) {
    take(stepsLeft, kRunsOn, count);
}

}  // namespace

size_t writable(size_t count) {
    count = stepsAllowed(count);
    const std::int64_t left = spaceLeft.load();
    if (left == kRealDisk) return count;
    return static_cast<size_t>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(left)));
}

void written(size_t count) {
    take(spaceLeft, kRealDisk, count);
    stepsTaken(count);
}

void step() {
    stepsTaken(stepsAllowed(1));
}

void setSpaceLeft(std::optional<std::uint64_t> bytes) {
    spaceLeft = bytes ? static_cast<std::int64_t>(*bytes) : kRealDisk;
}

void endRunAfter(std::optional<std::uint64_t> steps) {
    stepsLeft = steps ? static_cast<std::int64_t>(*steps) : kRunsOn;
}

}  // namespace hestrel::platform::file_faults
