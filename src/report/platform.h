#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the report files, the recovery copies and the command line need of the operating
// system, the same for every platform: platform_posix.cpp and platform_windows.cpp implement
// it, and nothing else in the program calls the system's file functions. Paths are UTF-8 on
// every platform (UTF-16 at the Windows boundary). No function here throws: each says why the
// system refused, and the caller makes its error of that.
namespace hestrel::platform {

// Why the system refused, as far as a caller decides anything by it.
enum class Cause {
    NotFound,        // no such file, or a folder on its path is missing
    AccessDenied,    // permissions, a read-only file
    IsFolder,        // a folder where a file was meant
    NotRegularFile,  // a device, a pipe
    NoSpace,         // the disk or the user's quota is full
    InUse,           // another program holds the file open (Windows)
    Closed,          // a pipe or stream whose reader has gone
    Other,
};

struct SystemError {
    Cause cause = Cause::Other;
    std::string reason;  // in the user's words: "设备上没有空间"
};

// A value or the system's refusal.
template <typename T>
class Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(SystemError error) : error_(std::move(error)) {}
    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const SystemError& error() const { return error_; }

private:
    std::optional<T> value_;
    SystemError error_;
};
struct Done {};
using Status = Outcome<Done>;

// Which file a path leads to: two paths with the same identity name one file.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId&) const = default;
};

struct FileStatus {
    enum class Type { Regular, Folder, Other } type = Type::Other;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // since 1970
    FileId id;
    bool readOnly = false;  // marked so by its owner: kept as it is, also for an administrator
    unsigned mode = 0;      // the permission bits where the system has them
    unsigned owner = 0;
    unsigned group = 0;
};

// An open file; closed with the object.
class File {
public:
    File() = default;
    explicit File(std::intptr_t handle) : handle_(handle) {}
    File(File&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}
    File& operator=(File&& other) noexcept;
    ~File();

    bool isOpen() const { return handle_ != kNone; }
    std::intptr_t native() const { return handle_; }
    // Reads at most `room` bytes: 0 at the end.
    Outcome<size_t> read(char* into, size_t room);
    // Writes every byte, or says why not.
    Status write(std::string_view bytes);
    // Puts what was written on the disk itself.
    Status flush();
    Outcome<FileStatus> status() const;
    // Closes now, so that a failure of the last write is seen.
    Status close();

protected:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

// Opens a file for reading; a pipe or a device never blocks the opening.
Outcome<File> openForReading(const std::string& path);
// What the file at `path` is, links followed.
Outcome<FileStatus> statusOf(const std::string& path);
// The file a chain of symbolic links leads to; the path itself when it is no link.
std::string followLinks(const std::string& path);
// Whether this user may replace the file: not marked read-only and writable to them (on a
// file system mounted read-only, that is the reason).
Status mayReplace(const std::string& path, const FileStatus& status);

// A file that this run holds: while it is open, no other run can hold it, and the system lets
// go of it when the run ends in any way. That tells a file a running copy is writing from one
// a killed run left behind.
class HeldFile : public File {
public:
    HeldFile() = default;
    HeldFile(std::intptr_t handle, std::string path) : File(handle), path_(std::move(path)) {}
    HeldFile(HeldFile&& other) noexcept
        : File(std::move(other)),
          path_(std::move(other.path_)),
          interruptSlot_(std::exchange(other.interruptSlot_, -1)) {}
    HeldFile& operator=(HeldFile&& other) noexcept {
        if (this != &other) {
            forgetOnInterrupt();
            File::operator=(std::move(other));
            path_ = std::move(other.path_);
            interruptSlot_ = std::exchange(other.interruptSlot_, -1);
        }
        return *this;
    }
    ~HeldFile();

