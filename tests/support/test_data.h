/*
 * Reads a fixture whole, in binary mode so that line ends stay unchanged, and throws when it
 * cannot be opened.
 */
#pragma once

#include <fstream>
#include <iterator>
#include <string>

// The bytes of a fixture in tests/data.
inline std::string testData(const std::string& name) {
    std::ifstream file(std::string(HESTREL_TEST_DATA) + "/" + name, std::ios::binary);
    if (!file) throw std::runtime_error("missing test data " + name);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
