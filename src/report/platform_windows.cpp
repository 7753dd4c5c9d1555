/*
 * Carries out the platform's file, console and stream calls with the Windows API. Paths and texts
 * are UTF-8 outside and turn into UTF-16 at the edge, through wide, narrow and systemPath. A
 * HeldFile is kept from other runs by its share mode instead of a lock, and it is renamed or
 * removed through its open handle, so that handle must stay open until then. The interrupt slots
 * hold these handles, shared with the console handler's thread, with 0 for a free slot. API errors
 * pass through failure(), which reads the last error and must follow the failed call directly.
 */
#include "platform.h"
#include "platform_faults.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <io.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>

namespace hestrel::platform {
namespace {

// File keeps its handle as an integer; this and keep only convert it and leave its ownership as it
// was.
HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t keep(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

std::wstring wide(std::string_view utf8) {
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty()) return {};
    // Called twice, first for the length and then for the text. The size is passed in, so no
    // closing zero is counted: the two bytes of "é" give a length of 1.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                        length);
    return text;
}

// For a code page other than UTF-8, an empty result from text that is not empty means that some
// character has no place in that page. pathForLibraries relies on this to try another form.
std::string narrow(std::wstring_view text, UINT codePage = CP_UTF8) {
    if (text.empty()) return {};
    BOOL lost = FALSE;
    // With CP_UTF8 the API demands a null pointer here and fails otherwise; `lost` then stays
    // FALSE.
    BOOL* lossy = codePage == CP_UTF8 ? nullptr : &lost;
    const int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, lossy);
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                        length, nullptr, lossy);
    return lost ? std::string() : bytes;
}

// The path as the system takes it: UTF-16, "/" as "\", and made absolute with the "\\?\" form,
// so that a path longer than 260 characters opens too.
std::wstring systemPath(const std::string& path) {
    std::wstring text = wide(path);
    for (wchar_t& c : text) {
        if (c == L'/') c = L'\\';
    }
    // A path already in the long form is taken literally by the system and must not be worked on
    // again.
    if (text.starts_with(L"\\\\?\\")) return text;
    // With no buffer the call returns the length with the closing zero, and with one it returns
    // the length without: "C:\a" gives 5 and then 4, so the resize cuts the zero off.
    const DWORD length = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
    if (length == 0) return text;
    std::wstring full(length, L'\0');
    full.resize(GetFullPathNameW(text.c_str(), length, full.data(), nullptr));
    // A device ("\\.\NUL") stays as the system names it.
    if (full.starts_with(L"\\\\.\\") || full.starts_with(L"\\\\?\\")) return full;
    // A network path needs its own form: "\\server\share" loses its two backslashes and becomes
    // "\\?\UNC\server\share".
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The default argument takes the last error at the call. Codes that come to the same thing for the
// caller share a Cause, while the text may still differ, as for a missing folder and a missing
// file.
SystemError failure(DWORD error = GetLastError()) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return {Cause::NotFound, error == ERROR_PATH_NOT_FOUND ? "路径中有一项不存在或不是文件夹"
                                                                    : "没有那个文件或目录"};
        case ERROR_ACCESS_DENIED:
            return {Cause::AccessDenied, "权限不够"};
        case ERROR_WRITE_PROTECT:
            return {Cause::AccessDenied, "磁盘有写保护"};
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return {Cause::AccessDenied, "文件已存在"};
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            return {Cause::InUse, "文件正被另一个程序使用, 请先在那个程序中关闭它"};
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return {Cause::NoSpace, "设备上没有空间"};
        case ERROR_FILENAME_EXCED_RANGE:
            return {Cause::Other, "文件名过长"};
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return {Cause::Other, "文件名、目录名或卷标语法不正确"};
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:
            return {Cause::Closed, "管道已断开"};
        case ERROR_INVALID_HANDLE:
            return {Cause::Closed, "文件句柄无效"};
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return {Cause::Other, "内存不足"};
        case ERROR_TOO_MANY_OPEN_FILES:
            return {Cause::Other, "打开的文件过多"};
        case ERROR_NOT_SAME_DEVICE:
            return {Cause::Other, "不能跨磁盘移动"};
        case ERROR_CRC:
        case ERROR_IO_DEVICE:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
            return {Cause::Other, "输入/输出错误"};
        default:
            return {Cause::Other, "系统错误 " + std::to_string(error)};
    }
}

