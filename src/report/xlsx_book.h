#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/error.h"

// A workbook written through libxlsxwriter, row by row (the library keeps one row in memory at
// a time), in the program's words: texts in UTF-8, styles by what they mean, and every failure
// of the library as an Error in Chinese. The library writes on threads of its own, taking the
// sheets' cells in order while the program works out the next ones.
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;
struct lxw_chart;

namespace hestrel::xlsx {

// The largest sheet the format holds.
inline constexpr std::uint32_t kMostRows = 1'048'576;

// What a cell is, as its look shows it.
enum class Look : std::uint8_t {
    Plain,
    Title,          // the sheet's title: bold and larger
    Heading,        // a column's title: bold on a grey band, wrapped, centred
    NumberHeading,  // the same over a column of numbers, set to the right as they are
    Wrapped,        // a longer text, wrapped within its cell
    Link,           // a link to another cell
};

// A cell set apart from the others.
enum class Mark : std::uint8_t {
    None,
    Printed,     // the report prints another figure than the formula shows: its note says which
    NotCounted,  // a line that no total counts
};

// How a cell looks.
struct Style {
    // The number format: "#,##0" for loads, "0.00" for an input typed with two decimals; none for
    // texts and for numbers as the spreadsheet shows them by itself.
    std::string_view numberFormat;
    Look look = Look::Plain;
    bool total = false;  // on a total row: bold, with a rule above
    Mark mark = Mark::None;
    bool operator<(const Style& other) const {
        return std::tie(numberFormat, look, total, mark) <
               std::tie(other.numberFormat, other.look, other.total, other.mark);
    }
    bool operator==(const Style& other) const = default;
};

// How a sheet is printed: always on A4, fitted to the page's width, with the project's
// description at the head of every page and "第 N 页 共 M 页" at its foot.
struct PageSetup {
    bool landscape = false;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> headingRows;  // repeated on each page
    std::string description;                                             // UTF-8
    std::vector<std::uint32_t> pageStarts;  // rows that begin a new page
};

// Cells of a sheet that a chart draws.
struct Range {
    std::string sheet;
    std::uint32_t firstRow;
    std::uint16_t firstColumn;
    std::uint32_t lastRow;
    std::uint16_t lastColumn;
};

// Where a chart stands: its top left cell and its size in pixels.
struct ChartPlace {
    std::uint32_t row;
    std::uint16_t column;
    std::uint32_t width;
    std::uint32_t height;
};

// A bar chart's bars: each column of `values` a series stacked on the others, named by the cell
// in `namesRow` above it, over the rows of `categories`; the axes titled with what they show.
struct StackedBars {
    Range categories;
    Range values;
    std::uint32_t namesRow;
    std::string categoryTitle;
    std::string valueTitle;
};

class Book;
struct Op;
enum class OpKind : std::uint8_t;

// A sheet of a book; its rows must be written in order, each row's cells in any order, each
// cell once.
class Sheet {
public:
    void text(std::uint32_t row, std::uint16_t column, std::string_view utf8,
              const Style& style = {});
    void number(std::uint32_t row, std::uint16_t column, double value, const Style& style = {});
    // A formula ("=D5*E5") with the value it shows until the spreadsheet computes it again.
    void formula(std::uint32_t row, std::uint16_t column, const std::string& formula, double cached,
                 const Style& style = {});
    // An empty cell that shows its style (a total row's rule).
    void blank(std::uint32_t row, std::uint16_t column, const Style& style);
    // A text that takes the reader to a cell of the book ("'计算书'!K25").
    void link(std::uint32_t row, std::uint16_t column, const std::string& cell,
              std::string_view utf8);
    // A text over several cells of one row.
    void merged(std::uint32_t row, std::uint16_t firstColumn, std::uint16_t lastColumn,
                std::string_view utf8, const Style& style);
    // A note on a cell, shown where the mouse rests on it.
    void comment(std::uint32_t row, std::uint16_t column, std::string_view utf8);
    // A row's height in points, before its cells are written.
    void rowHeight(std::uint32_t row, double points);
    // A style for the whole row, its empty cells too (a total row's rule), before its cells are
    // written.
    void rowStyle(std::uint32_t row, const Style& style);
    void columnWidth(std::uint16_t first, std::uint16_t last, double width);
    // Rows above `row` and columns left of `column` stay in view.
    void freeze(std::uint32_t row, std::uint16_t column);
    void printSetup(const PageSetup& setup);
    // A sheet only the book's charts read.
    void hide();

