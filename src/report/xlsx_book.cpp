#include "xlsx_book.h"

#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>

#include "core/error.h"
#include "report/platform.h"
#include "report/report_file.h"

namespace hestrel::xlsx {
namespace {

// The document's date, the same in every run: 1 January 2000.
constexpr time_t kDocumentTime = 946684800;

constexpr lxw_color_t kHeadingFill = 0xE7E6E6;
constexpr lxw_color_t kPrintedFill = 0xFFEB9C;
constexpr lxw_color_t kPrintedText = 0x9C5700;
constexpr lxw_color_t kNotCountedText = 0x808080;
constexpr lxw_color_t kLinkText = 0x0563C1;

// A4 in the format's list of papers.
constexpr std::uint8_t kA4 = 9;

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
            return systemError ? platform::errnoReason(systemError) : "写入失败";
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
            return "Excel 文件无法写出 (错误 " + std::to_string(static_cast<int>(error)) + ")";
    }
}

lxw_format* makeFormat(lxw_workbook* book, const Style& style) {
    lxw_format* format = workbook_add_format(book);
    if (!format) return nullptr;
    if (!style.numberFormat.empty())
        format_set_num_format(format, std::string(style.numberFormat).c_str());
    switch (style.look) {
        case Look::Plain:
            break;
        case Look::Title:
            format_set_bold(format);
            format_set_font_size(format, 14);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            break;
        case Look::Heading:
        case Look::NumberHeading:
            format_set_bold(format);
            format_set_text_wrap(format);
            format_set_align(format,
                             style.look == Look::Heading ? LXW_ALIGN_CENTER : LXW_ALIGN_RIGHT);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            format_set_bg_color(format, kHeadingFill);
            format_set_bottom(format, LXW_BORDER_THIN);
            break;
        case Look::Wrapped:
            format_set_text_wrap(format);
            format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
            break;
        case Look::Link:
            format_set_underline(format, LXW_UNDERLINE_SINGLE);
            format_set_font_color(format, kLinkText);
            break;
    }
    if (style.total) {
        format_set_bold(format);
        format_set_top(format, LXW_BORDER_THIN);
    }
    if (style.mark == Mark::Printed) {
        format_set_bg_color(format, kPrintedFill);
        format_set_font_color(format, kPrintedText);
    } else if (style.mark == Mark::NotCounted) {
        format_set_italic(format);
        format_set_font_color(format, kNotCountedText);
    }
    return format;
}

// A text for a page's head or foot: "&" is the format's own sign there.
std::string pageText(std::string_view utf8) {
    std::string text;
    size_t characters = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // The head holds 255 characters in all: a long description is cut, at a character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > 80) break;
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}

void setRange(lxw_chart_series* series, const Range& range, bool categories) {
    (categories ? chart_series_set_categories : chart_series_set_values)(
        series, range.sheet.c_str(), range.firstRow, range.firstColumn, range.lastRow,
        range.lastColumn);
    // The library reads no cells back from a sheet written row by row and takes categories for
    // numbers then; ours are texts (components, room numbers), which a spreadsheet shows only
    // when the chart says so.
    if (categories && series->categories) series->categories->has_string_cache = LXW_TRUE;
}

lxw_chart_options placeOptions(const ChartPlace& place) {
    // The library's charts are 480 by 288 pixels unless scaled.
    lxw_chart_options options{};
    options.x_scale = place.width / 480.0;
    options.y_scale = place.height / 288.0;
    return options;
}

}  // namespace

// What a sheet asks of the library, queued in order; texts lie in their batch's store, each
// ending in a zero.
enum class OpKind : std::uint8_t {
    Text,
    Number,
    Formula,
    Blank,
    Link,
    Merged,
    Comment,
    RowHeight,
    RowStyle,
    Call,  // anything else, done by a function of the batch
};

struct Op {
    OpKind kind;
    std::uint16_t sheet = 0;
    std::uint16_t column = 0;
    std::uint16_t lastColumn = 0;
    std::uint32_t row = 0;
    lxw_format* format = nullptr;
    double value = 0;
    std::uint32_t text = 0;
    std::uint32_t target = 0;  // a link's target; a call's place among the batch's calls
};

namespace {

struct Failure {
    lxw_error error = LXW_NO_ERROR;
    int systemError = 0;
};

}  // namespace

