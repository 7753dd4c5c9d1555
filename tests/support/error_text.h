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
