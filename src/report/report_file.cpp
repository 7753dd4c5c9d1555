#include "report_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/error.h"
#include "core/gbk.h"
#include "core/text_doc.h"
#include "report/report_header.h"
#include "report/report_rooms.h"

namespace hestrel {
namespace {

// Atomic, as the recovery copy is written on a thread of its own.
std::atomic<file_faults::WriteCall> writeCall = ::write;

std::string systemReasonNow() {
    return systemReason(errno);
}
Error cannotOpen(const std::string& path) {
    return Error(ErrorKind::CannotOpen, path, systemReasonNow());
}
Error cannotCreate(const std::string& path) {
    return Error(ErrorKind::CannotCreate, path, systemReasonNow());
}
Error writeFailed(const std::string& path) {
    return Error(ErrorKind::WriteFailed, path, systemReasonNow());
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that an error of the last flush is seen.
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string folderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

// The file that a chain of symbolic links leads to; the path itself when it is no link.
std::string followLinks(const std::string& path) {
    std::filesystem::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code failed;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, failed))) {
            return current.string();
        }
        const std::filesystem::path link = std::filesystem::read_symlink(current, failed);
        if (failed) return current.string();
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    throw cannotCreate(path);
}

// A file the user marked read-only stays untouched, also for an administrator.
bool mayReplace(const std::string& target, const struct stat& info) {
    return (info.st_mode & 0222) != 0 && ::access(target.c_str(), W_OK) == 0;
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = writeCall.load()(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The temporary files being written, for a signal handler to remove: a slot is claimed, its
// path's pattern written, and only then marked ready, so the handler, which takes no lock,
// reads whole paths only. The file's name is then made in the slot itself, so that from the
// moment the file exists a signal finds it; before, the handler removes a name no file has.
enum SlotState : int { kFree, kClaimed, kReady };
struct TemporarySlot {
    std::atomic<int> state{kFree};
    char path[4096];
};
TemporarySlot temporarySlots[8];

TemporarySlot* holdTemporaryPath(const std::string& path) {
    if (path.size() >= sizeof(TemporarySlot::path)) return nullptr;
    for (TemporarySlot& slot : temporarySlots) {
        int expected = kFree;
        if (!slot.state.compare_exchange_strong(expected, kClaimed)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(kReady, std::memory_order_release);
        return &slot;
    }
    return nullptr;
}

void letGoTemporaryPath(TemporarySlot* slot) {
    if (slot) slot->state.store(kFree, std::memory_order_release);
}

extern "C" void removeTemporaryFilesAndEnd(int signal) {
    for (TemporarySlot& slot : temporarySlots) {
        if (slot.state.load(std::memory_order_acquire) == kReady) ::unlink(slot.path);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

constexpr std::string_view kTemporaryPrefix = ".hestrel-save-";

}  // namespace

// The temporary file until it is renamed over the target; removed if the save fails. It is
// locked while it is written, so that a later run can tell one left by a killed run from one
// that a running copy is writing.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& folder)
        : path_(folder + "/" + std::string(kTemporaryPrefix) + "XXXXXX"),
          slot_(holdTemporaryPath(path_)),
          fd_(::mkostemp(slot_ ? slot_->path : path_.data(), O_CLOEXEC)),
          created_(fd_.get() >= 0) {
        if (slot_) path_ = slot_->path;
        if (!created_) {
            letGoTemporaryPath(slot_);
            slot_ = nullptr;
            return;
        }
        ::flock(fd_.get(), LOCK_EX | LOCK_NB);
    }
    ~TemporaryFile() {
        if (created_ && !renamed_) ::unlink(path_.c_str());
        letGoTemporaryPath(slot_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return created_; }
    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }
    bool close() { return fd_.close(); }
    bool renameTo(const std::string& target) {
        renamed_ = ::rename(path_.c_str(), target.c_str()) == 0;
        if (renamed_) {
            letGoTemporaryPath(slot_);  // a signal now has nothing to remove
            slot_ = nullptr;
        }
        return renamed_;
    }

private:
    std::string path_;
    TemporarySlot* slot_;
    FileDescriptor fd_;
    bool created_;
    bool renamed_ = false;
};

namespace {

void flushFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // the rename itself reaches the disk; nothing to report if it cannot
    ::close(fd);
}

std::int64_t modifiedNs(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

FileIdentity identityOf(const struct stat& info, std::string_view bytes) {
    return {bytes.size(), modifiedNs(info), contentHash(bytes)};
}

}  // namespace

std::uint64_t contentHash(std::string_view bytes) {
    // Eight bytes a step, each step a bijection of the running value, so that any one changed
    // word changes the result; the rotation carries high bits down to the low ones.
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = bytes.size() * kOdd;
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = std::rotl(hash ^ word, 29) * kOdd;
    }
    for (; at < bytes.size(); ++at) {
        hash = std::rotl(hash ^ static_cast<unsigned char>(bytes[at]), 29) * kOdd;
    }
    return hash ^ (hash >> 31);
}

namespace {

// Reads what the file gives at most `room` bytes into `into`: 0 at its end.
size_t readSome(int fd, char* into, size_t room, const std::function<Error()>& failed) {
    for (;;) {
        const ssize_t got = ::read(fd, into, room);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) throw failed();
    }
}

// Reads an open regular file to its end, after the `bytes` already read from its start.
std::string readAll(int fd, const struct stat& info, const std::function<Error()>& failed,
                    std::string bytes = {}) {
    // Room to grow: a report opened is mostly continued, and the rooms appended then go into
    // this buffer instead of a copy of the whole report. Until used, the room is only address
    // space.
    const auto size = static_cast<size_t>(info.st_size);
    size_t filled = bytes.size();
    bytes.reserve(size + size / 4 + 4096);
    bytes.resize(std::max(size, filled) + 1);
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        const size_t got = readSome(fd, bytes.data() + filled, bytes.size() - filled, failed);
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

// The first `length` bytes of an open file, fewer when it is shorter.
std::string readBeginning(int fd, size_t length, const std::function<Error()>& failed) {
    std::string bytes(length, '\0');
    size_t filled = 0;
    while (filled < length) {
        const size_t got = readSome(fd, bytes.data() + filled, length - filled, failed);
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace

std::string readReportFile(const std::string& path, FileIdentity* identity) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info;
    // A device or a pipe never ends or never answers: only regular files are reports.
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) throw cannotOpen(path);
    if (!S_ISREG(info.st_mode)) {
        throw Error(ErrorKind::CannotOpen, path,
                    S_ISDIR(info.st_mode) ? systemReason(EISDIR) : "不是普通文件");
    }
    std::string bytes = readAll(file.get(), info, [&] { return cannotOpen(path); });
    if (identity) *identity = identityOf(info, bytes);
    return bytes;
}

std::string systemReason(int error) {
    switch (error) {
        case ENOENT:
            return "没有那个文件或目录";
        case EACCES:
        case EPERM:
            return "权限不够";
        case EISDIR:
            return "是一个目录";
        case ENOTDIR:
            return "路径中有一项不是目录";
        case ELOOP:
            return "符号链接的层数过多";
        case ENAMETOOLONG:
            return "文件名过长";
        case ENOSPC:
            return "设备上没有空间";
        case EDQUOT:
            return "超出磁盘限额";
        case EROFS:
            return "只读文件系统";
        case EIO:
            return "输入/输出错误";
        case EPIPE:
            return "管道已断开";
        case EFBIG:
            return "文件过大";
        case EBADF:
            return "文件描述符无效";
        case EINVAL:
            return "参数无效";
        case EMFILE:
        case ENFILE:
            return "打开的文件过多";
        case ENOMEM:
            return "内存不足";
        case EBUSY:
        case ETXTBSY:
            return "文件正被使用";
        case EXDEV:
            return "不能跨文件系统移动";
        case EAGAIN:
            return "资源暂时不可用";
        case EINTR:
            return "被信号中断";
        default:
            return "系统错误 " + std::to_string(error);
    }
}

std::string readNamedReport(const std::string& path) {
    auto notAReport = [&](const std::string& reason) {
        return Error(ErrorKind::NotAReport, path, reason);
    };
    auto cannotRead = [&](int error) {
        return Error(ErrorKind::CannotOpen, path, systemReason(error));
    };
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) throw cannotRead(errno);
    struct stat info;
    if (::fstat(file.get(), &info) != 0) throw cannotRead(errno);
    if (S_ISDIR(info.st_mode)) throw cannotRead(EISDIR);
    if (!S_ISREG(info.st_mode)) throw notAReport("不是普通文件");
    if (static_cast<std::uint64_t>(info.st_size) > kLargestNamedReport) {
        throw notAReport("文件大于 1 GiB");
    }
    const auto failed = [&] { return cannotRead(errno); };
    // A binary or a large file of anything else shows what it is in its first bytes: it is
    // refused before the rest is read.
    std::string beginning = readBeginning(file.get(), kNamedReportBeginning, failed);
    if (std::optional<std::string> problem = beginningProblem(beginning)) {
        throw notAReport(*problem);
    }
    TextDoc report;
    report.load(readAll(file.get(), info, failed, std::move(beginning)));
    const std::string& text = report.text();
    if (std::optional<std::string> problem = headerProblem(text.substr(0, headerEnd(text)))) {
        if (gbk::looksLikeUtf8(text)) throw notAReport(std::string(kUtf8CopyReason));
        throw notAReport(*problem);
    }
    return text;
}

PendingFile::PendingFile(const std::string& path, std::string_view bytes)
    : PendingFile(path, [bytes](int fd) { return writeAll(fd, bytes); }) {}

PendingFile::PendingFile(const std::string& path, const std::function<bool(int fd)>& write,
                         std::optional<mode_t> mode)
    : path_(path), target_(followLinks(path)) {
    finish(write(open(mode)));
}

namespace {

// While it lives, what is printed to standard error goes nowhere: a library's own messages are
// English and name its source files, and the user is told what failed in the program's words.
class StandardErrorSilenced {
public:
    StandardErrorSilenced() : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
        FileDescriptor nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        if (saved_ >= 0 && nowhere.get() >= 0) ::dup2(nowhere.get(), STDERR_FILENO);
    }
    ~StandardErrorSilenced() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StandardErrorSilenced(const StandardErrorSilenced&) = delete;
    StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;

private:
    int saved_;
};

// Whether a failed call's reason is one of a write that did not reach the disk: a library that
// does not check its writes leaves it behind as the cause of what is missing.
bool writeFailure(int error) {
    return error == ENOSPC || error == EFBIG || error == EDQUOT || error == EIO;
}

}  // namespace

PendingFile::PendingFile(const std::string& path, const LibraryWrite& library)
    : path_(path), target_(followLinks(path)) {
    const int fd = open(std::nullopt);
    int libraryError = 0;
    {
        const StandardErrorSilenced quiet;
        errno = 0;
        library.write(temporary_->path(), folderOf(target_));
        libraryError = errno;
    }
    struct stat written;
    if (::fstat(fd, &written) != 0) throw writeFailed(path_);
    std::string bytes = readAll(fd, written, [&] { return writeFailed(path_); });
    if (std::optional<std::string> problem = library.check(bytes)) {
        throw Error(ErrorKind::WriteFailed, path_,
                    writeFailure(libraryError) ? systemReason(libraryError) : *problem);
    }
    finish(true);
}

int PendingFile::open(std::optional<mode_t> mode) {
    struct stat old;
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        throw cannotCreate(path_);
    }
    // A device or a pipe is no file to put a report or a PDF in place of: renaming over it
    // would take the device away.
    if (exists && !S_ISREG(old.st_mode)) {
        throw Error(ErrorKind::CannotCreate, path_, "不是普通文件");
    }
    if (exists && !mayReplace(target_, old)) {
        errno = EACCES;
        throw cannotCreate(path_);
    }

    const std::string folder = folderOf(target_);
    removeLeftTemporaryFiles(folder);
    temporary_ = std::make_unique<TemporaryFile>(folder);
    if (!temporary_->created()) throw cannotCreate(path_);
    const int fd = temporary_->fd();
    // Permission bits and owner as the old file had them; a folder that keeps no owner or
    // permission bits (a memory stick) refuses this, which changes nothing for the user.
    ::fchmod(fd, mode ? *mode : exists ? old.st_mode & 07777 : newFileMode());
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        [[maybe_unused]] int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    return fd;
}

