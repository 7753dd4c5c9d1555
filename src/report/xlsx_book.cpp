#include "xlsx_book.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <iterator>

#include "core/error.h"
#include "report/report_file.h"

namespace hestrel::xlsx {
namespace {

// The document's date, the same in every run: 1 January 2000.
constexpr time_t kDocumentTime = 946684800;

constexpr lxw_color_t kHeadingFill = 0xE7E6E6;
constexpr lxw_color_t kFlaggedFill = 0xFFEB9C;
constexpr lxw_color_t kFlaggedText = 0x9C5700;

// The library's failures in the user's words; a failure of the file itself says why, where the
// system said it.
std::string reasonOf(lxw_error error, int systemError) {
    auto withSystem = [systemError](std::string reason) {
        return systemError ? reason + " (" + platform::errnoReason(systemError) + ")" : reason;
    };
    switch (error) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return "内存不足";
        case LXW_ERROR_CREATING_XLSX_FILE:
            return withSystem("无法创建文件");
        case LXW_ERROR_CREATING_TMPFILE:
            return withSystem("无法创建临时文件");
        case LXW_ERROR_READING_TMPFILE:
            return withSystem("无法读取临时文件");
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_PARAMETER_ERROR:
        case LXW_ERROR_ZIP_BAD_ZIP_FILE:
        case LXW_ERROR_ZIP_INTERNAL_ERROR:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            return withSystem("写入失败");
        case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
            return "文字超过 Excel 单元格能容纳的 32,767 个字符";
        case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
            return "超出 Excel 工作表的 1,048,576 行";
        case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
        case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
        case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
        case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
            return "名称过长";
        default:
            return std::string("Excel 文件无法写出: ") + lxw_strerror(error);
    }
}

lxw_format* makeFormat(lxw_workbook* book, const Style& style) {
    lxw_format* format = workbook_add_format(book);
    if (!format) return nullptr;
    if (!style.numberFormat.empty())
        format_set_num_format(format, std::string(style.numberFormat).c_str());
    if (style.heading) {
        format_set_bold(format);
        format_set_text_wrap(format);
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        format_set_bg_color(format, kHeadingFill);
        format_set_bottom(format, LXW_BORDER_THIN);
    }
    if (style.title) {
        format_set_bold(format);
        format_set_font_size(format, 14);
    }
    if (style.flagged) {
        format_set_bg_color(format, kFlaggedFill);
        format_set_font_color(format, kFlaggedText);
    }
    return format;
}

}  // namespace

Book::Book(const std::string& file, std::string shownPath) : shownPath_(std::move(shownPath)) {
    // One row at a time in memory: a report of many thousands of rooms makes millions of cells.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(file.c_str(), &options);
    if (!book_) check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    lxw_doc_properties properties{};
    properties.created = kDocumentTime;
    check(workbook_set_properties(book_, &properties));
}

Book::~Book() {
    if (book_) lxw_workbook_free(book_);
}

void Book::check(int error) {
    if (error == LXW_NO_ERROR) return;
    throw Error(ErrorKind::WriteFailed, shownPath_, reasonOf(static_cast<lxw_error>(error), errno));
}

void Book::close() {
    errno = 0;
    lxw_workbook* book = book_;
    book_ = nullptr;  // closing frees it, whatever it returns
    check(workbook_close(book));
}

lxw_format* Book::format(const Style& style) {
    if (style.numberFormat.empty() && !style.heading && !style.title && !style.flagged) {
        return nullptr;
    }
    for (const Recent& recent : recent_) {
        // The same place first, then the same text: a text elsewhere may have taken the place.
        if (recent.format && recent.place == style.numberFormat.data() &&
            recent.numberFormat == style.numberFormat && recent.heading == style.heading &&
            recent.title == style.title && recent.flagged == style.flagged) {
            return recent.format;
        }
    }
    auto found = formats_.find(style);
    if (found == formats_.end()) {
        lxw_format* format = makeFormat(book_, style);
        if (!format) check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        Style kept = style;
        kept.numberFormat = *numberFormats_.emplace(style.numberFormat).first;
        found = formats_.emplace(kept, format).first;
    }
    recent_[nextRecent_++ % recent_.size()] = {style.numberFormat.data(),
                                               found->first.numberFormat,
                                               style.heading,
                                               style.title,
                                               style.flagged,
                                               found->second};
    return found->second;
}

Sheet Book::addSheet(std::string_view name) {
    const std::string sheetName(name);
    lxw_worksheet* sheet = workbook_add_worksheet(book_, sheetName.c_str());
    if (!sheet) check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return Sheet(*this, sheet, sheetName);
}

