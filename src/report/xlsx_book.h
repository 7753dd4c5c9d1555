#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

// A workbook written through libxlsxwriter, row by row (the library keeps one row in memory at
// a time), in the program's words: texts in UTF-8, styles by what they mean, and every failure
// of the library as an Error in Chinese.
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace hestrel::xlsx {

// The largest sheet the format holds.
inline constexpr std::uint32_t kMostRows = 1'048'576;

// How a cell looks.
struct Style {
    // The number format: "#,##0" for loads, "0.00" for an input typed with two decimals; none for
    // texts and for numbers as the spreadsheet shows them by itself.
    std::string_view numberFormat;
    bool heading = false;  // a column's title: bold on a grey band, wrapped
    bool title = false;    // the sheet's title: bold and larger
    bool flagged = false;  // a printed figure kept where its formula would give another one
    bool operator<(const Style& other) const {
        return std::tie(numberFormat, heading, title, flagged) <
               std::tie(other.numberFormat, other.heading, other.title, other.flagged);
    }
};

class Book;

// A sheet of a book; its rows must be written in order, each row's cells in any order.
class Sheet {
public:
    void text(std::uint32_t row, std::uint16_t column, std::string_view utf8,
              const Style& style = {});
    void number(std::uint32_t row, std::uint16_t column, double value, const Style& style = {});
    // A formula ("=D5*E5") with the value it shows until the spreadsheet computes it again.
    void formula(std::uint32_t row, std::uint16_t column, const std::string& formula, double cached,
                 const Style& style = {});
    // A note on a cell, shown where the mouse rests on it.
    void comment(std::uint32_t row, std::uint16_t column, std::string_view utf8);
    void columnWidth(std::uint16_t first, std::uint16_t last, double width);
    // Rows above `row` and columns left of `column` stay in view.
    void freeze(std::uint32_t row, std::uint16_t column);

    struct Range {
        std::uint32_t firstRow;
        std::uint16_t firstColumn;
        std::uint32_t lastRow;
        std::uint16_t lastColumn;
    };
    // A native chart of the book placed at a cell: a pie of one series, or bars stacked from
    // several series (each a column of `values` over the rows of `categories`, named by
    // `names`), `scale` times the library's standard size.
    void pieChart(std::uint32_t row, std::uint16_t column, std::string_view title,
                  const Range& categories, const Range& values, double scale);
    void stackedBarChart(std::uint32_t row, std::uint16_t column, std::string_view title,
                         const Range& categories, const Range& values, std::uint32_t namesRow,
                         double scale);

private:
    friend class Book;
    Sheet(Book& book, lxw_worksheet* sheet, std::string name)
        : book_(book), sheet_(sheet), name_(std::move(name)) {}
    Book& book_;
    lxw_worksheet* sheet_;
    std::string name_;
    std::string text_;  // a cell's text with its terminating zero, kept to save an allocation
};

class Book {
public:
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // A sheet named `name` (UTF-8), after those added before.
    Sheet addSheet(std::string_view name);

private:
    friend class Sheet;
    friend void writeBook(const std::string& path, const std::function<void(Book&)>& fill);
    Book(const std::string& file, std::string shownPath);
    ~Book();
    void close();
    lxw_format* format(const Style& style);
    // Stops with the library's failure in the user's words.
    void check(int error);

    lxw_workbook* book_;
    std::string shownPath_;
    std::set<std::string, std::less<>> numberFormats_;  // what the formats' keys point into
    std::map<Style, lxw_format*> formats_;
    // The styles used last, by where their number format lies: a sheet's rows take a few styles
    // in turn, and comparing texts for every cell would cost more than the cell.
    struct Recent {
        const char* place = nullptr;    // where the caller's number format lay
        std::string_view numberFormat;  // the kept copy
        bool heading = false;
        bool title = false;
        bool flagged = false;
        lxw_format* format = nullptr;
    };
    std::array<Recent, 8> recent_{};
    size_t nextRecent_ = 0;
};

// Writes a book at `path` as every output of the program is written: into a temporary file in
// the same folder, renamed over `path` only when complete, never over a device. The book has a
// constant date, so the same contents give the same bytes. A failure throws an Error naming
// `path` and the reason in Chinese, and leaves what was at `path` as it was.
void writeBook(const std::string& path, const std::function<void(Book&)>& fill);

// A cell's name: column 0 row 0 is "A1"; appended to `formula`.
void appendCellName(std::string& formula, std::uint32_t row, std::uint16_t column);
std::string cellName(std::uint32_t row, std::uint16_t column);

}  // namespace hestrel::xlsx
