#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "report/platform.h"

namespace hestrel {

// What a report file held when the program read or wrote it, so that a later save can tell
// whether someone else (another copy, an editor) has written it since.
struct FileIdentity {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // modification time, nanoseconds since 1970
    std::uint64_t hash = 0;       // of its bytes, by contentHash
    bool operator==(const FileIdentity&) const = default;
};

// A 64-bit hash of the bytes, the same in every run and on every machine.
std::uint64_t contentHash(std::string_view bytes);

// A report file's bytes, whole and unchanged, and what the file was as it was read. Throws
// ErrorKind::CannotOpen with the reason.
std::string readReportFile(const std::string& path, FileIdentity* identity = nullptr);

// A report named on the command line, read whole with its line breaks made CR LF. Refused, with
// an Error in the user's words, before it is read when it is no regular file or over 1 GiB
// ("不是计算书: PATH (reason)"), when it cannot be read ("无法打开文件 PATH: reason"), and when
// its project header does not read (the reason names the line, or the encoding of a UTF-8
// copy). A file whose first kNamedReportBeginning bytes already show it is no report (by
// beginningProblem) is refused before the rest is read.
std::string readNamedReport(const std::string& path);
inline constexpr std::uint64_t kLargestNamedReport = std::uint64_t{1} << 30;
inline constexpr size_t kNamedReportBeginning = 64 * 1024;

// Replaces the file at `path` by exactly `bytes`, never damaging what was there: the bytes go to
// a temporary file in the same folder, which is flushed to disk and then renamed over the
// target. A symbolic link is followed (its target is replaced, the link stays); the new file
// keeps the old one's permission bits. A target that may not be written, a missing folder or a
// path through a file throws ErrorKind::CannotCreate and a failed write ErrorKind::WriteFailed,
// each with the user's path and the reason; either way the old file stays as it was and no
// temporary file is left. `identity`
// receives what the new file is.
void writeReportFile(const std::string& path, std::string_view bytes,
                     FileIdentity* identity = nullptr);

// The same safe replacement for a file only its owner may read (a recovery copy, which holds
// a report): the new file has mode 0600 whatever was there.
void writePrivateFile(const std::string& path, std::string_view bytes);

// The safe replacement in two steps, for a command that must put its file in place only once
// everything else it does has worked: the constructor writes the whole file beside the target
// (and throws as writeReportFile does, leaving nothing); commit() renames it over the target.
// Destroyed uncommitted, the written file is removed and the target stays as it was.
class PendingFile {
public:
    // Writes the file's bytes piece by piece (a PDF) into the open temporary file, or has a
    // library write it by its name (a workbook).
    using Writer = std::function<platform::Status(platform::HeldFile&)>;
    enum class Permissions { AsTheOldFile, Private };

    PendingFile(const std::string& path, std::string_view bytes);
    PendingFile(const std::string& path, const Writer& write,
                Permissions permissions = Permissions::AsTheOldFile);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Puts the written file in the target's place. Throws ErrorKind::CannotCreate and
    // removes the written file when it cannot.
    void commit();
    // The same, handing the file over still open at its end, for what is appended to it later
    // (a recovery copy's steps).
    platform::HeldFile commitAndHold();
    // What the written file is on disk.
    const platform::FileStatus& written() const { return written_; }

private:
    // Makes the temporary file beside the target, as the old file's permission bits allow.
    int open(std::optional<mode_t> mode);
    void place();

    std::string path_;    // as the user named it
    std::string target_;  // the file it leads to
    platform::HeldFile temporary_;
    platform::FileStatus written_;
    bool committed_ = false;
};

// The same safe replacement for a file that is written piece by piece (a PDF): a write that
// fails throws ErrorKind::WriteFailed with its reason.
void replaceFile(const std::string& path, const PendingFile::Writer& write);

// The same safe replacement for a file that a library writes by name itself (libxlsxwriter):
// `write` gets the temporary file's path, beside the target under a name of ASCII characters
// that the program chose, and the folder where the library may keep its own temporary files
// (the target's), both as a library's fopen takes them; while it runs, what the library prints
// to standard error is kept off the terminal. `check` then reads back what was written and says
// why it is not whole, if it is not (ErrorKind::WriteFailed with that reason, or with the
// system's reason where a write of the library failed for one); only a file that reads back
// whole is flushed and put in place.
struct LibraryWrite {
    std::function<void(const std::string& file, const std::string& folder)> write;
    std::function<Result<void>(std::string_view written)> check;
};
void replaceFile(const std::string& path, const LibraryWrite& library);

// Removes the temporary files that runs killed while saving left in `folder`; those being
// written by running copies stay. Every save does this in the folder it writes to.
void removeLeftTemporaryFiles(const std::string& folder);

// Whether two paths name one file: the same path, or the same file once links are followed.
bool sameFile(const std::string& first, const std::string& second);
// A file written from a report must never take the report's place: throws
// ErrorKind::OutputIsInput when `output` names `input`.
void refuseOutputOverInput(const std::string& input, const std::string& output);

// Whether the file at `path` holds something else than `known` describes. A file that is gone
// has not changed (a save simply writes it again), nor has one touched or written again with
// the same bytes.
bool changedOnDisk(const std::string& path, const FileIdentity& known);

}  // namespace hestrel
