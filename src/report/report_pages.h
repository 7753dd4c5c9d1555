#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace hestrel {

// The printed page in text terms. Columns are counted as the report counts bytes: a single-byte
// character takes one, a double-byte GBK character two.
struct PageShape {
    size_t columns = 80;
    size_t indent = 4;  // columns before each continuation of a wrapped line
    size_t lines = 1;   // lines on a page
};

// One printed line: a report line, or a piece of one that is wider than the page.
struct PrintLine {
    std::string_view text;  // GBK bytes, without the line end
    bool continuation;      // a later piece of a wrapped line, printed indented
};

// Which lines of a report go on which page. A line wider than the page wraps at the width, its
// continuations indented, never inside a double-byte character. The project header (everything
// before the first room) starts page 1; a room block (from its line of 60 "*" to the next room)
// goes whole onto the next page when it does not fit on the rest of this one, and only a block
// longer than a page is split, beginning on a page of its own. Empty lines that fall on a page
// break are left out: a page never begins with the empty line after a block.
class ReportPages {
public:
    // The report's text must outlive the layout; only where each page begins is kept.
    ReportPages(std::string_view report, PageShape shape);

    size_t pageCount() const { return starts_.size(); }
    // The printed lines of page `index` (from 0), top to bottom.
    std::vector<PrintLine> page(size_t index) const;

private:
    void placeSegment(size_t begin, size_t end);
    void startPage(size_t offset);

    std::string_view report_;
    PageShape shape_;
    std::vector<size_t> starts_;  // byte offset of each page's first printed line
    size_t used_ = 0;             // lines already on the last page
};

}  // namespace hestrel
