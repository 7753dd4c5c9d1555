// Runs a fuzz target's checks over its kept inputs (every crash input found is kept in
// tests/data/fuzz/<target>/) and over the test fixtures, in the ordinary build.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(FuzzReplay, KeptInputsPass) {
    namespace fs = std::filesystem;
    int inputs = 0;
    for (const fs::path& folder :
         {fs::path(HESTREL_TEST_DATA), fs::path(HESTREL_TEST_DATA) / "fuzz" / HESTREL_FUZZ_TARGET}) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), {}};
            EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size()),
                      0)
                << entry.path();
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