void PendingFile::finish(bool written) {
    const int fd = temporary_->fd();
    if (!written || ::fsync(fd) != 0 || ::fstat(fd, &written_) != 0 || !temporary_->close()) {
        throw writeFailed(path_);
    }
}

PendingFile::~PendingFile() = default;

void PendingFile::commit() {
    if (!temporary_->renameTo(target_)) throw cannotCreate(path_);
    flushFolder(folderOf(target_));
}

namespace {

// Replaces the file at `path` by what `write` writes; returns what the new file is on disk.
struct stat replaceWith(const std::string& path, const std::function<bool(int fd)>& write,
                        std::optional<mode_t> mode = std::nullopt) {
    PendingFile file(path, write, mode);
    file.commit();
    return file.written();
}

}  // namespace

void writeReportFile(const std::string& path, std::string_view bytes, FileIdentity* identity) {
    PendingFile file(path, bytes);
    file.commit();
    if (identity) *identity = identityOf(file.written(), bytes);
}

void writePrivateFile(const std::string& path, std::string_view bytes) {
    replaceWith(
        path, [bytes](int fd) { return writeAll(fd, bytes); }, mode_t{0600});
}

void replaceFile(const std::string& path, const std::function<bool(int fd)>& write) {
    replaceWith(path, write);
}

