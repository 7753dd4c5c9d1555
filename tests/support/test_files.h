#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

// What the file tests need of the system they run on, where the systems differ. The program's
// own platform layer is under test: these helpers use the system's calls directly.
namespace test_files {

// A path as the program's file functions take it: UTF-8 on every system.
inline std::string text(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

// The path named by a UTF-8 text, as the program's file functions take it.
inline std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A new empty folder of this test's own in `base`, by default the system's temporary folder.
inline std::filesystem::path newFolder(const std::filesystem::path& base, const char* stem) {
    std::random_device random;
    for (;;) {
        const std::filesystem::path folder =
            base / (std::string(stem) + "-" + std::to_string(random()));
        if (std::filesystem::create_directory(folder)) return folder;
    }
}
inline std::filesystem::path newFolder(const char* stem) {
    return newFolder(std::filesystem::temp_directory_path(), stem);
}

#ifdef _WIN32
// Windows cannot tell a missing folder on the path from a file that stands there.
inline constexpr const char* kNotAFolderOnThePath = "路径中有一项不存在或不是文件夹";
inline constexpr const char* kNoFolderOnThePath = "路径中有一项不存在或不是文件夹";
inline constexpr bool kPermissionBits = false;  // Windows keeps access lists instead
inline constexpr bool kSymbolicLinks = false;   // an administrator's privilege there
// A process of its own is never a copy of this one (no fork): a run is the program started again.
inline constexpr bool kRunsAreCopies = false;
// A name that is no regular file: the null device.
inline const char* const kDevice = "NUL";
inline bool runsAsAdministrator() {
    return false;
}
inline unsigned modeOf(const std::filesystem::path&) {
    return 0;
}
inline unsigned setUmask(unsigned) {
    return 0;
}
#else
inline constexpr const char* kNotAFolderOnThePath = "路径中有一项不是目录";
inline constexpr const char* kNoFolderOnThePath = "没有那个文件或目录";
inline constexpr bool kPermissionBits = true;
inline constexpr bool kSymbolicLinks = true;
inline constexpr bool kRunsAreCopies = true;
inline const char* const kDevice = "/dev/null";
inline bool runsAsAdministrator() {
    return ::geteuid() == 0;
}
inline unsigned modeOf(const std::filesystem::path& path) {
    struct stat info;
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}
inline unsigned setUmask(unsigned mask) {
    return ::umask(mask);
}
#endif

// Removes a test's folder whole, its read-only files too (Windows removes none).
inline void removeFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder, ignored)) {
        if (item.is_symlink(ignored)) continue;
        std::filesystem::permissions(item.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(folder);
}

// Sets an environment variable of this run, which the processes it starts inherit; nothing
// removes it.
inline void setVariable(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    _putenv_s(name, value ? value->c_str() : "");
#else
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
#endif
}

// A second name for a file: a symbolic link where a user may make one, else a hard link (the
// same file under two names in one folder, as a link leads to it).
inline void makeLink(const std::filesystem::path& file, const std::filesystem::path& link) {
    if (kSymbolicLinks) {
        std::filesystem::create_symlink(file, link);
    } else {
        std::filesystem::create_hard_link(file, link);
    }
}

}  // namespace test_files
