#pragma once

#include <filesystem>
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

// A new empty folder of this test's own under the system's temporary folder.
inline std::filesystem::path newFolder(const char* stem) {
    std::random_device random;
    for (;;) {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                             (std::string(stem) + "-" + std::to_string(random()));
        if (std::filesystem::create_directory(folder)) return folder;
    }
}

#ifdef _WIN32
inline constexpr bool kPermissionBits = false;  // Windows keeps access lists instead
inline constexpr bool kSymbolicLinks = false;   // an administrator's privilege there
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
inline constexpr bool kPermissionBits = true;
inline constexpr bool kSymbolicLinks = true;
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

}  // namespace test_files