// A lane of the library: a thread of its own that takes what its sheets ask, in batches and in
// order, while the program works out the next rows. Sheets of different lanes are written at
// once: the library keeps each sheet's rows apart, and everything the sheets share (the book's
// lists, its styles and charts) is made on the program's thread before a lane is asked to use it.
// The first failure stops the lane and is kept for the book's closing.
class Book::Lane {
public:
    // `depth`: how many batches may wait for the lane before the program waits for it.
    Lane(std::vector<lxw_worksheet*>& sheets, size_t depth)
        : sheets_(sheets), depth_(depth), thread_([this] { run(); }) {}
    ~Lane() {
        {
            const std::lock_guard lock(mutex_);
            cancelled_ = true;
            finishing_ = true;
        }
        work_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;

    using Call = std::function<lxw_error(lxw_worksheet*)>;

    // A new operation at the end of the batch; its texts are added after it, into its batch.
    Op& add(OpKind kind, std::uint16_t sheet, std::uint32_t row, std::uint16_t column) {
        if (current_.ops.size() == kBatch) submit();
        Op& op = current_.ops.emplace_back();
        op.kind = kind;
        op.sheet = sheet;
        op.row = row;
        op.column = column;
        return op;
    }
    std::uint32_t text(std::string_view utf8) {
        const auto at = static_cast<std::uint32_t>(current_.texts.size());
        current_.texts.append(utf8);
        current_.texts += '\0';
        return at;
    }
    // Anything else the library does to one sheet.
    void call(std::uint16_t sheet, Call call) {
        Op& op = add(OpKind::Call, sheet, 0, 0);
        op.target = static_cast<std::uint32_t>(current_.calls.size());
        current_.calls.push_back(std::move(call));
    }

    // Waits until everything asked has been done: the first failure, if one stopped the lane,
    // and the reason the system last gave for a failed call of its own.
    std::pair<std::optional<Failure>, int> finish() {
        submit();
        {
            const std::lock_guard lock(mutex_);
            finishing_ = true;
        }
        work_.notify_one();
        thread_.join();
        return {failure_, systemError_};
    }

private:
    // Large enough that handing a batch over costs nothing beside its cells, small enough to
    // keep a few in memory.
    static constexpr size_t kBatch = 8192;

    struct Batch {
        std::vector<Op> ops;
        std::string texts;
        std::vector<Call> calls;
    };

    void submit() {
        if (current_.ops.empty()) return;
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return queued_.size() < depth_; });
        queued_.push_back(std::move(current_));
        if (spare_.empty()) {
            current_ = Batch{};
        } else {
            current_ = std::move(spare_.back());
            spare_.pop_back();
        }
        lock.unlock();
        work_.notify_one();
    }

    void run() {
        for (;;) {
            Batch batch;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return !queued_.empty() || finishing_; });
                if (queued_.empty() || cancelled_) break;
                batch = std::move(queued_.front());
                queued_.pop_front();
            }
            room_.notify_one();
            if (!failure_) apply(batch);
            batch.ops.clear();
            batch.texts.clear();
            batch.calls.clear();
            const std::lock_guard lock(mutex_);
            spare_.push_back(std::move(batch));
        }
        systemError_ = errno;
    }

    void apply(const Batch& batch) {
        for (const Op& op : batch.ops) {
            errno = 0;
            lxw_error error = LXW_ERROR_MEMORY_MALLOC_FAILED;
            try {
                error = perform(op, batch);
            } catch (const std::exception&) {
                // Only memory runs out in what a batch does.
            }
            if (error != LXW_NO_ERROR) {
                failure_ = Failure{error, errno};
                return;
            }
        }
    }

    lxw_error perform(const Op& op, const Batch& batch) {
        lxw_worksheet* sheet = sheets_[op.sheet];
        if (op.kind == OpKind::Call) return batch.calls[op.target](sheet);
        const char* text = batch.texts.data() + op.text;
        switch (op.kind) {
            case OpKind::Text:
                return worksheet_write_string(sheet, op.row, op.column, text, op.format);
            case OpKind::Number:
                return worksheet_write_number(sheet, op.row, op.column, op.value, op.format);
            case OpKind::Formula:
                return worksheet_write_formula_num(sheet, op.row, op.column, text, op.format,
                                                   op.value);
            case OpKind::Blank:
                return worksheet_write_blank(sheet, op.row, op.column, op.format);
            case OpKind::Link:
                return worksheet_write_url_opt(sheet, op.row, op.column,
                                               batch.texts.data() + op.target, op.format, text,
                                               nullptr);
            case OpKind::Merged:
                return worksheet_merge_range(sheet, op.row, op.column, op.row, op.lastColumn, text,
                                             op.format);
            case OpKind::Comment: {
                // Wide enough that a note of a few lines reads without scrolling.
                lxw_comment_options options{};
                options.width = 320;
                options.height = 120;
                return worksheet_write_comment_opt(sheet, op.row, op.column, text, &options);
            }
            case OpKind::RowHeight:
                return worksheet_set_row(sheet, op.row, op.value, nullptr);
            case OpKind::RowStyle:
                return worksheet_set_row(sheet, op.row, LXW_DEF_ROW_HEIGHT, op.format);
            case OpKind::Call:
                break;
        }
        return LXW_NO_ERROR;
    }

    // The book's sheets, which the program's thread adds to; a lane reads only those added
    // before its batch was handed over.
    std::vector<lxw_worksheet*>& sheets_;
    const size_t depth_;
    Batch current_;
    std::mutex mutex_;
    std::condition_variable work_;  // a batch is queued, or the end has come
    std::condition_variable room_;  // a queued batch was taken
    std::deque<Batch> queued_;
    std::vector<Batch> spare_;
    bool finishing_ = false;
    bool cancelled_ = false;
    // The lane's thread's own until it is joined.
    std::optional<Failure> failure_;
    int systemError_ = 0;
    std::thread thread_;
};

