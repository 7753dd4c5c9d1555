#pragma once

#include <clocale>
#include <initializer_list>

// Sets the whole process to German, whose numbers have a decimal comma, as a user's system may
// be set; false when the system has no such locale.
inline bool useDecimalCommaLocale() {
#ifdef _WIN32
    for (const char* name : {"de-DE", "German_Germany.1252"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) return true;
    }
    return false;
#else
    // Built into the build tree by the tests' CMakeLists (LOCPATH).
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
#endif
}

inline void useCLocale() {
    std::setlocale(LC_ALL, "C");
}