    // Native charts of the book: a pie of one series, its slices named by `categories`;
    // bars stacked from several series.
    void pieChart(const ChartPlace& place, std::string_view title, const Range& categories,
                  const Range& values);
    void stackedBarChart(const ChartPlace& place, std::string_view title, const StackedBars& bars);

    const std::string& name() const { return name_; }

private:
    friend class Book;
    Sheet(Book& book, std::string name, std::uint16_t index)
        : book_(book), name_(std::move(name)), index_(index) {}
    // Counts a cell written, or a row given a height or a style, for reading the sheet back.
    void written(std::uint32_t row, std::uint16_t column);
    void rowSet(std::uint32_t row);
    void insertChart(lxw_chart* chart, const ChartPlace& place);
    // Queues a cell's (or a row's) operation for the library, with its style and text.
    Op& queue(OpKind kind, std::uint32_t row, std::uint16_t column, const Style& style,
              std::string_view text = {});

    Book& book_;
    std::string name_;
    std::uint16_t index_;
};

// What a sheet holds, as its part of the written file must show it.
struct SheetContents {
    std::uint64_t rows = 0;        // rows written, cells or a height
    std::uint64_t filledRows = 0;  // rows with cells
    std::uint64_t cells = 0;
    // The row being written and the columns written in it, so that a cell written again is
    // counted once.
    std::uint32_t row = 0;
    bool rowHasCells = false;
    bool any = false;
    std::vector<std::uint16_t> columns;
};

class Book {
public:
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // A sheet named `name` (UTF-8), after those added before.
    Sheet addSheet(std::string_view name);
    // A name for a cell, used in formulas instead of its address ("外墙传热系数").
    void defineName(std::string_view name, const Sheet& sheet, std::uint32_t row,
                    std::uint16_t column);

private:
    friend class Sheet;
    friend void writeBook(const std::string& path, const std::function<void(Book&)>& fill);
    class Lane;
    Book(const std::string& file, const std::string& folder, std::string shownPath);
    ~Book();
    void close();
    lxw_format* format(const Style& style);
    Lane& laneOf(std::uint16_t sheet);
    // Stops with the library's failure in the user's words.
    void check(int error) const;

    // The most sheets a book has: the lanes read the list of them while it grows.
    static constexpr size_t kMostSheets = 16;

    std::string shownPath_;
    std::string folder_;  // where the library keeps its temporary files
    lxw_workbook* book_ = nullptr;
    std::vector<lxw_worksheet*> sheets_;
    std::array<std::unique_ptr<Lane>, 2> lanes_;
    std::set<std::string, std::less<>> numberFormats_;  // what the formats' keys point into
    std::map<Style, lxw_format*> formats_;
    // The styles used last, by where their number format lies: a sheet's rows take a few styles
    // in turn, and comparing texts for every cell would cost more than the cell.
    struct Recent {
        const char* place = nullptr;  // where the caller's number format lay
        Style style;                  // with the kept copy of the number format
        lxw_format* format = nullptr;
    };
    std::array<Recent, 8> recent_{};
    size_t nextRecent_ = 0;
    std::vector<SheetContents> contents_;  // by sheet
};

// Writes a book at `path` as every output of the program is written: into a temporary file in
// the same folder, read back whole (every part of the zip with its size and checksum, every
// sheet with the rows and cells written to it) and only then renamed over `path`, never over a
// device; the library's own temporary files beside it and its messages off the terminal. The
// book has a constant date, so the same contents give the same bytes. A failure throws an Error
// naming `path` and the reason in Chinese, and leaves what was at `path` as it was.
void writeBook(const std::string& path, const std::function<void(Book&)>& fill);

// Whether the bytes of a written book are whole, or why not: the zip's parts each with the
// size and checksum it names, every part that its content types list present, every XML part
// ending as it began, and each sheet (by its place among `sheets`) with its rows and cells.
Result<void> checkBook(std::string_view zip, const std::vector<SheetContents>& sheets);

// A cell's name: column 0 row 0 is "A1"; appended to `formula`.
void appendCellName(std::string& formula, std::uint32_t row, std::uint16_t column);
std::string cellName(std::uint32_t row, std::uint16_t column);

}  // namespace hestrel::xlsx