Book::Book(const std::string& file, const std::string& folder, std::string shownPath)
    : shownPath_(std::move(shownPath)), folder_(folder) {
    // One row at a time in memory: a report of many thousands of rooms makes millions of cells.
    // The library's own temporary files go beside the book, where it is written.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder_.data();
    errno = 0;
    book_ = workbook_new_opt(file.c_str(), &options);
    if (!book_) check(LXW_ERROR_CREATING_XLSX_FILE);
    lxw_doc_properties properties{};
    properties.created = kDocumentTime;
    if (const lxw_error set = workbook_set_properties(book_, &properties); set != LXW_NO_ERROR) {
        lxw_workbook_free(book_);
        check(set);
    }
    sheets_.reserve(kMostSheets);
    // The long first sheet's lane takes some 30 MB of batches ahead: its rows are still being
    // written while the program makes the other sheets, which it would otherwise wait for.
    lanes_[0] = std::make_unique<Lane>(sheets_, 64);
    lanes_[1] = std::make_unique<Lane>(sheets_, 2);
}

Book::~Book() {
    for (auto& lane : lanes_) lane.reset();
    if (!book_) return;
    // A book given up: the library frees it but leaves each sheet's temporary file open, which
    // Windows keeps beside the workbook until the program ends.
    for (lxw_worksheet* sheet : sheets_) {
        if (sheet->optimize_tmpfile) std::fclose(sheet->optimize_tmpfile);
        sheet->optimize_tmpfile = nullptr;
    }
    lxw_workbook_free(book_);
}

void Book::check(int error) const {
    if (error == LXW_NO_ERROR) return;
    throw Error(ErrorKind::WriteFailed, shownPath_, reasonOf(static_cast<lxw_error>(error), errno));
}

Book::Lane& Book::laneOf(std::uint16_t sheet) {
    // The first sheet, the book's long one, has a lane of its own; the others share one.
    return *lanes_[sheet == 0 ? 0 : 1];
}

void Book::close() {
    std::optional<Failure> failure;
    int systemError = 0;
    for (auto& lane : lanes_) {
        const auto [failed, error] = lane->finish();
        if (failed && !failure) failure = failed;
        if (!systemError || error == ENOSPC || error == EFBIG) systemError = error;
    }
    if (failure) {
        throw Error(ErrorKind::WriteFailed, shownPath_,
                    reasonOf(failure->error, failure->systemError));
    }
    errno = 0;
    lxw_workbook* book = book_;
    book_ = nullptr;  // closing frees it, whatever it returns
    check(workbook_close(book));
    // The library does not check the writes to its temporary files: the reason the system gave
    // for one that failed is left for the reading back to tell.
    if (errno == 0) errno = systemError;
}

