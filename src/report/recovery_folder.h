#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/text_doc.h"
#include "report/platform.h"
#include "report/recovery_record.h"

namespace hestrel {

// The recovery copies of one user live in one folder. Each running copy of the program keeps
// its own file there, "<run>.recovery", and holds a lock on "<run>.lock" for as long as it
// runs; the system lets go of the lock when the run ends in any way, so a copy whose lock
// nobody holds was left by a run that was killed, crashed or lost its power.

// This run's recovery copy. Nothing touches the disk until the first copy is kept; the copy is
// then written in the background, always the latest state, so that a room operation never
// waits for the disk, even with a report of many thousand rooms. A whole copy is written
// beside the file and put in its place; after it, each keep appends a step with the report's
// edits since the last one and the state, flushed to the disk, and the copy is written whole
// again once the steps outweigh it. A step or a whole copy that fails (a full disk) leaves the
// file as it was, and the next keep writes it whole.
class RecoveryCopy {
public:
    explicit RecoveryCopy(std::string folder);
    // A normal end: the copy and the lock go.
    ~RecoveryCopy();
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    // Keeps the encoded state with the report as it is now. Only the report's edits since the
    // last call are handed over, unless the whole report was replaced.
    void keep(std::string encodedState, const TextDoc& report);
    // Nothing is left unsaved: the copy goes (the lock stays while the run goes on).
    void discard();
    // Waits until the file on disk is what was last kept or discarded.
    void wait();

    // The steps that may follow a whole copy of a report of `reportSize` bytes before it is
    // written whole again, in bytes: as many as the copy has, so that a room costs about
    // twice its bytes over time whatever the report's length, and a recovery replays little.
    static std::uint64_t journalLimit(std::uint64_t reportSize);

private:
    // Work handed to the writer: the report's edits (or all of it) and the newest state.
    struct Work {
        bool discard = false;
        bool write = false;
        bool wholeReport = false;  // `report` holds it all; `edits` follow it
        std::string report;
        std::vector<ReportEdit> edits;
        std::string state;
    };
    // What the writer keeps between works, on its own thread.
    struct Writer {
        std::string report;         // as the copy on disk has it
        platform::HeldFile file;    // the copy, open at its end for the next step
        std::uint64_t journal = 0;  // bytes of steps since the whole copy
        bool wholeNeeded = true;
    };

    bool claim();
    void writeInBackground();
    void write(Writer& writer, Work& work);
    void writeWhole(Writer& writer, const std::string& state);

    std::string folder_;
    std::string run_;  // "<folder>/<run name>", without ".recovery" or ".lock"
    platform::HeldFile lock_;
    bool claimed_ = false;
    // Where the report was when the writer's copy of it was last handed over.
    TextDoc::Mark handed_;

    std::mutex mutex_;
    std::condition_variable changed_;
    Work work_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread writer_;
};

// A copy left by a run that ended abnormally, locked by this run while the user decides.
class LeftCopy {
public:
    LeftCopy(std::string run, platform::HeldFile lock, std::int64_t writtenNs);
    // Destroyed, it lets go of the copy: a later run offers it again.

    // When it was last written, nanoseconds since 1970.
    std::int64_t writtenNs() const { return writtenNs_; }
    // Its bytes. Throws ErrorKind::CannotOpen when they cannot be read.
    std::string bytes() const;
    // Removes it for good, restored or refused.
    void discard();
    // A copy that cannot be restored is never thrown away: it is renamed with ".damaged", out of
    // the way of later starts, and this gives its new path.
    std::string keepAsDamaged();

private:
    std::string run_;
    platform::HeldFile lock_;
    std::int64_t writtenNs_;
};

// The copies in `folder` whose runs have ended, newest first, each locked so that no other
// run offers it at the same time. Locks that no copy needs any more are tidied away.
std::vector<LeftCopy> claimLeftCopies(const std::string& folder);

}  // namespace hestrel
