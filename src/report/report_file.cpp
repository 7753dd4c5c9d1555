#include "report_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/error.h"
#include "core/gbk.h"
#include "core/text_doc.h"
#include "report/report_header.h"
#include "report/report_rooms.h"

namespace hestrel {
namespace {

using platform::Cause;
using platform::FileStatus;

Error cannotOpen(const std::string& path, const platform::SystemError& why) {
    return Error(ErrorKind::CannotOpen, path, why.reason);
}
Error cannotCreate(const std::string& path, const platform::SystemError& why) {
    return Error(ErrorKind::CannotCreate, path, why.reason);
}
Error cannotCreate(const std::string& path, std::string reason) {
    return Error(ErrorKind::CannotCreate, path, std::move(reason));
}

FileIdentity identityOf(const FileStatus& status, std::string_view bytes) {
    return {bytes.size(), status.modifiedNs, contentHash(bytes)};
}

constexpr std::string_view kTemporaryPrefix = ".hestrel-save-";
// A file a library writes by name beside the held one: "<held file>.part".
constexpr std::string_view kLibraryFileSuffix = ".part";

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
size_t readSome(platform::File& file, char* into, size_t room,
                const std::function<Error(const platform::SystemError&)>& failed) {
    platform::Outcome<size_t> got = file.read(into, room);
    if (!got) throw failed(got.error());
    return got.value();
}

// Reads an open regular file to its end, after the `bytes` already read from its start.
std::string readAll(platform::File& file, const FileStatus& info,
                    const std::function<Error(const platform::SystemError&)>& failed,
                    std::string bytes = {}) {
    // Room to grow: a report opened is mostly continued, and the rooms appended then go into
    // this buffer instead of a copy of the whole report. Until used, the room is only address
    // space.
    const auto size = static_cast<size_t>(info.size);
    size_t filled = bytes.size();
    bytes.reserve(size + size / 4 + 4096);
    bytes.resize(std::max(size, filled) + 1);
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        const size_t got = readSome(file, bytes.data() + filled, bytes.size() - filled, failed);
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

// The first `length` bytes of an open file, fewer when it is shorter.
std::string readBeginning(platform::File& file, size_t length,
                          const std::function<Error(const platform::SystemError&)>& failed) {
    std::string bytes(length, '\0');
    size_t filled = 0;
    while (filled < length) {
        const size_t got = readSome(file, bytes.data() + filled, length - filled, failed);
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

// The file at `path` opened for reading with what it is; a folder is refused with its reason.
std::pair<platform::File, FileStatus> openRegularOrOther(
    const std::string& path, const std::function<Error(const platform::SystemError&)>& failed) {
    platform::Outcome<platform::File> file = platform::openForReading(path);
    if (!file) throw failed(file.error());
    platform::Outcome<FileStatus> info = file->status();
    if (!info) throw failed(info.error());
    if (info->type == FileStatus::Type::Folder) {
        throw failed({Cause::IsFolder, platform::errnoReason(EISDIR)});
    }
    return {std::move(file.value()), info.value()};
}

// A device or a pipe, said as the reason a file is refused.
std::string notARegularFile() {
    return Error(ErrorKind::NotARegularFile).what();
}

}  // namespace

std::string readReportFile(const std::string& path, FileIdentity* identity) {
    const auto failed = [&](const platform::SystemError& why) { return cannotOpen(path, why); };
    auto [file, info] = openRegularOrOther(path, failed);
    // A device or a pipe never ends or never answers: only regular files are reports.
    if (info.type != FileStatus::Type::Regular) {
        throw Error(ErrorKind::CannotOpen, path, notARegularFile());
    }
    std::string bytes = readAll(file, info, failed);
    if (identity) *identity = identityOf(info, bytes);
    return bytes;
}

std::string readNamedReport(const std::string& path) {
    auto notAReport = [&](const Error& reason) {
        return Error(ErrorKind::NotAReport, path, reason.what());
    };
    const auto failed = [&](const platform::SystemError& why) { return cannotOpen(path, why); };
    auto [file, info] = openRegularOrOther(path, failed);
    if (info.type != FileStatus::Type::Regular) throw notAReport(Error(ErrorKind::NotARegularFile));
    if (info.size > kLargestNamedReport) throw notAReport(Error(ErrorKind::FileTooLarge));
    // A binary or a large file of anything else shows what it is in its first bytes: it is
    // refused before the rest is read.
    std::string beginning = readBeginning(file, kNamedReportBeginning, failed);
    if (const Result<void> begins = checkBeginning(beginning); !begins) {
        throw notAReport(begins.error());
    }
    TextDoc report;
    report.load(readAll(file, info, failed, std::move(beginning)));
    const std::string& text = report.text();
    if (const Result<int> header = checkHeader(text.substr(0, headerEnd(text))); !header) {
        if (gbk::looksLikeUtf8(text)) throw notAReport(Error(ErrorKind::Utf8Copy));
        throw notAReport(header.error());
    }
    return text;
}

PendingFile::PendingFile(const std::string& path, std::string_view bytes)
    : PendingFile(path, [bytes](platform::HeldFile& file) { return file.write(bytes); }) {}

PendingFile::PendingFile(const std::string& path, const Writer& write, Permissions permissions)
    : path_(path) {
    const std::string target = platform::followLinks(path);
    const platform::Outcome<FileStatus> old = platform::statusOf(target);
    const bool exists = old.ok();
    if (exists && old->type == FileStatus::Type::Folder) {
        throw cannotCreate(path, platform::errnoReason(EISDIR));
    }
    // A device or a pipe is no file to put a report or a PDF in place of: renaming over it
    // would take the device away.
    if (exists && old->type != FileStatus::Type::Regular) {
        throw cannotCreate(path, notARegularFile());
    }
    if (exists) {
        if (platform::Status may = platform::mayReplace(target, old.value()); !may) {
            throw cannotCreate(path, may.error());
        }
    }

    const std::string folder = platform::folderOf(target);
    removeLeftTemporaryFiles(folder);
    platform::Outcome<platform::HeldFile> made = platform::createHeldFile(folder, kTemporaryPrefix);
    if (!made) throw cannotCreate(path, made.error());
    temporary_ = std::move(made.value());
    temporary_.removeIfInterrupted();
    target_ = target;
    // Permission bits and owner as the old file had them.
    if (permissions == Permissions::Private) {
        temporary_.makePrivate();
    } else if (exists) {
        temporary_.takePermissionsOf(old.value());
    } else {
        temporary_.takeNewFilePermissions();
    }
    const auto failed = [&](const platform::SystemError& why) {
        temporary_.remove();
        return Error(ErrorKind::WriteFailed, path, why.reason);
    };
    platform::Status wrote = [&] {
        try {
            return write(temporary_);
        } catch (...) {
            temporary_.remove();  // a command stopped by an error leaves no half-written file
            throw;
        }
    }();
    if (!wrote) throw failed(wrote.error());
    if (platform::Status flushed = temporary_.flush(); !flushed) throw failed(flushed.error());
    platform::Outcome<FileStatus> written = temporary_.status();
    if (!written) throw failed(written.error());
    written_ = written.value();
}

PendingFile::~PendingFile() {
    if (temporary_.isOpen() && !committed_) temporary_.remove();
}

void PendingFile::place() {
    if (platform::Status placed = temporary_.renameOver(target_); !placed) {
        temporary_.remove();
        throw cannotCreate(path_, placed.error());
    }
    committed_ = true;
}

void PendingFile::commit() {
    place();
    temporary_.close();
}

platform::HeldFile PendingFile::commitAndHold() {
    place();
    return std::move(temporary_);
}

void writeReportFile(const std::string& path, std::string_view bytes, FileIdentity* identity) {
    PendingFile file(path, bytes);
    file.commit();
    if (identity) *identity = identityOf(file.written(), bytes);
}

void writePrivateFile(const std::string& path, std::string_view bytes) {
    PendingFile file(
        path, [bytes](platform::HeldFile& written) { return written.write(bytes); },
        PendingFile::Permissions::Private);
    file.commit();
}

void replaceFile(const std::string& path, const PendingFile::Writer& write) {
    PendingFile file(path, write);
    file.commit();
}

void replaceFile(const std::string& path, const LibraryWrite& library) {
    replaceFile(path, [&](platform::HeldFile& temporary) -> platform::Status {
        // The library opens its file by name, which a held file admits on no system alike: it
        // writes a file of its own beside the held one, and the bytes it wrote, read back whole,
        // go into the held file. Left by a killed run, it is removed as the held one is.
        const std::string staging = temporary.path() + std::string(kLibraryFileSuffix);
        struct Removed {
            const std::string& path;
            ~Removed() { platform::removeFile(path); }
        } removed{staging};
        int libraryError = 0;
        {
            const platform::StandardErrorSilenced quiet;
            errno = 0;
            library.write(platform::pathForLibraries(staging),
                          platform::pathForLibraries(platform::folderOf(staging)));
            libraryError = errno;
        }
        const auto failed = [&](const platform::SystemError& why) {
            return Error(ErrorKind::WriteFailed, path, why.reason);
        };
        auto [file, info] = openRegularOrOther(staging, failed);
        const std::string bytes = readAll(file, info, failed);
        if (const Result<void> whole = library.check(bytes); !whole) {
            return platform::SystemError{platform::Cause::Other,
                                         platform::isWriteFailure(libraryError)
                                             ? platform::errnoReason(libraryError)
                                             : std::string(whole.error().what())};
        }
        return temporary.write(bytes);
    });
}

void removeLeftTemporaryFiles(const std::string& folder) {
    std::vector<std::string> libraryFiles;
    for (const std::string& name : platform::namesIn(folder)) {
        if (!name.starts_with(kTemporaryPrefix)) continue;
        if (name.ends_with(kLibraryFileSuffix)) {
            libraryFiles.push_back(name);
            continue;
        }
        // One that a running copy is writing is held by it.
        if (auto left = platform::holdLeftFile(folder + "/" + name)) left->remove();
    }
    // A library's file goes with the held file it was written for, once that is gone.
    for (const std::string& name : libraryFiles) {
        const std::string held = name.substr(0, name.size() - kLibraryFileSuffix.size());
        if (!platform::statusOf(folder + "/" + held)) platform::removeFile(folder + "/" + name);
    }
}

bool sameFile(const std::string& first, const std::string& second) {
    return platform::sameFile(first, second);
}

void refuseOutputOverInput(const std::string& input, const std::string& output) {
    if (platform::sameFile(input, output)) throw Error(ErrorKind::OutputIsInput, output);
}

bool changedOnDisk(const std::string& path, const FileIdentity& known) {
    const platform::Outcome<FileStatus> info = platform::statusOf(path);
    if (!info) return info.error().cause != Cause::NotFound;
    if (info->size != known.size) return true;
    // The same size and time do not prove the same bytes: only the content tells.
    try {
        return contentHash(readReportFile(path)) != known.hash;
    } catch (const Error& failure) {
        if (failure.kind() != ErrorKind::CannotOpen) throw;
        return true;  // what cannot be read cannot be shown to be ours
    }
}

}  // namespace hestrel