lxw_format* Book::format(const Style& style) {
    if (style == Style{}) return nullptr;
    for (const Recent& recent : recent_) {
        // The same place first, then the same text: a text elsewhere may have taken the place.
        if (recent.format && recent.place == style.numberFormat.data() && recent.style == style) {
            return recent.format;
        }
    }
    auto found = formats_.find(style);
    if (found == formats_.end()) {
        lxw_format* format = makeFormat(book_, style);
        if (!format) check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        // Its place among the book's styles is settled now, here: the lanes only read it.
        const std::int32_t index = lxw_format_get_xf_index(format);
        if (format->xf_index == LXW_PROPERTY_UNSET) format->xf_index = index;
        Style kept = style;
        kept.numberFormat = *numberFormats_.emplace(style.numberFormat).first;
        found = formats_.emplace(kept, format).first;
    }
    recent_[nextRecent_++ % recent_.size()] = {style.numberFormat.data(), found->first,
                                               found->second};
    return found->second;
}

Sheet Book::addSheet(std::string_view name) {
    const std::string sheetName(name);
    if (sheets_.size() == kMostSheets) check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    errno = 0;
    // Each sheet keeps its rows in a temporary file: none made is why a sheet is missing.
    lxw_worksheet* sheet = workbook_add_worksheet(book_, sheetName.c_str());
    if (!sheet) check(errno ? LXW_ERROR_CREATING_TMPFILE : LXW_ERROR_MEMORY_MALLOC_FAILED);
    // Only the sheet's lane writes its rows, and the book reads them back once the lanes are
    // done.
    if (sheet->optimize_tmpfile) platform::writtenByOneThread(sheet->optimize_tmpfile);
    sheets_.push_back(sheet);
    contents_.emplace_back();
    return Sheet(*this, sheetName, static_cast<std::uint16_t>(contents_.size() - 1));
}

void Book::defineName(std::string_view name, const Sheet& sheet, std::uint32_t row,
                      std::uint16_t column) {
    std::string cell = "'" + sheet.name() + "'!$";
    std::string address = cellName(row, column);
    const size_t digits = address.find_first_of("0123456789");
    cell += address.substr(0, digits) + "$" + address.substr(digits);
    check(workbook_define_name(book_, std::string(name).c_str(), cell.c_str()));
}

void Sheet::written(std::uint32_t row, std::uint16_t column) {
    SheetContents& contents = book_.contents_[index_];
    if (!contents.any || row != contents.row) {
        if (!contents.any || row > contents.row) ++contents.rows;
        contents.any = true;
        contents.row = row;
        contents.rowHasCells = false;
        contents.columns.clear();
    }
    if (!contents.rowHasCells) {
        contents.rowHasCells = true;
        ++contents.filledRows;
    }
    if (std::find(contents.columns.begin(), contents.columns.end(), column) !=
        contents.columns.end()) {
        return;
    }
    contents.columns.push_back(column);
    ++contents.cells;
}

void Sheet::rowSet(std::uint32_t row) {
    SheetContents& contents = book_.contents_[index_];
    if (!contents.any || row > contents.row) {
        ++contents.rows;
        contents.any = true;
        contents.row = row;
        contents.rowHasCells = false;
        contents.columns.clear();
    }
}

Op& Sheet::queue(OpKind kind, std::uint32_t row, std::uint16_t column, const Style& style,
                 std::string_view text) {
    lxw_format* format = book_.format(style);
    Book::Lane& lane = book_.laneOf(index_);
    Op& op = lane.add(kind, index_, row, column);
    op.format = format;
    if (!text.empty()) op.text = lane.text(text);
    return op;
}

void Sheet::text(std::uint32_t row, std::uint16_t column, std::string_view utf8,
                 const Style& style) {
    if (utf8.empty()) return;
    queue(OpKind::Text, row, column, style, utf8);
    written(row, column);
}

void Sheet::number(std::uint32_t row, std::uint16_t column, double value, const Style& style) {
    queue(OpKind::Number, row, column, style).value = value;
    written(row, column);
}

void Sheet::formula(std::uint32_t row, std::uint16_t column, const std::string& formula,
                    double cached, const Style& style) {
    queue(OpKind::Formula, row, column, style, formula).value = cached;
    written(row, column);
}

void Sheet::blank(std::uint32_t row, std::uint16_t column, const Style& style) {
    if (style == Style{}) return;  // a blank without a look is no cell
    queue(OpKind::Blank, row, column, style);
    written(row, column);
}

