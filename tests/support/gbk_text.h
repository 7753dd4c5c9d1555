#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/gbk.h"

// Expected texts are written in UTF-8 here and compared as the GBK bytes the program writes.
inline std::string G(std::string_view utf8) {
    return hestrel::gbk::fromUtf8(utf8);
}

// Shows GBK bytes readably, line ends made visible.
inline std::string readable(std::string_view gbkText) {
    std::string shown;
    for (char c : hestrel::gbk::toUtf8(gbkText)) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n\n";
        else
            shown += c;
    }
    return shown;
}

inline testing::AssertionResult gbkBytesEqual(const char* expectedExpr, const char* actualExpr,
                                              const std::string& expected,
                                              const std::string& actual) {
    if (expected == actual) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << actualExpr << " differs from " << expectedExpr << "\nexpected:\n"
           << readable(expected) << "\nactual:\n"
           << readable(actual);
}

#define EXPECT_GBK_EQ(expected, actual) EXPECT_PRED_FORMAT2(gbkBytesEqual, expected, actual)