std::int64_t nsSince1970(const FILETIME& time) {
    // FILETIME counts 100 ns since 1601.
    const std::int64_t ticks = (static_cast<std::int64_t>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime;
    // Takes off the ticks between 1601 and 1970 and turns 100 ns units into nanoseconds: 10 ticks
    // after the start of 1970 give 1000. Earlier times come out negative.
    return (ticks - 116444736000000000LL) * 100;
}

Outcome<FileStatus> statusOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return failure();
    FileStatus status;
    const DWORD type = GetFileType(handle);
    // The folder attribute is asked first, since a folder's handle also counts as a disk handle.
    status.type = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileStatus::Type::Folder
                  : type == FILE_TYPE_DISK                           ? FileStatus::Type::Regular
                                                                     : FileStatus::Type::Other;
    status.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.modifiedNs = nsSince1970(info.ftLastWriteTime);
    // The volume's serial number and the file's index together name the file, whatever path led to
    // it; sameFile compares them.
    status.id = {info.dwVolumeSerialNumber,
                 (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    status.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return status;
}

// A handle of a device or a pipe: the console, NUL, a named pipe.
Outcome<FileStatus> statusOfDevice(HANDLE handle) {
    FileStatus status;
    status.type = FileStatus::Type::Other;
    // FILE_TYPE_UNKNOWN is both a valid answer and the sign of a failure, and only the last error
    // tells them apart.
    if (GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return failure();
    return status;
}

// The files to remove on an interruption, held by this run: the console's handler, which runs
// on a thread of its own, marks each for removal by its handle.
std::atomic<std::intptr_t> interruptSlots[8];

BOOL WINAPI removeFilesAndEnd(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            break;
        default:
            // FALSE hands an event not listed here to the next handler.
            return FALSE;
    }
    for (auto& slot : interruptSlots) {
        // The exchange takes the handle out of the slot in one step, so no later pass over the
        // slots finds it again.
        const std::intptr_t handle = slot.exchange(0);
        if (handle == 0) continue;
        // The mark takes effect when the last handle of the file is closed, hence the close right
        // after it.
        FILE_DISPOSITION_INFO remove{TRUE};
        SetFileInformationByHandle(handleOf(handle), FileDispositionInfo, &remove, sizeof remove);
        CloseHandle(handleOf(handle));
    }
    // The status of a run that Ctrl+C ended, as the console gives it.
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

std::wstring randomLetters() {
    static constexpr wchar_t kLetters[] =
        L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One generator for each thread, so that no lock is needed; the process id is mixed in to set
    // runs apart.
    thread_local std::mt19937_64 random{std::random_device{}() ^ GetCurrentProcessId()};
    std::wstring letters(8, L' ');
    for (wchar_t& letter : letters) letter = kLetters[random() % (std::size(kLetters) - 1)];
    return letters;
}

// A new file held by this run: no other may open it while the handle is open (a library of
// this run may write it by its name), and the system closes the handle however the run ends.
HANDLE createHeld(const std::wstring& path) {
    // DELETE access lets renameOver and remove work through this handle. FILE_SHARE_DELETE is left
    // out, so nobody else can open the file to rename or delete it. CREATE_NEW fails when the name
    // exists, which createHeldFile needs to notice a taken name.
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

File& File::operator=(File&& other) noexcept {
    // Without this test, assigning a file to itself would close the handle it is to keep.
    if (this != &other) {
        if (handle_ != kNone) CloseHandle(handleOf(handle_));
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

File::~File() {
    if (handle_ != kNone) CloseHandle(handleOf(handle_));
}

Outcome<size_t> File::read(char* into, size_t room) {
    DWORD got = 0;
    // The API counts in 32 bits, so one call asks for 1 GiB at most; a caller with more room gets
    // fewer bytes and reads on.
    const DWORD asked = static_cast<DWORD>(std::min<size_t>(room, 1u << 30));
    if (!ReadFile(handleOf(handle_), into, asked, &got, nullptr)) {
        // A pipe whose writer has closed it reports an error here, where POSIX reads 0 bytes; both
        // come out as the end of the input.
        if (GetLastError() == ERROR_BROKEN_PIPE) return size_t{0};
        return failure();
    }
    return static_cast<size_t>(got);
}

Status File::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // A request of 3 GiB goes out in pieces of 1 GiB or less, and a test's budget may shrink a
        // piece further. Zero means that the disk stood in for is full.
        const size_t chunk = file_faults::writable(std::min<size_t>(bytes.size(), 1u << 30));
        if (chunk == 0) return failure(ERROR_DISK_FULL);
        DWORD written = 0;
        if (!WriteFile(handleOf(handle_), bytes.data(), static_cast<DWORD>(chunk), &written,
                       nullptr)) {
            return failure();
        }
        // A write that succeeds with 0 bytes makes no headway, and the loop would not end without
        // this.
        if (written == 0) return failure(ERROR_DISK_FULL);
        file_faults::written(written);
        bytes.remove_prefix(written);
    }
    return Done{};
}

Status File::flush() {
    file_faults::step();
    if (!FlushFileBuffers(handleOf(handle_))) return failure();
    return Done{};
}

Outcome<FileStatus> File::status() const {
    const HANDLE handle = handleOf(handle_);
    // Information by handle exists for disk files and folders only; the console or a pipe takes
    // the other way.
    if (GetFileType(handle) != FILE_TYPE_DISK) return statusOfDevice(handle);
    return statusOfHandle(handle);
}

Status File::close() {
    // The handle is given up before the close, so the destructor does not close it a second time.
    const HANDLE handle = handleOf(std::exchange(handle_, kNone));
    if (!CloseHandle(handle)) return failure();
    return Done{};
}

Outcome<File> openForReading(const std::string& path) {
    // Others may go on writing it, or rename it; a folder opens too, to be told apart.
    const HANDLE handle =
        CreateFileW(systemPath(path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return failure();
    return File(keep(handle));
}

Outcome<FileStatus> statusOf(const std::string& path) {
    Outcome<File> file = openForReading(path);
    if (!file) {
        // A file open for writing elsewhere without sharing still has attributes to read.
        WIN32_FILE_ATTRIBUTE_DATA data;
        // Only a sharing conflict is worth the second try. If that fails too, the first error is
        // returned, as it names the cause.
        if (file.error().cause != Cause::InUse ||
            !GetFileAttributesExW(systemPath(path).c_str(), GetFileExInfoStandard, &data)) {
            return file.error();
        }
        // The attributes carry no file index, so the id is not filled in here; sameFile does not
        // match files on an index of 0.
        FileStatus status;
        status.type = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileStatus::Type::Folder
                                                                          : FileStatus::Type::Regular;
        status.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        status.modifiedNs = nsSince1970(data.ftLastWriteTime);
        status.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        return status;
    }
    return file->status();
}

std::string followLinks(const std::string& path) {
    // The system follows links itself when the file is replaced by name.
    return path;
}

Status mayReplace(const std::string&, const FileStatus& status) {
    if (status.readOnly) return failure(ERROR_ACCESS_DENIED);
    return Done{};
}

// Gives back the slot while the handle is still open, so the console handler does not meet a
// closed one.
HeldFile::~HeldFile() {
    forgetOnInterrupt();
}

void HeldFile::takePermissionsOf(const FileStatus&) {
    // The new file takes the folder's permissions, as every file made there does.
}

void HeldFile::takeNewFilePermissions() {}

void HeldFile::makePrivate() {
    // Files under the user's own application data are the user's alone already.
}

// Renames through the open handle, so the file stays held during the change and need not be closed
// first. The slot is given up only on success: after a failure the file still has its passing name
// and must still go on an interruption.
Status HeldFile::renameOver(const std::string& target) {
    file_faults::step();
    const std::wstring to = systemPath(target);
    // The structure ends in an array of one character, so there is room for the whole name and a
    // closing zero: 10 characters add 20 bytes to its size.
    const size_t bytes = sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(bytes, 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    // This length is in bytes, not characters, and leaves out the closing zero.
    rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::copy(to.begin(), to.end(), rename->FileName);
    if (!SetFileInformationByHandle(handleOf(handle_), FileRenameInfo, rename,
                                    static_cast<DWORD>(bytes))) {
        // Saved before the probe, which changes the last error.
        const DWORD error = GetLastError();
        // A file that another program (Excel, an editor) keeps open cannot be replaced: say so.
        if (error == ERROR_ACCESS_DENIED) {
            // The probe asks for the right to delete the target and shares everything. If even
            // that meets a sharing violation, someone has the target open, and the answer turns
            // from AccessDenied into InUse. Any other outcome keeps the first error.
            const HANDLE probe = CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                             FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
            if (probe == INVALID_HANDLE_VALUE) {
                if (GetLastError() == ERROR_SHARING_VIOLATION) {
                    return failure(ERROR_SHARING_VIOLATION);
                }
            } else {
                CloseHandle(probe);
            }
        }
        return failure(error);
    }
    forgetOnInterrupt();
    path_ = target;
    FlushFileBuffers(handleOf(handle_));  // the new name reaches the disk with the file
    return Done{};
}

void HeldFile::remove() {
    // The slot goes first; otherwise the console handler could close the same handle that is
    // closed here.
    forgetOnInterrupt();
    if (!isOpen()) return;
    file_faults::step();
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(handleOf(handle_), FileDispositionInfo, &remove, sizeof remove);
    // The file disappears with this close, as the mark alone leaves it in place while a handle is
    // open.
    close();
}

void HeldFile::removeIfInterrupted() {
    if (interruptSlot_ >= 0) return;
    for (int i = 0; i < static_cast<int>(std::size(interruptSlots)); ++i) {
        std::intptr_t expected = 0;
        // Takes the first slot that holds 0, in one step, so two threads cannot share it. With all
        // eight in use the file goes without this cleanup, and no error is given.
        if (interruptSlots[i].compare_exchange_strong(expected, handle_)) {
            interruptSlot_ = i;
            return;
        }
    }
}

void HeldFile::forgetOnInterrupt() {
    if (interruptSlot_ < 0) return;
    interruptSlots[interruptSlot_].store(0);
    interruptSlot_ = -1;
}

Outcome<HeldFile> createHeldFile(const std::string& folder, std::string_view prefix) {
    // The folder is put into the system's form once, before the loop; only the random letters
    // change between attempts.
    const std::wstring base = systemPath(folder) + L"\\" + wide(prefix);
    for (int attempt = 0;; ++attempt) {
        const std::wstring letters = randomLetters();
        file_faults::step();
        const HANDLE handle = createHeld(base + letters);
        if (handle != INVALID_HANDLE_VALUE) {
            // The path handed back keeps the caller's spelling of the folder with "/", not the
            // long form that was opened.
            return HeldFile(keep(handle), folder + "/" + std::string(prefix) + narrow(letters));
        }
        // A taken name is tried again with new letters, up to 100 times; other errors are returned
        // at once.
        if (GetLastError() != ERROR_FILE_EXISTS || attempt >= 100) return failure();
    }
}

Outcome<HeldFile> createHeldFileAt(const std::string& path) {
    // The making and the holding are one call here, so no passing name is needed as on POSIX. An
    // existing file makes it fail.
    const HANDLE handle = createHeld(systemPath(path));
    if (handle == INVALID_HANDLE_VALUE) return failure();
    return HeldFile(keep(handle), path);
}

// A share mode of 0 makes the open fail while anyone has the file open, and afterwards keeps
// others out. A link is opened itself and not what it points to.
std::optional<HeldFile> holdLeftFile(const std::string& path) {
    // Opened by nobody else: no running copy holds it.
    const HANDLE handle = CreateFileW(systemPath(path).c_str(), GENERIC_READ | DELETE, 0, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    // Wrapped before the checks, so that the early return closes the handle too.
    HeldFile file(keep(handle), path);
    const Outcome<FileStatus> status = statusOfHandle(handle);
    if (!status || status->type != FileStatus::Type::Regular) return std::nullopt;
    return file;
}

void removeFilesOnInterrupt() {
    SetConsoleCtrlHandler(removeFilesAndEnd, TRUE);
}

Status removeFile(const std::string& path) {
    file_faults::step();
    if (!DeleteFileW(systemPath(path).c_str())) return failure();
    return Done{};
}

Status renameFile(const std::string& from, const std::string& to) {
    file_faults::step();
    // Replaces an existing target, as rename does on POSIX, and returns only once the move has
    // reached the disk.
    if (!MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return failure();
    }
    return Done{};
}

void createFolders(const std::string& path, bool) {
    std::error_code ignored;
    // A failure is not reported here; it shows when a file is to be made in the folder.
    std::filesystem::create_directories(toNative(path), ignored);
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code unreadable;  // no folder yet: no names
    // An iterator that fails to open equals the end, so the list stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(toNative(folder), unreadable)) {
        names.push_back(fromNative(entry.path().filename()));
    }
    return names;
}

bool sameFile(const std::string& first, const std::string& second) {
    if (first == second) return true;
    const Outcome<FileStatus> a = statusOf(first);
    const Outcome<FileStatus> b = statusOf(second);
    // An index of 0 means that no identity was read, and two such files would otherwise compare
    // equal.
    return a && b && a->id.index != 0 && a->id == b->id;
}

std::filesystem::path toNative(const std::string& path) {
    // Goes through UTF-16, because a path built from plain chars would be read in the system's
    // code page and not as UTF-8.
    return std::filesystem::path(wide(path));
}

std::string fromNative(const std::filesystem::path& path) {
    return narrow(path.wstring());
}

// Gives a path for code that takes narrow names in the system's code page. It tries three forms in
// turn: the path itself if it is all ASCII, then the folder's short name with the file's own name,
// then the long path in the code page. The result is empty when the last form cannot be written in
// that page either.
std::string pathForLibraries(const std::string& path) {
    const std::wstring full = systemPath(path).substr(4);  // without "\\?\"
    bool ascii = true;
    // ASCII characters have the same bytes in UTF-8 and in the system's code page, so such a path
    // needs no further care.
    for (wchar_t c : full) ascii &= c < 0x80;
    if (ascii) return narrow(full);
    // The file's folder has a short name of letters alone where the disk keeps them.
    const std::filesystem::path native(full);
    // Only the folder is shortened: a short name exists only for something already on the disk,
    // and the file may still have to be made.
    const std::wstring folder = native.parent_path().wstring();
    // As with the full path, the first length counts the closing zero and the second does not.
    const DWORD length = GetShortPathNameW(folder.c_str(), nullptr, 0);
    if (length != 0) {
        std::wstring shortFolder(length, L'\0');
        shortFolder.resize(GetShortPathNameW(folder.c_str(), shortFolder.data(), length));
        const std::string narrowed =
            narrow(shortFolder + L"\\" + native.filename().wstring(), CP_ACP);
        if (!narrowed.empty()) return narrowed;
    }
    return narrow(full, CP_ACP);
}

std::string folderOf(const std::string& path) {
    const std::filesystem::path folder = toNative(path).parent_path();
    return folder.empty() ? "." : fromNative(folder);
}

std::string stateFolder() {
    // The tests keep theirs apart as on Linux.
    if (const wchar_t* state = _wgetenv(L"XDG_STATE_HOME"); state && state[0] != L'\0') {
        return narrow(state);
    }
    wchar_t* local = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local) == S_OK) {
        folder = narrow(local);
    }
    // The buffer must be freed whether or not the call worked, and a null pointer is allowed.
    // Without a known folder the result is empty.
    CoTaskMemFree(local);
    return folder;
}

long processId() {
    return static_cast<long>(GetCurrentProcessId());
}

void lowerThisThreadsPriority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
}

bool streamClosed(int error) {
    // EINVAL counts as closed on this platform too, and streamWriteReason words it as EPIPE, so
    // the user reads about a broken pipe and not about a wrong argument.
    return error == EPIPE || error == EBADF || error == EINVAL;
}

std::string streamWriteReason(int error) {
    return errnoReason(error == EINVAL ? EPIPE : error);
}

namespace {

// Kept outside the function because an exit handler takes no arguments.
UINT consoleCodePage = 0;

void restoreConsoleCodePage() {
    SetConsoleOutputCP(consoleCodePage);
}

}  // namespace

void prepareStandardStreams() {
    // The windowed program started from a console for a mode: it writes to that console.
    if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Without standard handles stdout and stderr lead nowhere, so both are opened anew on the
        // console just attached.
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    // Bytes as they are: a CSV or a listing keeps its CR LF, never "\r\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The program's words are UTF-8; the console shows them so while the run lasts.
    consoleCodePage = GetConsoleOutputCP();
    // Code page 0 means that there is no console. The restoring is arranged only when the page was
    // really changed, so the user's console gets its own page back on a normal exit.
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(restoreConsoleCodePage);
    }
}

std::vector<std::string> commandLineArguments(int, char*[]) {
    int count = 0;
    // Parses the UTF-16 command line instead of argv, whose bytes are in the system's code page
    // and lose characters outside it. The array is one block, freed by a single LocalFree.
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) list.push_back(narrow(arguments[i]));
    LocalFree(arguments);
    return list;
}

StandardErrorSilenced::StandardErrorSilenced() : saved_(_dup(_fileno(stderr))) {
    // Text already waiting goes to the real stream before the switch; the destructor flushes again
    // so that silenced text does not come out after it.
    std::fflush(stderr);
    const int nowhere = _open("NUL", _O_WRONLY);
    if (saved_ >= 0 && nowhere >= 0) _dup2(nowhere, _fileno(stderr));
    if (nowhere >= 0) _close(nowhere);
}

StandardErrorSilenced::~StandardErrorSilenced() {
    // With no saved copy the stream was never switched, so there is nothing to put back.
    if (saved_ < 0) return;
    std::fflush(stderr);
    _dup2(saved_, _fileno(stderr));
    _close(saved_);
}

// The C runtime has no stream without its lock.
void writtenByOneThread(std::FILE*) {}

// The thresholds set on Linux belong to that C library's allocator; here the call does nothing.
void keepLargeAllocations() {}

}  // namespace hestrel::platform