void Sheet::link(std::uint32_t row, std::uint16_t column, const std::string& cell,
                 std::string_view utf8) {
    Op& op = queue(OpKind::Link, row, column, Style{{}, Look::Link}, utf8);
    op.target = book_.laneOf(index_).text("internal:" + cell);
    written(row, column);
}

void Sheet::merged(std::uint32_t row, std::uint16_t firstColumn, std::uint16_t lastColumn,
                   std::string_view utf8, const Style& style) {
    queue(OpKind::Merged, row, firstColumn, style, utf8).lastColumn = lastColumn;
    for (std::uint16_t c = firstColumn; c <= lastColumn; ++c) written(row, c);
}

void Sheet::comment(std::uint32_t row, std::uint16_t column, std::string_view utf8) {
    queue(OpKind::Comment, row, column, Style{}, utf8);
}

void Sheet::rowHeight(std::uint32_t row, double points) {
    queue(OpKind::RowHeight, row, 0, Style{}).value = points;
    rowSet(row);
}

void Sheet::rowStyle(std::uint32_t row, const Style& style) {
    queue(OpKind::RowStyle, row, 0, style);
    rowSet(row);
}

void Sheet::columnWidth(std::uint16_t first, std::uint16_t last, double width) {
    book_.laneOf(index_).call(index_, [first, last, width](lxw_worksheet* sheet) {
        return worksheet_set_column(sheet, first, last, width, nullptr);
    });
}

void Sheet::freeze(std::uint32_t row, std::uint16_t column) {
    book_.laneOf(index_).call(index_, [row, column](lxw_worksheet* sheet) {
        worksheet_freeze_panes(sheet, row, column);
        return LXW_NO_ERROR;
    });
}

void Sheet::printSetup(const PageSetup& setup) {
    book_.laneOf(index_).call(index_, [setup](lxw_worksheet* sheet) {
        worksheet_set_paper(sheet, kA4);
        if (setup.landscape) {
            worksheet_set_landscape(sheet);
        } else {
            worksheet_set_portrait(sheet);
        }
        // As wide as the page, as many pages down as the rows take.
        worksheet_fit_to_pages(sheet, 1, 0);
        worksheet_set_margins(sheet, 0.5, 0.5, 0.75, 0.75);
        if (setup.headingRows) {
            const lxw_error error =
                worksheet_repeat_rows(sheet, setup.headingRows->first, setup.headingRows->second);
            if (error != LXW_NO_ERROR) return error;
        }
        const std::string header = "&L" + pageText(setup.description) + "&R&A";
        lxw_error error = worksheet_set_header(sheet, header.c_str());
        if (error == LXW_NO_ERROR) error = worksheet_set_footer(sheet, "&C第 &P 页 共 &N 页");
        if (error != LXW_NO_ERROR || setup.pageStarts.empty()) return error;
        std::vector<lxw_row_t> breaks(setup.pageStarts.begin(), setup.pageStarts.end());
        breaks.push_back(0);  // the list's end
        return worksheet_set_h_pagebreaks(sheet, breaks.data());
    });
}

void Sheet::hide() {
    book_.laneOf(index_).call(index_, [](lxw_worksheet* sheet) {
        worksheet_hide(sheet);
        return LXW_NO_ERROR;
    });
}

// A chart is made here, among the book's charts, and put on the sheet by the sheet's lane.
void Sheet::insertChart(lxw_chart* chart, const ChartPlace& place) {
    chart_show_hidden_data(chart);
    book_.laneOf(index_).call(index_, [chart, place](lxw_worksheet* sheet) {
        lxw_chart_options options = placeOptions(place);
        return worksheet_insert_chart_opt(sheet, place.row, place.column, chart, &options);
    });
}

void Sheet::pieChart(const ChartPlace& place, std::string_view title, const Range& categories,
                     const Range& values) {
    lxw_chart* chart = workbook_add_chart(book_.book_, LXW_CHART_PIE);
    if (!chart) book_.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    chart_title_set_name(chart, std::string(title).c_str());
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    if (!series) book_.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    setRange(series, categories, true);
    setRange(series, values, false);
    // Each slice named with its share, so that no colour has to be looked up.
    chart_series_set_labels_options(series, LXW_FALSE, LXW_TRUE, LXW_FALSE);
    chart_series_set_labels_percentage(series);
    chart_series_set_labels_position(series, LXW_CHART_LABEL_POSITION_BEST_FIT);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_RIGHT);
    insertChart(chart, place);
}

