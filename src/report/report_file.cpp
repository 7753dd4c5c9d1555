#include "report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "error.h"

namespace hestrel {
namespace {

// Atomic, as the recovery copy is written on a thread of its own.
std::atomic<file_faults::WriteCall> writeCall = ::write;

Error cannotOpen(const std::string& path) {
    return Error("Cannot open file " + path);
}
Error cannotCreate(const std::string& path) {
    return Error("Cannot create file " + path);
}
Error streamWriteError() {
    return Error("Stream write error");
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

// The temporary file until it is renamed over the target; removed if the save fails.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& folder)
        : path_(folder + "/.hestrel-save-XXXXXX"),
          fd_(::mkostemp(path_.data(), O_CLOEXEC)),
          created_(fd_.get() >= 0) {}
    ~TemporaryFile() {
        if (created_ && !renamed_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return created_; }
    int fd() const { return fd_.get(); }
    bool close() { return fd_.close(); }
    bool renameTo(const std::string& target) {
        renamed_ = ::rename(path_.c_str(), target.c_str()) == 0;
        return renamed_;
    }

private:
    std::string path_;
    FileDescriptor fd_;
    bool created_;
    bool renamed_ = false;
};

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

std::string readReportFile(const std::string& path, FileIdentity* identity) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        throw cannotOpen(path);
    }
    // Room to grow: a report opened is mostly continued, and the rooms appended then go into
    // this buffer instead of a copy of the whole report. Until used, the room is only address
    // space.
    const auto size = static_cast<size_t>(info.st_size);
    std::string bytes;
    bytes.reserve(size + size / 4 + 4096);
    bytes.resize(size + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw cannotOpen(path);
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    if (identity) *identity = identityOf(info, bytes);
    return bytes;
}

namespace {

// Replaces the file at `path` by what `write` writes into the temporary file; returns what the
// new file is on disk.
struct stat replaceWith(const std::string& path, const std::function<bool(int fd)>& write) {
    const std::string target = followLinks(path);
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && (S_ISDIR(old.st_mode) || !mayReplace(target, old))) throw cannotCreate(path);

    const std::string folder = folderOf(target);
    TemporaryFile temporary(folder);
    if (!temporary.created()) throw cannotCreate(path);
    // Permission bits and owner as the old file had them; a folder that keeps no owner or
    // permission bits (a memory stick) refuses this, which changes nothing for the user.
    ::fchmod(temporary.fd(), exists ? old.st_mode & 07777 : newFileMode());
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        [[maybe_unused]] int ignored = ::fchown(temporary.fd(), old.st_uid, old.st_gid);
    }
    struct stat written;
    if (!write(temporary.fd()) || ::fsync(temporary.fd()) != 0 ||
        ::fstat(temporary.fd(), &written) != 0 || !temporary.close()) {
        throw streamWriteError();
    }
    if (!temporary.renameTo(target)) throw cannotCreate(path);
    flushFolder(folder);
    return written;
}

}  // namespace

void writeReportFile(const std::string& path, std::string_view bytes, FileIdentity* identity) {
    const struct stat written = replaceWith(path, [bytes](int fd) { return writeAll(fd, bytes); });
    if (identity) *identity = identityOf(written, bytes);
}

void replaceFile(const std::string& path, const std::function<bool(int fd)>& write) {
    replaceWith(path, write);
}

bool sameFile(const std::string& first, const std::string& second) {
    if (first == second) return true;
    struct stat a;
    struct stat b;
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void refuseOutputOverInput(const std::string& input, const std::string& output) {
    if (sameFile(input, output)) throw Error("输出文件不能是计算书本身: " + output);
}

bool changedOnDisk(const std::string& path, const FileIdentity& known) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return errno != ENOENT;
    if (static_cast<std::uint64_t>(info.st_size) != known.size) return true;
    if (modifiedNs(info) == known.modifiedNs) return false;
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
