/*
 * Carries out the platform's file, signal and stream calls with Linux system calls and reports
 * failures as values built from errno. A File owns one descriptor and closes it when it is
 * replaced or destroyed. A HeldFile is made under a random name and locked with flock, may be put
 * on the interrupt list, is written, and then is renamed over its target or removed. The list,
 * interruptSlots, is shared by all threads and the signal handler, so its slots change hands
 * through atomic states. Writes, flushes and renames first pass through file_faults, where a test
 * can cut them short.
 */
#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#if __has_include(<stdio_ext.h>)
#include <stdio_ext.h>
#endif

#include "platform.h"
#include "platform_faults.h"

namespace hestrel::platform {
namespace {

// The default argument reads errno at the moment of the call, so call this straight after the
// failed call, or save errno first, as createHeldFileAt does.
SystemError failure(int error = errno) {
    Cause cause = Cause::Other;
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            cause = Cause::NotFound;
            break;
        case EACCES:
        case EPERM:
        case EROFS:
        case EEXIST:
            cause = Cause::AccessDenied;
            break;
        case EISDIR:
            cause = Cause::IsFolder;
            break;
        case ENOSPC:
        case EDQUOT:
            cause = Cause::NoSpace;
            break;
        case EPIPE:
        case EBADF:
            cause = Cause::Closed;
            break;
        default:
            break;
    }
    return {cause, errnoReason(error)};
}

// Makes at most one write, which may be short. With 10 bytes left in a test's budget, a request
// for 4096 writes 10; the next one is allowed 0 and fails with ENOSPC, as on a full disk. The size
// passed in must not be 0, which would read as full too.
ssize_t writeSome(int fd, const char* data, size_t size) {
    size = file_faults::writable(size);
    if (size == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = ::write(fd, data, size);
    if (written > 0) file_faults::written(static_cast<size_t>(written));
    return written;
}

FileStatus statusFrom(const struct stat& info) {
    FileStatus status;
    status.type = S_ISREG(info.st_mode)   ? FileStatus::Type::Regular
                  : S_ISDIR(info.st_mode) ? FileStatus::Type::Folder
                                          : FileStatus::Type::Other;
    status.size = static_cast<std::uint64_t>(info.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. The cast comes
    // first so that the product is worked out in 64 bits.
    status.modifiedNs =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    status.id = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    // Read-only means that no one has a write bit: 0444 is, 0644 is not, whoever is running.
    status.readOnly = (info.st_mode & 0222) == 0;
    // Keeps the permission, set-id and sticky bits and drops the file type, so that fchmod can
    // take the value as it is.
    status.mode = info.st_mode & 07777;
    status.owner = info.st_uid;
    status.group = info.st_gid;
    return status;
}

// The files to remove on an interruption. A slot is claimed, its path written and only then
// marked ready, so the handler, which takes no lock, reads whole paths only.
enum SlotState : int { kFree, kClaimed, kReady };
// The path lies in a fixed array, so the handler needs neither an allocation nor a string that
// another thread may be changing.
struct InterruptSlot {
    std::atomic<int> state{kFree};
    char path[4096];
};
InterruptSlot interruptSlots[8];

// Calls only what a signal handler may call. The signal is blocked while its handler runs, so the
// raised one ends the run by the default action on return, and the parent sees a death by that
// signal.
extern "C" void removeFilesAndEnd(int signal) {
    for (InterruptSlot& slot : interruptSlots) {
        // The acquire pairs with the release store in removeIfInterrupted: whoever sees kReady
        // sees the whole path.
        if (slot.state.load(std::memory_order_acquire) == kReady) ::unlink(slot.path);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Whether the open file is still the one at `path`: a left file's remover may have taken the
// name away between the making and the holding.
bool stillAt(int fd, const std::string& path) {
    // Inode numbers are unique only within one device, so both numbers are compared.
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

std::string randomLetters() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One generator for each thread, so that no lock is needed; the process id is mixed in to set
    // runs apart.
    thread_local std::mt19937_64 random{std::random_device{}() ^
                                        static_cast<std::uint64_t>(::getpid())};
    std::string letters(8, ' ');
    // The size less one leaves out the closing zero: 62 letters and digits to choose from.
    for (char& letter : letters) letter = kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

}  // namespace

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (handle_ != kNone) ::close(static_cast<int>(handle_));
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

File::~File() {
    if (handle_ != kNone) ::close(static_cast<int>(handle_));
}

Outcome<size_t> File::read(char* into, size_t room) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), into, room);
        // Zero is the end of the file, not an error; a call broken off by a signal is made again.
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) return failure();
    }
}

Status File::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = writeSome(static_cast<int>(handle_), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so it is given as ENOSPC; going round again could loop
        // without end.
        if (written <= 0) return failure(written == 0 ? ENOSPC : errno);
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return Done{};
}