void Sheet::stackedBarChart(const ChartPlace& place, std::string_view title,
                            const StackedBars& bars) {
    lxw_chart* chart = workbook_add_chart(book_.book_, LXW_CHART_BAR_STACKED);
    if (!chart) book_.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    chart_title_set_name(chart, std::string(title).c_str());
    const Range& values = bars.values;
    for (std::uint16_t c = values.firstColumn; c <= values.lastColumn; ++c) {
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        if (!series) book_.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        setRange(series, bars.categories, true);
        setRange(series, {values.sheet, values.firstRow, c, values.lastRow, c}, false);
        chart_series_set_name_range(series, values.sheet.c_str(), bars.namesRow, c);
    }
    // A bar chart's categories stand on its upright (y) axis: the largest room on top, as the
    // list reads, and every room named.
    chart_axis_set_reverse(chart->y_axis);
    chart_axis_set_interval_unit(chart->y_axis, 1);
    chart_axis_set_name(chart->y_axis, bars.categoryTitle.c_str());
    // Bars from nothing, whatever the smallest room.
    chart_axis_set_min(chart->x_axis, 0);
    chart_axis_set_name(chart->x_axis, bars.valueTitle.c_str());
    chart_axis_set_num_format(chart->x_axis, "#,##0");
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    insertChart(chart, place);
}

// ---- Reading the written book back -----------------------------------------------------------

namespace {

std::uint32_t le16(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0] | at[1] << 8);
}
std::uint32_t le32(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::string_view kContentTypes = "[Content_Types].xml";

// What a sheet's part shows of its rows and cells: the tags are counted as the part is unpacked,
// a tag cut by the end of one piece read whole with the next.
struct TagCounts {
    std::uint64_t rows = 0;
    std::uint64_t rowEnds = 0;
    std::uint64_t cells = 0;

    // Counts the tags that begin in `text` before `end`.
    void count(std::string_view text, size_t end) {
        for (size_t at = text.find('<'); at < end; at = text.find('<', at + 1)) {
            const std::string_view tag = text.substr(at + 1, 5);
            if (tag.starts_with("c ")) {
                ++cells;
            } else if (tag.starts_with("row ")) {
                ++rows;
            } else if (tag == "/row>") {
                ++rowEnds;
            }
        }
    }
};

// The name of the element an XML part begins with, after its declaration.
std::string_view rootName(std::string_view head) {
    size_t at = 0;
    for (;;) {
        at = head.find('<', at);
        if (at == std::string_view::npos || at + 1 >= head.size()) return {};
        if (head[at + 1] != '?' && head[at + 1] != '!') break;
        ++at;
    }
    const size_t end = head.find_first_of(" \t\r\n/>", at + 1);
    if (end == std::string_view::npos) return {};
    return head.substr(at + 1, end - at - 1);
}

// Whether an XML part ends as it began: with its first element's end tag, or that element
// empty.
bool endsWhole(std::string_view head, std::string_view tail) {
    const std::string_view root = rootName(head);
    if (root.empty()) return false;
    while (!tail.empty() && std::strchr(" \t\r\n", tail.back())) tail.remove_suffix(1);
    const std::string end = "</" + std::string(root) + ">";
    return tail.ends_with(end) || tail.ends_with("/>");
}

// One part of the zip unpacked and checked: its size and checksum as the directory names them,
// an XML part ending as it began, and a sheet's tags counted.
class PartReader {
public:
    PartReader(std::string name, bool sheet, bool keep)
        : name_(std::move(name)), sheet_(sheet), keep_(keep) {}

    Result<void> read(std::string_view data, std::uint32_t method, std::uint32_t crc,
                      std::uint32_t size) {
        if (method == 0) {
            if (data.size() != size) return damaged();
            take(data.data(), data.size(), true);
        } else if (method == Z_DEFLATED) {
            if (!inflated(data)) return damaged();
        } else {
            return Error(ErrorKind::PartPackedUnknown, name_);
        }
        if (total_ != size || crc_ != crc) return damaged();
        const bool xml =
            name_.ends_with(".xml") || name_.ends_with(".rels") || name_.ends_with(".vml");
        if (xml && !endsWhole(head_, tail_)) return Error(ErrorKind::PartIncomplete, name_);
        return {};
    }

    const TagCounts& counts() const { return counts_; }
    // The whole part, where it was kept.
    std::string& kept() { return kept_; }

private:
    static constexpr size_t kCarried = 5;  // the longest tag counted, less one
    static constexpr size_t kEnds = 512;   // kept of the part's beginning and end

    Error damaged() const { return Error(ErrorKind::PartDamaged, name_); }

    bool inflated(std::string_view data) {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        std::vector<char> buffer(256 * 1024);
        int status = Z_OK;
        while (status == Z_OK) {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = static_cast<uInt>(buffer.size());
            status = inflate(&stream, Z_NO_FLUSH);
            const size_t got = buffer.size() - stream.avail_out;
            if (status != Z_OK && status != Z_STREAM_END) break;
            if (got == 0 && status == Z_OK) break;  // no progress: the data ends too soon
            take(buffer.data(), got, status == Z_STREAM_END);
        }
        const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
        inflateEnd(&stream);
        return whole;
    }

    void take(const char* bytes, size_t size, bool last) {
        crc_ = static_cast<std::uint32_t>(
            crc32(crc_, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size)));
        total_ += size;
        if (head_.size() < kEnds) head_.append(bytes, std::min(size, kEnds - head_.size()));
        if (size >= kEnds) {
            tail_.assign(bytes + size - kEnds, kEnds);
        } else {
            tail_.append(bytes, size);
            if (tail_.size() > kEnds) tail_.erase(0, tail_.size() - kEnds);
        }
        if (keep_) kept_.append(bytes, size);
        if (!sheet_) return;
        carry_.append(bytes, size);
        const size_t end = last ? carry_.size() : carry_.size() - std::min(carry_.size(), kCarried);
        counts_.count(carry_, end);
        carry_.erase(0, end);
    }

    std::string name_;
    bool sheet_;
    std::uint32_t crc_ = 0;
    std::uint64_t total_ = 0;
    std::string head_;
    std::string tail_;
    std::string carry_;
    TagCounts counts_;
    bool keep_;
    std::string kept_;
};