    const std::string& path() const { return path_; }
    // The new file takes the old one's permission bits and owner where it can; a folder that
    // keeps none (a memory stick) changes nothing for the user.
    void takePermissionsOf(const FileStatus& old);
    // A new file's permission bits by the user's umask.
    void takeNewFilePermissions();
    void makePrivate();  // only its owner may read it
    // Puts the file in place of `target` in one step, replacing what was there; the file stays
    // held until closed.
    Status renameOver(const std::string& target);
    // Removes the file and lets go of it.
    void remove();
    // Removed if the run is interrupted (Ctrl+C, a terminal closed, the system shutting down)
    // while it is being written; forgotten by renameOver and remove.
    void removeIfInterrupted();

private:
    friend Outcome<HeldFile> createHeldFileAt(const std::string& path);
    void forgetOnInterrupt();
    std::string path_;
    int interruptSlot_ = -1;
};

// A new file named `prefix` and some random letters in `folder`, held from the moment it
// exists, so that another run never takes it for one left behind.
Outcome<HeldFile> createHeldFile(const std::string& folder, std::string_view prefix);
// A new file at exactly `path`, held from the moment it exists; refused when a file is there.
Outcome<HeldFile> createHeldFileAt(const std::string& path);
// The file at `path` held by this run now, when no running copy holds it; nothing when one
// does, or when the file is gone or no regular file.
std::optional<HeldFile> holdLeftFile(const std::string& path);

// From now on an interruption removes the files marked removeIfInterrupted before it ends the
// run as it would have; a signal the run was started ignoring stays ignored. A file that grows
// over the size limit (ulimit -f) and a pipe whose reader has gone fail as write errors instead
// of ending the run.
void removeFilesOnInterrupt();

// Small operations, each as the system does it.
Status removeFile(const std::string& path);
Status renameFile(const std::string& from, const std::string& to);
// The folder and those above it; only its owner may enter it when `private_`.
void createFolders(const std::string& path, bool private_);
// The names in a folder; none when it cannot be read.
std::vector<std::string> namesIn(const std::string& folder);
// Whether two paths name one file.
bool sameFile(const std::string& first, const std::string& second);
// What the path names on the disk, for a folder or a file name as the program keeps it.
std::filesystem::path toNative(const std::string& path);
std::string fromNative(const std::filesystem::path& path);
// The path as a C library that opens files by a narrow name (fopen) takes it: on Windows the
// short or the system code page's form of a path with other characters.
std::string pathForLibraries(const std::string& path);
// The folder a path's file lies in ("." for a bare name).
std::string folderOf(const std::string& path);
// Where a program keeps the user's state between runs (the recovery copies): XDG_STATE_HOME
// where it is set to a full path, else ~/.local/state, or the user's local application data
// on Windows.
std::string stateFolder();
// This run's process number.
long processId();
// The calling thread gives way to every other of the program (a writer in the background).
void lowerThisThreadsPriority();

// The reason of a C library failure (errno) in the user's words.
std::string errnoReason(int error);
// Whether an errno is one of a write that did not reach the disk: a library that does not check
// its writes leaves it behind as the cause of what is missing.
bool isWriteFailure(int error);

// While it lives, what is printed to standard error goes nowhere: a library's own messages are
// English and name its source files, and the user is told what failed in the program's words.
class StandardErrorSilenced {
public:
    StandardErrorSilenced();
    ~StandardErrorSilenced();
    StandardErrorSilenced(const StandardErrorSilenced&) = delete;
    StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;

private:
    int saved_;
};
// Whether an errno says the stream's reader has gone or the stream was never open.
bool streamClosed(int error);
// Why a write to a standard stream failed, from its errno: Windows' C library gives EINVAL where
// the reader of a pipe has gone.
std::string streamWriteReason(int error);

// The command line: standard streams that the run was started with closed are held open on
// nothing, so that a file the run opens never takes their number; standard output and error
// write their bytes as they are (no line-end translation), and a console shows them as UTF-8.
void prepareStandardStreams();
// The run's arguments in UTF-8, whatever the system's code page.
std::vector<std::string> commandLineArguments(int argc, char* argv[]);

// A C stream that one thread at a time writes (a sheet's rows in the background): the lock the C
// library takes around every call, millions of them for a long sheet, is left out.
void writtenByOneThread(std::FILE* stream);

// A heap tuned for one large allocation made and freed often (a report's printed pages): kept
// for reuse instead of returned to the system each time.
void keepLargeAllocations();

namespace file_faults {
// Lets a test stand in for a full disk: after `bytes` more bytes every write fails with
// NoSpace's cause; nothing restores the real disk.
void setSpaceLeft(std::optional<std::uint64_t> bytes);
// Lets a test stand in for a run killed while it writes: after `steps` more steps the run ends
// at once with kEndedStatus, as a killed run ends (nothing flushed, nothing removed), leaving on
// the disk what the steps before it did. Each byte written is a step, and so is each making of
// a file, flush, rename and removal; a write goes as far as the steps left let it. Nothing
// ends the run.
void endRunAfter(std::optional<std::uint64_t> steps);
inline constexpr int kEndedStatus = 86;
}  // namespace file_faults

}  // namespace hestrel::platform