Status File::flush() {
    file_faults::step();
    if (::fsync(static_cast<int>(handle_)) != 0) return failure();
    return Done{};
}

Outcome<FileStatus> File::status() const {
    struct stat info;
    if (::fstat(static_cast<int>(handle_), &info) != 0) return failure();
    return statusFrom(info);
}

Status File::close() {
    // The handle is given up before the close, so the destructor cannot close the number again,
    // even after a failure, when it may already belong to another file.
    const int fd = static_cast<int>(std::exchange(handle_, kNone));
    if (::close(fd) != 0) return failure();
    return Done{};
}

Outcome<File> openForReading(const std::string& path) {
    // With O_NONBLOCK the open of a named pipe that has no writer returns at once instead of
    // waiting; status() can then tell what was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failure();
    return File(fd);
}

// A rename onto a link would replace the link and not the file behind it, so the target is worked
// out first. A link /a/x that holds "b/y" leads to /a/b/y. A name that does not exist is no link
// and comes back as it is.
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
    return path;  // a loop of links: the system says so when the file is opened
}

Outcome<FileStatus> statusOf(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return failure();
    return statusFrom(info);
}

Status mayReplace(const std::string& path, const FileStatus& status) {
    if (::access(path.c_str(), W_OK) != 0) return failure();
    // The superuser passes the access check whatever the mode bits say, so a file without write
    // bits is refused here as well.
    if (status.readOnly) return failure(EACCES);
    return Done{};
}

// Gives back the interrupt slot only; the file keeps its name on the disk.
HeldFile::~HeldFile() {
    forgetOnInterrupt();
}

void HeldFile::takePermissionsOf(const FileStatus& old) {
    const int fd = static_cast<int>(handle_);
    ::fchmod(fd, old.mode);
    // A file made by this run normally has these ids already. Giving it to others mostly needs
    // privileges, so a refusal is passed over.
    if (old.owner != ::geteuid() || old.group != ::getegid()) {
        [[maybe_unused]] int ignored = ::fchown(fd, old.owner, old.group);
    }
}

void HeldFile::takeNewFilePermissions() {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 turns 0666
    // into 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(static_cast<int>(handle_), 0666 & ~mask);
}

void HeldFile::makePrivate() {
    ::fchmod(static_cast<int>(handle_), 0600);
}

// The slot is given up only after the rename has worked: after a failure the file still has its
// passing name and must still go on an interruption.
Status HeldFile::renameOver(const std::string& target) {
    file_faults::step();
    if (::rename(path_.c_str(), target.c_str()) != 0) return failure();
    forgetOnInterrupt();  // an interruption now has nothing to remove
    path_ = target;
    // The rename itself reaches the disk; nothing to report if the folder cannot be flushed.
    const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return Done{};
}

void HeldFile::remove() {
    // The slot goes first, so that a later interruption cannot remove a new file that has taken
    // the same name.
    forgetOnInterrupt();
    file_faults::step();
    ::unlink(path_.c_str());
    if (isOpen()) close();
}

void HeldFile::removeIfInterrupted() {
    // The path must fit with its closing zero, so 4095 bytes at most. A longer one, or a ninth
    // file at the same time, goes without this cleanup and gets no error.
    if (interruptSlot_ >= 0 || path_.size() >= sizeof(InterruptSlot::path)) return;
    for (int i = 0; i < static_cast<int>(std::size(interruptSlots)); ++i) {
        InterruptSlot& slot = interruptSlots[i];
        int expected = kFree;
        // The exchange lets one thread alone win a free slot, and the handler passes over a slot
        // that is only claimed.
        if (!slot.state.compare_exchange_strong(expected, kClaimed)) continue;
        std::memcpy(slot.path, path_.c_str(), path_.size() + 1);
        slot.state.store(kReady, std::memory_order_release);
        interruptSlot_ = i;
        return;
    }
}

void HeldFile::forgetOnInterrupt() {
    if (interruptSlot_ < 0) return;
    // The old path may stay in the slot, as it is not read again before a new one is written and
    // marked ready.
    interruptSlots[interruptSlot_].state.store(kFree, std::memory_order_release);
    interruptSlot_ = -1;
}

Outcome<HeldFile> createHeldFile(const std::string& folder, std::string_view prefix) {
    for (int attempt = 0;; ++attempt) {
        const std::string path = folder + "/" + std::string(prefix) + randomLetters();
        file_faults::step();
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // O_EXCL refuses a name that is taken, so another is drawn, up to 100 times; other
            // errors end the search at once.
            if (errno == EEXIST && attempt < 100) continue;
            return failure();
        }
        HeldFile file(fd, path);
        // A remover of left files that took it for one in the instant before it was held
        // removes it: then another name is taken.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillAt(fd, path)) return file;
        if (attempt >= 100) return failure(EAGAIN);
    }
}