// The parts that the content types name: "/xl/worksheets/sheet1.xml" as "xl/worksheets/...".
std::vector<std::string> namedParts(std::string_view types) {
    std::vector<std::string> parts;
    const std::string_view key = "PartName=\"/";
    for (size_t at = types.find(key); at != std::string_view::npos; at = types.find(key, at)) {
        at += key.size();
        const size_t end = types.find('"', at);
        if (end == std::string_view::npos) break;
        parts.emplace_back(types.substr(at, end - at));
    }
    return parts;
}

// The sheet a part holds, by its place among the sheets: "xl/worksheets/sheet3.xml" is 2.
std::optional<size_t> sheetOfPart(std::string_view name) {
    const std::string_view prefix = "xl/worksheets/sheet";
    if (!name.starts_with(prefix) || !name.ends_with(".xml")) return std::nullopt;
    name = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    size_t number = 0;
    const auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (failed != std::errc() || end != name.data() + name.size() || number == 0) {
        return std::nullopt;
    }
    return number - 1;
}

}  // namespace

namespace {

// A part as the zip's directory names it.
struct Entry {
    std::string name;
    std::uint32_t method;
    std::uint32_t crc;
    std::uint32_t size;
    std::string_view content;  // as packed
};

// The parts the zip's directory lists, or why it cannot be read.
Result<std::vector<Entry>> directoryOf(std::string_view zip) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(zip.data());
    const Error cut(ErrorKind::BookCut);
    if (zip.size() < 22) return cut;
    size_t end = zip.size() - 22;
    const size_t earliest = zip.size() > 22 + 65535 ? zip.size() - 22 - 65535 : 0;
    while (le32(bytes + end) != kEndOfDirectory) {
        if (end == earliest) return cut;
        --end;
    }
    const std::uint32_t count = le16(bytes + end + 10);
    const std::uint32_t directorySize = le32(bytes + end + 12);
    const std::uint32_t directory = le32(bytes + end + 16);
    if (std::uint64_t{directory} + directorySize > end) return cut;
    std::vector<Entry> entries;
    size_t at = directory;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 46 > end || le32(bytes + at) != kDirectoryEntry) return cut;
        const std::uint32_t packed = le32(bytes + at + 20);
        const std::uint32_t nameLength = le16(bytes + at + 28);
        const size_t next = at + 46 + nameLength + le16(bytes + at + 30) + le16(bytes + at + 32);
        const std::uint32_t local = le32(bytes + at + 42);
        if (next > end) return cut;
        std::string name(zip.substr(at + 46, nameLength));
        if (std::uint64_t{local} + 30 > directory || le32(bytes + local) != kLocalHeader) {
            return Error(ErrorKind::PartDamaged, name);
        }
        const std::uint64_t data =
            std::uint64_t{local} + 30 + le16(bytes + local + 26) + le16(bytes + local + 28);
        if (data + packed > directory) return Error(ErrorKind::PartDamaged, name);
        entries.push_back({std::move(name), le16(bytes + at + 10), le32(bytes + at + 16),
                           le32(bytes + at + 24), zip.substr(data, packed)});
        at = next;
    }
    return entries;
}

