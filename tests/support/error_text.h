#pragma once

#include <string>

#include "core/error.h"

// The message of the Error that an operation stops with, or "(no error)".
inline std::string errorOf(auto&& operation) {
    try {
        operation();
    } catch (const hestrel::Error& error) {
        return error.what();
    }
    return "(no error)";
}

// The message of the error a check or a conversion refused with, or "" when it passed.
template <typename T>
std::string refusalOf(const hestrel::Result<T>& result) {
    return result ? std::string() : std::string(result.error().what());
}
