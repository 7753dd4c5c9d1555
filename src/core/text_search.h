#pragma once

#include <string_view>
#include <vector>

namespace hestrel {

// Where `needle` occurs in the GBK text `text`, searched in its bytes: the first bytes of the
// matches, in order, none overlapping another. A match must begin where a character begins
// (the trail byte of a double-byte character may be an ASCII letter: "A" is not found inside
// one); single-byte Latin letters match either case, every other byte only itself. Only the
// matches that begin in [from, to) are given; an empty needle matches nowhere. A needle never
// holds a line end, so no match crosses a line.
std::vector<size_t> findText(std::string_view text, std::string_view needle, size_t from = 0,
                             size_t to = std::string_view::npos);

}  // namespace hestrel