// Whether a part is whole; the content types' text into `types`.
Result<void> checkPart(const Entry& entry, const std::vector<SheetContents>& sheets,
                       std::string* types) {
    const std::optional<size_t> sheet = sheetOfPart(entry.name);
    PartReader part(entry.name, sheet.has_value(), types != nullptr);
    if (Result<void> read = part.read(entry.content, entry.method, entry.crc, entry.size); !read) {
        return read;
    }
    if (types) *types = std::move(part.kept());
    if (!sheet) return {};
    if (*sheet >= sheets.size()) return Error(ErrorKind::PartExtra, entry.name);
    const SheetContents& expected = sheets[*sheet];
    const TagCounts& found = part.counts();
    if (found.rows != expected.rows || found.rowEnds != expected.filledRows ||
        found.cells != expected.cells) {
        return Error(ErrorKind::PartIncomplete, entry.name);
    }
    return {};
}

}  // namespace

Result<void> checkBook(std::string_view zip, const std::vector<SheetContents>& sheets) {
    const Result<std::vector<Entry>> listed = directoryOf(zip);
    if (!listed) return listed.error();
    const std::vector<Entry>& entries = *listed;
    const Error typesMissing(ErrorKind::PartMissing, std::string(kContentTypes));
    if (entries.empty()) return typesMissing;
    // The largest part, the long sheet, is read on a thread of its own while the others are.
    const auto largest = std::max_element(entries.begin(), entries.end(), [](auto& a, auto& b) {
        return a.content.size() < b.content.size();
    });
    const bool apart = largest->name != kContentTypes;
    std::future<Result<void>> aside;
    if (apart) {
        aside =
            std::async(std::launch::async, [&] { return checkPart(*largest, sheets, nullptr); });
    }
    std::string types;
    Result<void> first;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        Result<void> part =
            entry == largest && apart
                ? aside.get()
                : checkPart(*entry, sheets, entry->name == kContentTypes ? &types : nullptr);
        if (!part && first) first = std::move(part);
    }
    if (!first) return first;
    if (types.empty()) return typesMissing;
    std::vector<std::string> present;
    for (const Entry& entry : entries) present.push_back(entry.name);
    std::sort(present.begin(), present.end());
    for (const std::string& part : namedParts(types)) {
        if (!std::binary_search(present.begin(), present.end(), part)) {
            return Error(ErrorKind::PartMissing, part);
        }
    }
    for (size_t sheet = 0; sheet < sheets.size(); ++sheet) {
        const std::string part = "xl/worksheets/sheet" + std::to_string(sheet + 1) + ".xml";
        if (!std::binary_search(present.begin(), present.end(), part)) {
            return Error(ErrorKind::PartMissing, part);
        }
    }
    return {};
}

void writeBook(const std::string& path, const std::function<void(Book&)>& fill) {
    std::vector<SheetContents> written;
    replaceFile(path, LibraryWrite{[&](const std::string& file, const std::string& folder) {
                                       Book book(file, folder, path);
                                       fill(book);
                                       written = book.contents_;
                                       book.close();
                                   },
                                   [&](std::string_view bytes) -> Result<void> {
                                       const Result<void> whole = checkBook(bytes, written);
                                       if (whole) return whole;
                                       return Error(ErrorKind::BookNotWhole, whole.error().what());
                                   }});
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