void Sheet::text(std::uint32_t row, std::uint16_t column, std::string_view utf8,
                 const Style& style) {
    if (utf8.empty()) return;
    text_.assign(utf8);
    book_.check(worksheet_write_string(sheet_, row, column, text_.c_str(), book_.format(style)));
}

void Sheet::number(std::uint32_t row, std::uint16_t column, double value, const Style& style) {
    book_.check(worksheet_write_number(sheet_, row, column, value, book_.format(style)));
}

void Sheet::formula(std::uint32_t row, std::uint16_t column, const std::string& formula,
                    double cached, const Style& style) {
    book_.check(worksheet_write_formula_num(sheet_, row, column, formula.c_str(),
                                            book_.format(style), cached));
}

void Sheet::comment(std::uint32_t row, std::uint16_t column, std::string_view utf8) {
    book_.check(worksheet_write_comment(sheet_, row, column, std::string(utf8).c_str()));
}

void Sheet::columnWidth(std::uint16_t first, std::uint16_t last, double width) {
    book_.check(worksheet_set_column(sheet_, first, last, width, nullptr));
}

void Sheet::freeze(std::uint32_t row, std::uint16_t column) {
    worksheet_freeze_panes(sheet_, row, column);
}

namespace {

void setRange(lxw_chart_series* series, const std::string& sheet, const Sheet::Range& range,
              bool categories) {
    (categories ? chart_series_set_categories : chart_series_set_values)(
        series, sheet.c_str(), range.firstRow, range.firstColumn, range.lastRow, range.lastColumn);
    // The library reads no cells back from a sheet written row by row and takes categories for
    // numbers then; ours are texts (components, room numbers), which a spreadsheet shows only
    // when the chart says so.
    if (categories && series->categories) series->categories->has_string_cache = LXW_TRUE;
}

}  // namespace

void Sheet::pieChart(std::uint32_t row, std::uint16_t column, std::string_view title,
                     const Range& categories, const Range& values, double scale) {
    lxw_chart* chart = workbook_add_chart(book_.book_, LXW_CHART_PIE);
    if (!chart) book_.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    chart_title_set_name(chart, std::string(title).c_str());
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    if (!series) book_.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    setRange(series, name_, categories, true);
    setRange(series, name_, values, false);
    chart_series_set_labels_options(series, LXW_FALSE, LXW_TRUE, LXW_FALSE);
    chart_series_set_labels_percentage(series);
    lxw_chart_options options{};
    options.x_scale = scale;
    options.y_scale = scale;
    book_.check(worksheet_insert_chart_opt(sheet_, row, column, chart, &options));
}

void Sheet::stackedBarChart(std::uint32_t row, std::uint16_t column, std::string_view title,
                            const Range& categories, const Range& values, std::uint32_t namesRow,
                            double scale) {
    lxw_chart* chart = workbook_add_chart(book_.book_, LXW_CHART_BAR_STACKED);
    if (!chart) book_.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    chart_title_set_name(chart, std::string(title).c_str());
    for (std::uint16_t c = values.firstColumn; c <= values.lastColumn; ++c) {
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        if (!series) book_.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        setRange(series, name_, categories, true);
        setRange(series, name_, {values.firstRow, c, values.lastRow, c}, false);
        chart_series_set_name_range(series, name_.c_str(), namesRow, c);
    }
    // The largest room on top, as the list reads: a bar chart's categories stand on its
    // upright (y) axis.
    chart_axis_set_reverse(chart->y_axis);
    // Bars from nothing, whatever the smallest room.
    chart_axis_set_min(chart->x_axis, 0);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    lxw_chart_options options{};
    options.x_scale = scale;
    options.y_scale = scale;
    book_.check(worksheet_insert_chart_opt(sheet_, row, column, chart, &options));
}

void writeBook(const std::string& path, const std::function<void(Book&)>& fill) {
    replaceFile(path, [&](platform::HeldFile& file) -> platform::Status {
        // The library opens its file by name.
        Book book(platform::pathForLibraries(file.path()), path);
        fill(book);
        book.close();
        return platform::Done{};
    });
}

void appendCellName(std::string& formula, std::uint32_t row, std::uint16_t column) {
    char letters[4];
    char* first = std::end(letters);
    for (unsigned c = column + 1u; c > 0; c = (c - 1) / 26) {
        *--first = static_cast<char>('A' + (c - 1) % 26);
    }
    formula.append(first, std::end(letters));
    char digits[16];
    const auto end = std::to_chars(digits, std::end(digits), row + 1).ptr;
    formula.append(digits, end);
}

std::string cellName(std::uint32_t row, std::uint16_t column) {
    std::string name;
    appendCellName(name, row, column);
    return name;
}

}  // namespace hestrel::xlsx