void replaceFile(const std::string& path, const LibraryWrite& library) {
    PendingFile file(path, library);
    file.commit();
}

void removeTemporaryFilesOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        ::sigaction(signal, nullptr, &action);
        // Started by nohup or in the background of a script: that signal is not for this run.
        if (action.sa_handler == SIG_IGN) continue;
        action.sa_handler = removeTemporaryFilesAndEnd;
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(signal, &action, nullptr);
    }
    // The write that would pass the limit fails with EFBIG, and the save's own error path
    // removes the temporary file and says why.
    ::signal(SIGXFSZ, SIG_IGN);
}

void removeLeftTemporaryFiles(const std::string& folder) {
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kTemporaryPrefix)) continue;
        FileDescriptor file(::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        struct stat info;
        if (file.get() < 0 || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 ||
            ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;  // a running copy is writing it
        }
        // One made an instant ago may not be locked yet by the run that made it.
        const auto age =
            std::chrono::system_clock::now() -
            std::chrono::system_clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec));
        if (info.st_size == 0 && age < std::chrono::seconds(10)) continue;
        ::unlink(entry.path().c_str());
    }
}

bool sameFile(const std::string& first, const std::string& second) {
    if (first == second) return true;
    struct stat a;
    struct stat b;
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void refuseOutputOverInput(const std::string& input, const std::string& output) {
    if (sameFile(input, output)) throw Error(ErrorKind::OutputIsInput, output);
}

bool changedOnDisk(const std::string& path, const FileIdentity& known) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return errno != ENOENT;
    if (static_cast<std::uint64_t>(info.st_size) != known.size) return true;
    // The same size and time do not prove the same bytes: only the content tells.
    try {
        return contentHash(readReportFile(path)) != known.hash;
    } catch (const Error&) {
        return true;  // what cannot be read cannot be shown to be ours
    }
}

namespace file_faults {
void setWriteCall(WriteCall call) {
    writeCall = call ? call : ::write;
}
}  // namespace file_faults

}  // namespace hestrel