Outcome<HeldFile> createHeldFileAt(const std::string& path) {
    // Made and held under a passing name, then linked into place, so that no other run ever
    // sees it unheld.
    Outcome<HeldFile> passing = createHeldFile(folderOf(path), ".lock-");
    if (!passing) return passing;
    // link fails where the name exists, while rename would replace it, so one run alone can win
    // the path. The lock belongs to the open file and not to its name, so it lasts through the
    // change.
    const bool placed = ::link(passing->path().c_str(), path.c_str()) == 0;
    // Saved here because the unlink below may change errno.
    const int error = errno;
    ::unlink(passing->path().c_str());
    if (!placed) return failure(error);
    // The descriptor moves to the new object, and the passing one is left with kNone and has
    // nothing to close.
    return HeldFile(std::exchange(passing->handle_, File::kNone), path);
}

std::optional<HeldFile> holdLeftFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    HeldFile file(fd, path);
    struct stat info;
    // The lock is refused while a running copy holds the file. On each early return `file` goes
    // out of scope, which gives up the descriptor and any lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !stillAt(fd, path)) {
        return std::nullopt;
    }
    return file;
}

void removeFilesOnInterrupt() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        ::sigaction(signal, nullptr, &action);
        // Started by nohup or in the background of a script: that signal is not for this run.
        if (action.sa_handler == SIG_IGN) continue;
        action.sa_handler = removeFilesAndEnd;
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(signal, &action, nullptr);
    }
    // The write that would pass the size limit fails with EFBIG, and one to a pipe whose reader
    // has gone with EPIPE: the command's own error path removes its file and says why.
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
}

Status removeFile(const std::string& path) {
    file_faults::step();
    if (::unlink(path.c_str()) != 0) return failure();
    return Done{};
}

Status renameFile(const std::string& from, const std::string& to) {
    file_faults::step();
    if (::rename(from.c_str(), to.c_str()) != 0) return failure();
    return Done{};
}

void createFolders(const std::string& path, bool private_) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    // Only the last folder is made private; parents made on the way keep the usual mode.
    if (private_) ::chmod(path.c_str(), 0700);
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code unreadable;  // no folder yet: no names
    // An iterator that fails to open equals the end, so the loop does not run and the list stays
    // empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, unreadable)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

bool sameFile(const std::string& first, const std::string& second) {
    // Equal paths count as the same file even when nothing exists there; otherwise both must
    // exist, and links to one file compare equal.
    if (first == second) return true;
    const Outcome<FileStatus> a = statusOf(first);
    const Outcome<FileStatus> b = statusOf(second);
    return a && b && a->id == b->id;
}

std::string pathForLibraries(const std::string& path) {
    return path;
}

std::string folderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare "a.csv" has no parent, and "." stands for the current folder so that the result can
    // be opened.
    return folder.empty() ? "." : folder.string();
}

std::filesystem::path toNative(const std::string& path) {
    return path;
}

std::string fromNative(const std::filesystem::path& path) {
    return path.string();
}

std::string stateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative value is passed over, since it would move with the current folder.
    if (state && state[0] == '/') return state;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/state";
}

long processId() {
    return static_cast<long>(::getpid());
}

void lowerThisThreadsPriority() {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
}

bool streamClosed(int error) {
    return error == EPIPE || error == EBADF;
}

std::string streamWriteReason(int error) {
    return errnoReason(error);
}

void prepareStandardStreams() {
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: the stream's own, as those below it are open.
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != stream) {
            ::dup2(held, stream);
            ::close(held);
        }
    }
}

std::vector<std::string> commandLineArguments(int argc, char* argv[]) {
    return std::vector<std::string>(argv, argv + argc);
}

StandardErrorSilenced::StandardErrorSilenced()
    : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
    // Text already waiting goes to the real stream before the switch; the destructor flushes again
    // so that silenced text does not come out after it.
    std::fflush(stderr);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) ::close(nowhere);
}

StandardErrorSilenced::~StandardErrorSilenced() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

void writtenByOneThread(std::FILE* stream) {
#if __has_include(<stdio_ext.h>)
    // Stdio then takes no lock for each call, so the caller must keep the stream to one thread.
    __fsetlocking(stream, FSETLOCKING_BYCALLER);
#else
    (void)stream;
#endif
}

void keepLargeAllocations() {
    // Blocks under 32 MiB come from the heap instead of a mapping of their own, and up to 64 MiB
    // free at its top is kept, so repeated large buffers reuse pages.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace hestrel::platform
