#include "report_workbook.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "core/element_kinds.h"
#include "core/error.h"
#include "core/gbk.h"
#include "core/project_defaults.h"
#include "core/project_fields.h"
#include "core/report_format.h"
#include "report/report_check.h"
#include "report/report_header.h"
#include "report/report_rooms.h"
#include "report/room_corrections.h"
#include "report/summary.h"
#include "report/xlsx_book.h"

namespace hestrel {
namespace {

using xlsx::Look;
using xlsx::Mark;
using xlsx::Sheet;
using xlsx::Style;

// How a figure is shown: its number format and the decimals the program prints it with.
struct Figure {
    std::string_view format;
    int decimals;
};
constexpr Figure kWhole{"#,##0", 0};
constexpr Figure kArea{"#,##0.00", 2};
constexpr Figure kPercent{"0.0", 1};

const Style kTitle{{}, Look::Title};
const Style kHeading{{}, Look::Heading};
const Style kNumberHeading{{}, Look::NumberHeading};
const Style kWrapped{{}, Look::Wrapped};

Style plain(const Figure& figure) {
    return Style{figure.format};
}

// The sheets' names, as the formulas name them.
constexpr std::string_view kCalculationName = "计算书";
constexpr std::string_view kSummaryName = "汇总";
constexpr std::string_view kProjectName = "工程参数";
constexpr std::string_view kMarksName = "标记";
constexpr std::string_view kChartDataName = "图表数据";

// Row heights in points: a title of 14 pt and headings of two lines stay whole.
constexpr double kTitleHeight = 24;
constexpr double kHeadingHeight = 32;

// ---- What a spreadsheet computes and shows --------------------------------------------------

// The number a spreadsheet reads back of a value written with `digits` significant digits.
double withDigits(double value, int digits) {
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    double read = 0;
    std::from_chars(text, written.ptr, read);
    return read;
}

// A typed input as a number of the sheet; none where the program would not take it (optional
// spaces, sign, digits with one ".", exponent), or the sheet cannot hold it.
std::optional<double> sheetNumber(std::string_view text) {
    if (text.find_first_not_of(" +-.0123456789eE") != std::string_view::npos) return std::nullopt;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    double value = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failed != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // A text of up to 15 digits comes back from the 16 the library writes as the same double.
    const size_t digits = static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
    return digits <= 15 ? value : withDigits(value, 16);
}

// ROUND(value, decimals) as a spreadsheet computes it: to whole numbers half away from zero,
// to decimals from the value's first 15 digits, the result the double nearest the decimal.
double sheetRound(double value, int decimals) {
    if (decimals == 0) return std::round(value);
    const double scale = std::pow(10.0, decimals);
    return std::round(withDigits(value * scale, 15)) / scale;
}

// The number format that shows an input with the decimals it was typed with ("3.30" as 3.30).
std::string_view inputFormat(std::string_view text) {
    static const std::array<std::string, 11> formats = [] {
        std::array<std::string, 11> made;
        for (size_t decimals = 1; decimals < made.size(); ++decimals) {
            made[decimals] = "0." + std::string(decimals, '0');
        }
        return made;
    }();
    const size_t point = text.find('.');
    if (point == std::string_view::npos || text.find_first_of("eE") != std::string_view::npos) {
        return {};
    }
    size_t decimals = 0;
    while (point + 1 + decimals < text.size() && text[point + 1 + decimals] >= '0' &&
           text[point + 1 + decimals] <= '9') {
        ++decimals;
    }
    return decimals < formats.size() ? std::string_view(formats[decimals]) : std::string_view();
}

// Whether a spreadsheet shows `value` as the program shows `expected` with `decimals` decimals.
// A spreadsheet rounds half away from zero, Excel from 15 significant digits: a value so near
// halfway that this could go either way does not count, nor does a negative one that rounds to
// nothing (a spreadsheet may show "-0").
bool showsAs(double value, Extended expected, int decimals) {
    if (!std::isfinite(value)) return false;
    // Most values lie far from halfway, where every way of rounding agrees: decided at once.
    static constexpr Extended kScales[] = {1, 10, 100, 1000};
    const Extended scale = kScales[decimals];
    const Extended wanted = std::round(expected * scale);
    const Extended off = std::fabs(value * scale - wanted);
    const Extended margin = 1e-6L * std::max<Extended>(1, std::fabs(wanted));
    if (std::fabs(expected * scale - wanted) < 0.5L - margin) {
        if (off < 0.5L - margin) return !(value < 0 && wanted == 0);
        if (off > 0.5L + margin) return false;
    }
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
    const std::string exact = formatExact(value, decimals, false);
    if (formatExact(parseFloat(std::string_view(text, static_cast<size_t>(written.ptr - text))),
                    decimals, false) != exact) {
        return false;
    }
    if (value < 0 && exact.find_first_not_of("0.") == std::string::npos) return false;
    return exact == formatExact(expected, decimals, false);
}

// A value in full, as few digits as name that double.
std::string fullText(double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string cell(std::uint32_t row, std::uint16_t column) {
    return xlsx::cellName(row, column);
}

// A cell of another sheet as a formula names it: "'计算书'!K12".
std::string cellOf(std::string_view sheet, std::uint32_t row, std::uint16_t column) {
    return "'" + std::string(sheet) + "'!" + cell(row, column);
}

// A column of rows as a formula names it: "J5:J40".
std::string cells(std::uint32_t first, std::uint32_t last, std::uint16_t column) {
    return cell(first, column) + ":" + cell(last, column);
}

// The first line of the project's description, for a sheet's title and its pages' heads.
std::string descriptionTitle(const ProjectRecord& project) {
    return gbk::toUtf8(project.jzXinXi.substr(0, project.jzXinXi.find_first_of("\r\n")));
}

std::string withoutColon(const std::string& gbkLabel) {
    const std::string label = gbk::toUtf8(gbkLabel);
    return label.ends_with(':') ? label.substr(0, label.size() - 1) : label;
}

// The element panel's titles of inputs 1 to 6, as its column heading spells them.
std::array<std::string, 6> inputTitles(ColumnHeading heading) {
    const std::string text = gbk::toUtf8(columnHeadingText(heading));
    const std::string space = "　";  // the ideographic space that parts the titles
    std::vector<std::string> titles;
    for (size_t at = 0; at < text.size();) {
        size_t next = text.find(space, at);
        if (next == std::string::npos) next = text.size();
        if (next > at) titles.push_back(text.substr(at, next - at));
        at = next + space.size();
    }
    std::array<std::string, 6> inputs;
    // The first title names the element, the six after it its inputs.
    for (size_t i = 0; i < inputs.size() && i + 1 < titles.size(); ++i) inputs[i] = titles[i + 1];
    return inputs;
}

// A typed number (a temperature) as a number of the sheet, shown with the decimals it was typed
// with; a text that is none stays a text. Returns the number written.
std::optional<double> numberCell(Sheet& sheet, std::uint32_t row, std::uint16_t column,
                                 std::string_view typed) {
    const std::optional<double> number = sheetNumber(typed);
    if (number) {
        sheet.number(row, column, *number, Style{inputFormat(typed)});
    } else {
        sheet.text(row, column, gbk::toUtf8(typed));
    }
    return number;
}

// A room number as a number of the sheet where it reads back as typed ("101"), so that the
// rooms sort and count as numbers; "01", "1.0" or "A-101" stay texts.
void roomNumberCell(Sheet& sheet, std::uint32_t row, std::uint16_t column, std::string_view typed) {
    const bool digits = !typed.empty() && typed.size() <= 15 &&
                        typed.find_first_not_of("0123456789") == std::string_view::npos &&
                        (typed.size() == 1 || typed[0] != '0');
    if (digits) {
        sheet.number(row, column, *sheetNumber(typed));
    } else {
        sheet.text(row, column, gbk::toUtf8(typed));
    }
}

// ---- Marked cells ---------------------------------------------------------------------------

// Why a spreadsheet's double arithmetic may show another figure than the program printed.
constexpr std::string_view kFloatLoads = "程序以扩展精度计算, 每行负荷存为 32 位浮点数";
constexpr std::string_view kExtended = "程序以扩展精度计算";
constexpr std::string_view kMarkedRows = "所加的行中有公式结果与印出不同的";

// A cell whose formula shows another figure than the report prints, for the list of them.
struct MarkedCell {
    std::string_view sheet;
    std::uint32_t row;
    std::uint16_t column;
    std::string what;  // which figure: "房间 101 卧室: 北墙 耗热量"
    std::string shown;
    std::string printed;
    std::string why;
    std::string_view printedBy;  // whose figure the printed one is: "计算书印出"
};
using Marks = std::vector<MarkedCell>;

constexpr std::string_view kReportPrints = "计算书印出";
constexpr std::string_view kSummaryPrints = "程序的汇总为";
constexpr std::string_view kComparisonPrints = "程序的对比为";

// The note on a marked cell.
std::string noteText(const MarkedCell& marked) {
    return std::string(marked.printedBy) + " " + marked.printed + ", 此处的公式得 " + marked.shown +
           ": " + marked.why + "。公式照常随输入重算。";
}

// Where a live figure goes and whose printed figure it is compared with.
struct FigurePlace {
    Sheet& sheet;
    Marks& marks;
    std::string_view printedBy;
    std::uint32_t row;
    std::uint16_t column;
    std::optional<std::uint16_t> printedColumn;  // where the printed figure then stands
    bool total = false;                          // a figure of a total row
};

// A figure's cell: its formula, with the value the spreadsheet computes (`computed`, none where
// the formula gives no number). Where that shows another figure than the report prints, the
// formula stays; the cell is marked, its note says which figure the report prints and why
// (`why`, a function that makes the reason only when it is needed), the printed figure stands in
// the place's 印出 column, and the cell is listed among the marks as `what()` names it. Returns
// whether it was marked.
template <typename Why, typename What>
bool liveFigure(const FigurePlace& place, const std::string& formula,
                std::optional<double> computed, Extended printed, const Figure& figure, Why&& why,
                What&& what) {
    Style style{figure.format, Look::Plain, place.total};
    if (computed && showsAs(*computed, printed, figure.decimals)) {
        place.sheet.formula(place.row, place.column, formula, *computed, style);
        return false;
    }
    style.mark = Mark::Printed;
    MarkedCell marked{place.sheet.name(),
                      place.row,
                      place.column,
                      what(),
                      computed ? fullText(*computed) : std::string("无数值"),
                      formatExact(printed, figure.decimals, true),
                      std::string(why()),
                      place.printedBy};
    // A formula that gives no number (an input that is a text) shows the printed figure until
    // the spreadsheet computes it.
    place.sheet.formula(place.row, place.column, formula,
                        computed ? *computed : static_cast<double>(printed), style);
    place.sheet.comment(place.row, place.column, noteText(marked));
    if (place.printedColumn) {
        place.sheet.number(place.row, *place.printedColumn, static_cast<double>(printed),
                           Style{figure.format, Look::Plain, place.total, Mark::Printed});
    }
    place.marks.push_back(std::move(marked));
    return true;
}

// ---- 工程参数 ------------------------------------------------------------------------------

namespace project_sheet {
constexpr std::uint32_t kFirstRow = 4;
constexpr std::uint16_t kValue = 1;
}  // namespace project_sheet

// The project's parameters as the sheets' formulas read them: each number's defined name (its
// header label) and the value its cell holds on 工程参数.
class Parameters {
public:
    explicit Parameters(const ProjectRecord& project) {
        const std::vector<HeaderEntry> entries = headerEntries(project);
        const std::vector<ProjectField>& fields = projectFields();
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].kind == FieldKind::Text) continue;
            values_[fields[i].label] = sheetNumber(entries[i].value);
        }
    }

    // The name of a number of the project, by its member or its factor.
    static const char* name(std::string ProjectRecord::*text, float ProjectRecord::*factor = {}) {
        for (const ProjectField& field : projectFields()) {
            if ((text && field.text == text) || (factor && field.factor == factor)) {
                return field.label;
            }
        }
        throw Error(ErrorKind::UnknownParameter);
    }
    std::optional<double> value(std::string_view name) const {
        const auto found = values_.find(name);
        return found == values_.end() ? std::nullopt : found->second;
    }

    // An input that the project gives by `source`: its formula over the named cells
    // ("外墙传热系数", "ROUND(外窗传热系数-外墙传热系数,2)") and what the sheet computes of it.
    std::pair<std::string, std::optional<double>> formula(const DefaultSource& source) const {
        using Rule = DefaultSource::Rule;
        switch (source.rule) {
            case Rule::Parameter: {
                const char* named = name(source.first);
                return {named, value(named)};
            }
            case Rule::Difference: {
                const char* minuend = name(source.first);
                const char* subtrahend = name(source.second);
                std::optional<double> result;
                if (value(minuend) && value(subtrahend)) {
                    result = sheetRound(*value(minuend) - *value(subtrahend), 2);
                }
                return {"ROUND(" + std::string(minuend) + "-" + subtrahend + ",2)", result};
            }
            case Rule::DoorStoreys: {
                const char* storeys = name(source.first);
                std::optional<double> result;
                if (value(storeys)) result = sheetRound(*value(storeys) * 0.65 + 1, 2);
                return {"ROUND(" + std::string(storeys) + "*0.65+1,2)", result};
            }
            case Rule::Addition: {
                const char* addition = name(nullptr, source.factor);
                std::optional<double> result;
                if (value(addition)) result = sheetRound(*value(addition), 2);
                return {"ROUND(" + std::string(addition) + ",2)", result};
            }
            case Rule::Constant:
                break;
        }
        return {};
    }

private:
    std::map<std::string, std::optional<double>, std::less<>> values_;
};

void writeProjectSheet(xlsx::Book& book, Sheet& sheet, const ReportReading& reading) {
    using namespace project_sheet;
    sheet.columnWidth(0, 0, 20);
    sheet.columnWidth(1, 1, 24);
    sheet.columnWidth(2, 2, 10);
    sheet.columnWidth(3, 3, 60);
    sheet.printSetup(
        {false, std::pair{kFirstRow - 1, kFirstRow - 1}, descriptionTitle(reading.project), {}});
    sheet.rowHeight(0, kTitleHeight);
    sheet.text(0, 0, "工程参数", kTitle);
    sheet.rowHeight(1, 48);
    sheet.merged(1, 0, 3,
                 "计算书和汇总的温差、传热系数、附加、房间高度、空气密度和换气时间按这里的数值"
                 "计算 (在计算书中程序按工程参数填入、未经改动的数值): 改动这里的数值并重算,"
                 " 得到的与程序用 参数 修改后重算的计算书相同。自己填写的数值不随之改变。",
                 kWrapped);
    const char* const headings[] = {"参数", "数值", "单位", "说明"};
    for (std::uint16_t c = 0; c < 4; ++c) sheet.text(kFirstRow - 1, c, headings[c], kHeading);
    const std::vector<HeaderEntry> entries = headerEntries(reading.project);
    const std::vector<ProjectField>& fields = projectFields();
    std::uint32_t row = kFirstRow;
    for (size_t i = 0; i < entries.size(); ++i, ++row) {
        const HeaderEntry& entry = entries[i];
        sheet.text(row, 0, entry.label);
        if (fields[i].kind == FieldKind::Text) {
            // The description's lines, as a cell holds them.
            std::string description = entry.value;
            std::erase(description, '\r');
            sheet.text(row, kValue, description, kWrapped);
        } else {
            if (const std::optional<double> value = sheetNumber(entry.value)) {
                sheet.number(row, kValue, *value, Style{inputFormat(entry.value)});
            } else {
                sheet.text(row, kValue, entry.value);
            }
            book.defineName(entry.label, sheet, row, kValue);
        }
        sheet.text(row, 2, entry.unit);
        if (fields[i].text == &ProjectRecord::jzCengShu) {
            sheet.text(row, 3,
                       "大于 2 层时改动, 中间层的层数随之改变; 改为 1 层、2 层或从其中改出时, "
                       "房间的合计行随之不同, 须在程序中用 参数 修改",
                       kWrapped);
        } else if (fields[i].text == &ProjectRecord::nWenDu) {
            sheet.text(row, 3, "新房间的默认值; 各房间的室内温度在计算书的 C 列", kWrapped);
        }
    }
    if (!reading.headerError.empty()) {
        sheet.text(row + 1, 0, "工程参数无法全部读取: " + reading.headerError,
                   Style{{}, Look::Plain, false, Mark::Printed});
    }
}

// ---- 计算书 ---------------------------------------------------------------------------------

namespace sheet_columns {
constexpr std::uint16_t kNumber = 0;
constexpr std::uint16_t kType = 1;
constexpr std::uint16_t kIndoor = 2;
constexpr std::uint16_t kLine = 3;
constexpr std::uint16_t kFirstInput = 4;
constexpr std::uint16_t kLoad = 10;
constexpr std::uint16_t kHeatIndex = 11;
constexpr std::uint16_t kPrintedLoad = 12;
constexpr std::uint16_t kPrintedIndex = 13;
constexpr std::uint16_t kRemark = 14;
constexpr std::uint16_t kLast = kRemark;
}  // namespace sheet_columns

// An element line's row as the summary reads it: where it stands, which component it adds to,
// whether a total counts it, and what its load's cell computes.
struct LineRow {
    std::uint32_t row = 0;
    Component component = Component::Other;
    bool counted = true;
    std::optional<double> load;
    bool marked = false;
};

// A total line's row.
struct TotalRow {
    std::uint32_t row = 0;  // 0: the room prints no such line
    std::optional<double> load;
    bool marked = false;
};

// Where a room stands on 计算书 and what its cells compute, for the summary's formulas.
struct RoomRows {
    std::uint32_t firstRow = 0;
    std::optional<double> indoor;  // the indoor temperature on the first row, where a number
    // The infiltration line whose length and width give the room's area.
    std::optional<std::uint32_t> airRow;
    std::optional<double> airLength;
    std::optional<double> airWidth;
    std::vector<LineRow> lines;
    std::array<TotalRow, report_format::kTotalLabelCount> totals;
};

// Which element lines make a room's totals, as entering the room again gives them: each slot
// holds the last line that wrote it, and the storey case follows from the floor and roof slots.
struct TotalsLayout {
    std::vector<bool> summed;  // by element line
    std::optional<size_t> floor;
    std::optional<size_t> roof;
    std::vector<StoreyTotal> lines;
    size_t infiltration = 0;  // the element whose length and width give the heat index
};

// A storey's load as a formula over the element rows (without ROUND) and its value in double.
struct StoreyFormula {
    std::string text;
    std::optional<double> value = 0.0;
    bool endsInSubtraction = false;  // a division after it needs brackets
};

// A storey's factor as a formula writes it ("1.1") and as the spreadsheet reads it.
struct Factor {
    std::string text;
    double value;
};
const Factor& factorOf(Extended factor) {
    static const std::array<Factor, 2> factors = [] {
        std::array<Factor, 2> made;
        for (size_t i = 0; i < made.size(); ++i) {
            made[i].text = formatExact(i ? 0.9L : 1.1L, 1, false);
            made[i].value = *sheetNumber(made[i].text);
        }
        return made;
    }();
    if (factor == 1.1L) return factors[0];
    if (factor == 0.9L) return factors[1];
    throw Error(ErrorKind::UnknownFloorFactor);
}

// Adds a value to a sum that may already have none.
void addTo(std::optional<double>& sum, const std::optional<double>& value, double times = 1) {
    if (sum && value) {
        *sum += times * *value;
    } else {
        sum.reset();
    }
}

StoreyFormula storeyFormula(const TotalsLayout& layout, const StoreyTotal& line,
                            const std::vector<LineRow>& rows) {
    using sheet_columns::kLoad;
    StoreyFormula storey;
    std::string& text = storey.text;
    text.reserve(48);
    text += "SUM(";
    // The summed rows as runs of neighbours: K5:K9, or K5:K7,K9 where a later floor line took
    // the slot of an earlier one.
    bool first = true;
    for (size_t i = 0; i < rows.size();) {
        if (!layout.summed[i]) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j + 1 < rows.size() && layout.summed[j + 1]) ++j;
        if (!first) text += ',';
        first = false;
        xlsx::appendCellName(text, rows[i].row, kLoad);
        if (j > i) {
            text += ':';
            xlsx::appendCellName(text, rows[j].row, kLoad);
        }
        for (size_t k = i; k <= j; ++k) addTo(storey.value, rows[k].load);
        i = j + 1;
    }
    text += ')';
    auto less = [&](const std::optional<size_t>& element) {
        if (!element) return;
        text += '-';
        xlsx::appendCellName(text, rows[*element].row, kLoad);
        addTo(storey.value, rows[*element].load, -1);
        storey.endsInSubtraction = true;
    };
    if (line.lessRoof) less(layout.roof);
    if (line.lessFloor) less(layout.floor);
    if (line.factor != 1) {
        const Factor& factor = factorOf(line.factor);
        if (storey.endsInSubtraction) text = "(" + text + ")";
        text += '*';
        text += factor.text;
        if (storey.value) *storey.value *= factor.value;
        storey.endsInSubtraction = false;
    }
    return storey;
}

const char* const kNoRoom = "不属于任何房间, 不计入合计";

// How the lines of one room are linked to the project: the kinds as the room was entered, where
// `--recompute` would enter it again, and the room's indoor temperature cell.
struct RoomLinks {
    const RoomInput* input = nullptr;  // none: the room stays as printed, every input a number
    std::string_view indoorText;
    std::optional<double> indoor;
    std::uint32_t indoorRow = 0;
    // The room's first temperature difference that follows the project: the others refer to it.
    std::optional<std::uint32_t> differenceRow;
    std::optional<double> difference;
};

// A kind's input as the project gives it by default: the text, and where that follows a
// parameter, its formula over the named cells and what the sheet computes of it.
struct LinkedDefault {
    std::optional<std::string> text;  // none: the project gives no default here (no number)
    std::string formula;              // none: a constant no project changes
    std::optional<double> value;
};

class CalculationSheet {
public:
    CalculationSheet(Sheet& sheet, const ReportReading& reading, std::string_view report,
                     Marks& marks)
        : sheet_(sheet),
          reading_(reading),
          report_(report),
          marks_(marks),
          parameters_(reading.project),
          defaults_(reading.project),
          outdoorName_(Parameters::name(&ProjectRecord::wWenDu)),
          outdoor_(parameters_.value(outdoorName_)) {
        using namespace sheet_columns;
        for (int kind = 0; kind < kKindCount; ++kind) {
            for (size_t field = 3; field < 6; ++field) {
                LinkedDefault& made = linked_[static_cast<size_t>(kind)][field - 3];
                const Result<std::string>& given = defaults_.kindField(kind, field);
                if (!given.ok()) continue;
                made.text = *given;
                const DefaultSource source = kindDefaultSource(kind, field);
                if (source.rule == DefaultSource::Rule::Constant) continue;
                const auto [formula, value] = parameters_.formula(source);
                made.formula = "=" + formula;
                made.value = value;
            }
        }
        sheet_.columnWidth(kNumber, kNumber, 7);
        sheet_.columnWidth(kType, kType, 9);
        sheet_.columnWidth(kIndoor, kIndoor, 7);
        sheet_.columnWidth(kLine, kLine, 10);
        sheet_.columnWidth(kFirstInput, kFirstInput + 5, 7.5);
        sheet_.columnWidth(kLoad, kHeatIndex, 9);
        sheet_.columnWidth(kPrintedLoad, kPrintedIndex, 9);
        sheet_.columnWidth(kRemark, kRemark, 26);
        sheet_.printSetup({false,
                           std::pair{kFirstRow - 2, kFirstRow - 1},
                           descriptionTitle(reading.project),
                           {}});
        sheet_.freeze(kFirstRow, kFirstInput);
        headings();
        for (size_t i = 0; i < labels_.size(); ++i) {
            labels_[i] = withoutColon(totalLabelText(TotalLabel(i)));
        }
        // Lines after the header's last separator and before the first room belong to none.
        if (const Result<int> headerLines = checkHeader(reading.header)) {
            report_format::Lines lines(reading.header);
            while (lines.next()) {
                if (lines.number() > *headerLines) lineOfNoRoom(lines.line());
            }
        }
    }

    RoomRows block(const RoomReading& room) {
        RoomRows rows;
        linesOfNoRoom(room);
        if (!room.block.hasRoom()) return rows;
        const RoomCheck check = checkRoom(room, reading_.project.jzCengShu);
        const EditableRoom editable = editableRoom(report_, room, check);
        what_ = room.header ? "房间 " + gbk::toUtf8(room.header->roomNumber) + " " +
                                  gbk::toUtf8(room.header->roomType)
                            : std::string("房间");
        rows.firstRow = row_;
        RoomLinks links;
        links.input = editable.input ? &*editable.input : nullptr;
        links.indoorRow = row_;
        if (room.header) {
            links.indoorText = room.header->indoorTemperature;
            links.indoor = sheetNumber(links.indoorText);
            rows.indoor = links.indoor;
        }
        const std::optional<TotalsLayout> layout = totalsLayout(room, check);
        for (size_t k = 0; k < room.elements.size(); ++k) {
            const ElementLineReading& line = room.elements[k];
            std::string finding;
            for (const CheckFinding& found : check.findings) {
                if (found.lineNumber == line.lineNumber) finding = found.printed;
            }
            if (k == 0) roomHeader(room);
            rows.lines.push_back(elementRow(line, k, links, finding, layout));
            if (line.infiltration) {
                // The last infiltration line gives the room's floor, as the summary reads it.
                rows.airRow = rows.lines.back().row;
                rows.airLength = airInputs_[0];
                rows.airWidth = airInputs_[1];
            }
        }
        if (room.elements.empty()) {
            roomHeader(room);
            ++row_;
        }
        totalRows(room, check, layout, rows);
        ++row_;  // an empty row sets the rooms apart
        return rows;
    }

private:
    static constexpr std::uint32_t kFirstRow = 4;

    void headings() {
        using namespace sheet_columns;
        const report_format::Texts& texts = report_format::texts();
        sheet_.rowHeight(0, kTitleHeight);
        sheet_.text(0, 0, "采暖热负荷计算书 " + descriptionTitle(reading_.project), kTitle);
        sheet_.rowHeight(1, 48);
        sheet_.merged(1, 0, kLast,
                      "耗热量为六项输入之积, 冷风耗热量为 长×宽×温差×房间高度×空气密度×0.281/换气"
                      "时间; 合计为各行耗热量之和, 按楼层位置减去屋顶或地板, 底层乘 1.1, 顶层乘"
                      " 0.9。温差、传热系数、附加等按工程参数填入的数值随工程参数改变。带底色的单"
                      "元格与计算书印出的数字不同: 批注说明原因, 印出的数字列在 印出 两列。",
                      kWrapped);
        // The inputs' titles as the element panel shows them, those of the 冷风 line below.
        // The library keeps one row at a time: rows are written from the top.
        const std::uint32_t top = kFirstRow - 2;
        const std::uint32_t air = kFirstRow - 1;
        sheet_.rowHeight(top, kHeadingHeight);
        sheet_.text(top, kNumber, "房间编号", kNumberHeading);
        sheet_.text(top, kType, "房间类型", kHeading);
        sheet_.text(top, kIndoor, "室内温度(℃)", kNumberHeading);
        sheet_.text(top, kLine, "围护结构", kHeading);
        const std::array<std::string, 6> element = inputTitles(ColumnHeading::Element);
        for (std::uint16_t i = 0; i < 6; ++i) {
            sheet_.text(top, kFirstInput + i, element[i], kNumberHeading);
        }
        sheet_.text(top, kLoad, withoutColon(texts.load) + "(W)", kNumberHeading);
        sheet_.text(top, kHeatIndex, withoutColon(texts.heatIndex) + "(W/m²)", kNumberHeading);
        sheet_.text(top, kPrintedLoad, "印出耗热量(W)", kNumberHeading);
        sheet_.text(top, kPrintedIndex, "印出热指标(W/m²)", kNumberHeading);
        sheet_.text(top, kRemark, "说明", kHeading);
        sheet_.rowHeight(air, kHeadingHeight);
        for (std::uint16_t c = 0; c <= kLast; ++c) {
            if (c == kLine) {
                sheet_.text(air, c, gbk::toUtf8(kindText(kInfiltration)), kHeading);
            } else if (c >= kFirstInput && c < kFirstInput + 6) {
                const std::array<std::string, 6> infiltration =
                    inputTitles(ColumnHeading::Infiltration);
                sheet_.text(air, c, infiltration[c - kFirstInput], kNumberHeading);
            } else {
                sheet_.blank(air, c, kHeading);
            }
        }
    }

    void roomHeader(const RoomReading& room) {
        using namespace sheet_columns;
        if (!room.header) return;
        roomNumberCell(sheet_, row_, kNumber, room.header->roomNumber);
        sheet_.text(row_, kType, utf8(room.header->roomType));
        numberCell(sheet_, row_, kIndoor, room.header->indoorTemperature);
    }

    // Lines in front of the room's line of "*" (left by a room not finished) and blocks of no
    // room: shown as printed, counted in no total.
    void linesOfNoRoom(const RoomReading& room) {
        const size_t end = room.block.hasRoom() ? room.block.roomBegin : room.block.end;
        report_format::Lines lines(report_.substr(0, end), room.block.begin, room.block.firstLine);
        while (lines.next()) lineOfNoRoom(lines.line());
    }

    void lineOfNoRoom(std::string_view line) {
        using namespace sheet_columns;
        what_ = "不属于任何房间的行";
        if (const ElementLineResult element = readElementLine(line); element.reading) {
            RoomLinks none;
            const LineRow made = elementRow(*element.reading, 0, none, {}, {});
            sheet_.text(made.row, kRemark, kNoRoom,
                        Style{{}, Look::Plain, false, Mark::NotCounted});
        } else if (const std::optional<TotalLineReading> total = readTotalLine(line)) {
            // No element rows make it: its figures can only be shown as printed.
            const Style shown{kWhole.format, Look::Plain, true, Mark::NotCounted};
            const std::uint32_t row = row_++;
            sheet_.text(row, kLine, labelText(total->label), shown);
            sheet_.number(row, kLoad, static_cast<double>(total->load), shown);
            sheet_.number(row, kHeatIndex, static_cast<double>(total->heatIndex), shown);
            sheet_.text(row, kRemark, kNoRoom, shown);
        }
    }

    // A GBK text of the report in UTF-8: the kinds and labels come again and again.
    const std::string& utf8(std::string_view gbkText) {
        if (utf8Texts_.size() > 1024) utf8Texts_.clear();  // kinds typed by the users
        auto found = utf8Texts_.find(gbkText);
        if (found == utf8Texts_.end()) {
            found = utf8Texts_.emplace(std::string(gbkText), gbk::toUtf8(gbkText)).first;
        }
        return found->second;
    }
    const std::string& labelText(TotalLabel label) const {
        return labels_[static_cast<size_t>(label)];
    }

    // An input's cell: its formula over the project's cells where `--recompute` would give it
    // the new project's default (the field holds what the project gives by default), otherwise
    // the number or text typed. Returns what the cell computes.
    std::optional<double> inputCell(std::uint32_t row, size_t field, std::string_view typed,
                                    RoomLinks& links, std::optional<int> kind) {
        using namespace sheet_columns;
        const std::uint16_t column = kFirstInput + static_cast<std::uint16_t>(field);
        const std::optional<double> number = sheetNumber(typed);
        std::string& formula = inputFormula_;
        formula.clear();
        std::optional<double> computed;
        if (links.input && field == 2) {
            const Result<std::string>& given = defaults_.temperatureDifference(links.indoorText);
            if (given.ok() && *given == typed && links.indoor) {
                // The room's difference once, the room's other lines the same as it.
                formula = "=";
                if (links.differenceRow) {
                    xlsx::appendCellName(formula, *links.differenceRow, column);
                    computed = links.difference;
                } else {
                    formula += "ROUND(";
                    xlsx::appendCellName(formula, links.indoorRow, kIndoor);
                    formula += "-" + outdoorName_ + ",0)";
                    if (outdoor_) computed = sheetRound(*links.indoor - *outdoor_, 0);
                    links.differenceRow = row;
                    links.difference = computed;
                }
            }
        } else if (links.input && kind && field >= 3) {
            const LinkedDefault& given = linked_[static_cast<size_t>(*kind)][field - 3];
            if (given.text == typed && !given.formula.empty()) {
                formula = given.formula;
                computed = given.value;
            }
        }
        if (formula.empty()) {
            if (number) {
                sheet_.number(row, column, *number, Style{inputFormat(typed)});
            } else {
                sheet_.text(row, column, utf8(typed));
            }
            return number;
        }
        Style style{inputFormat(typed)};
        if (computed && computed == number) {
            sheet_.formula(row, column, formula, *computed, style);
            return computed;
        }
        // The project's cells give another number than the report prints: the formula stays.
        style.mark = Mark::Printed;
        MarkedCell marked{sheet_.name(),
                          row,
                          column,
                          what_ + ": " + utf8(kind_) + " 第 " + std::to_string(field + 1) + " 项",
                          computed ? fullText(*computed) : std::string("无数值"),
                          utf8(typed),
                          "按工程参数算得的数值与印出的不同",
                          kReportPrints};
        sheet_.formula(row, column, formula, computed.value_or(number.value_or(0)), style);
        sheet_.comment(row, column, noteText(marked));
        marks_.push_back(std::move(marked));
        return computed;
    }

    LineRow elementRow(const ElementLineReading& line, size_t index, RoomLinks& links,
                       const std::string& finding, const std::optional<TotalsLayout>& layout) {
        using namespace sheet_columns;
        LineRow made;
        made.row = row_++;
        made.component = componentOf(line);
        kind_ = line.kindText;
        const bool counted = !layout || layout->summed[index];
        made.counted = counted;
        const Style look{{}, Look::Plain, false, counted ? Mark::None : Mark::NotCounted};
        sheet_.text(made.row, kLine, utf8(line.kindText), look);
        std::optional<int> kind;
        if (links.input && index < links.input->lines.size()) kind = links.input->lines[index].kind;
        // The inputs multiplied left to right as the line reads, in the spreadsheet's double
        // precision; the infiltration line's last input divides.
        const size_t factors = line.infiltration ? 5 : 6;
        std::optional<double> load = 1.0;
        for (size_t i = 0; i < 6; ++i) {
            const std::optional<double> input = inputCell(made.row, i, line.fields[i], links, kind);
            if (line.infiltration && i < 2) airInputs_[i] = input;
            if (load && input) {
                *load = i < factors ? *load * *input : *load * infiltrationFactor() / *input;
            } else {
                load.reset();
            }
        }
        std::string& formula = formula_;
        formula.assign("=PRODUCT(");
        xlsx::appendCellName(formula, made.row, kFirstInput);
        formula += ':';
        xlsx::appendCellName(formula, made.row,
                             static_cast<std::uint16_t>(kFirstInput + factors - 1));
        formula += ')';
        if (line.infiltration) {
            formula += '*';
            formula += report_format::texts().infiltrationFactor;
            xlsx::appendCellName(formula, made.row, kFirstInput + 5);
        }
        made.load = load;
        made.marked = liveFigure(
            FigurePlace{sheet_, marks_, kReportPrints, made.row, kLoad, kPrintedLoad}, formula,
            load, line.load, kWhole,
            [&]() -> std::string {
                if (!load) return "输入不全是数字";
                if (!finding.empty()) return "印出的耗热量与本行的输入不符";
                return std::string(kFloatLoads);
            },
            [&] { return what_ + ": " + utf8(line.kindText) + " 耗热量"; });
        if (!counted) {
            const std::string why = "不计入合计: 本房间后面的" + utf8(line.kindText) +
                                    "行取代了它 (同一个位置只计最后一行)";
            sheet_.text(made.row, kRemark, why, look);
        }
        return made;
    }

    // 0.281, as the infiltration line prints it.
    static double infiltrationFactor() {
        static const double factor = [] {
            const std::string& text = report_format::texts().infiltrationFactor;  // "0.281/"
            return *sheetNumber(std::string_view(text).substr(0, text.size() - 1));
        }();
        return factor;
    }

    // The element rows that make the room's totals and its storey case, from the way entering
    // it again fills the slots; none where the room cannot be entered again at all.
    std::optional<TotalsLayout> totalsLayout(const RoomReading& room,
                                             const RoomCheck& check) const {
        if (check.lineSlots.size() != room.elements.size() || room.totals.empty()) {
            return std::nullopt;
        }
        TotalsLayout made;
        made.summed.assign(room.elements.size(), false);
        std::array<std::optional<size_t>, kSlotCount> slotLines;
        for (size_t i = 0; i < check.lineSlots.size(); ++i) {
            slotLines[static_cast<size_t>(check.lineSlots[i] - 1)] = i;
        }
        for (const std::optional<size_t>& line : slotLines) {
            if (line) made.summed[*line] = true;
        }
        const ElementLineReading* air = room.infiltrationLine();
        if (!air) return std::nullopt;
        made.infiltration = static_cast<size_t>(air - room.elements.data());
        made.floor = slotLines[kFloorSlot - 1];
        made.roof = slotLines[kRoofSlot - 1];
        // The storey case as the room was entered, or else the one its total lines show.
        const std::string& storeys = reading_.project.jzCengShu;
        for (const bool considerStoreys : {true, false}) {
            if (check.input && check.input->considerStoreys != considerStoreys) continue;
            std::vector<StoreyTotal> lines;
            try {
                lines = storeyTotals(storeys, considerStoreys, check.floorLoad, check.roofLoad);
            } catch (const Error& failure) {
                if (!isEntryRefusal(failure.kind())) throw;
                continue;
            }
            const bool same = std::equal(
                lines.begin(), lines.end(), room.totals.begin(), room.totals.end(),
                [](const StoreyTotal& a, const TotalLineReading& b) { return a.label == b.label; });
            if (same) {
                made.lines = std::move(lines);
                return made;
            }
        }
        return std::nullopt;
    }

    // Why a room's total shows another figure than its printed one.
    std::string totalCause(const RoomCheck& check, const TotalLineReading& total,
                           const RoomRows& rows) const {
        if (check.unchecked) return "本房间无法校核: " + check.unchecked->reason;
        std::string changed;
        bool itself = false;
        for (const CheckFinding& finding : check.findings) {
            if (finding.lineNumber == total.lineNumber) {
                itself = true;
                continue;
            }
            if (!changed.empty()) changed += ", ";
            changed += "第 " + std::to_string(finding.lineNumber) + " 行";
        }
        std::string why;
        if (!changed.empty()) why = "计算书" + changed + "的印出数字与输入不符";
        if (itself) {
            if (!why.empty()) why += "; ";
            why += "本行印出的合计与印出的各行不符";
        }
        if (!why.empty()) return why;
        const bool marked = std::any_of(rows.lines.begin(), rows.lines.end(),
                                        [](const LineRow& line) { return line.marked; });
        return std::string(marked ? kMarkedRows : kFloatLoads);
    }

    void totalRows(const RoomReading& room, const RoomCheck& check,
                   const std::optional<TotalsLayout>& layout, RoomRows& rows) {
        using namespace sheet_columns;
        const Style rule{{}, Look::Plain, true};
        for (size_t k = 0; k < room.totals.size(); ++k) {
            const TotalLineReading& total = room.totals[k];
            const std::uint32_t row = row_++;
            TotalRow& made = rows.totals[static_cast<size_t>(total.label)];
            const bool first = made.row == 0;
            if (first) made.row = row;
            sheet_.rowStyle(row, rule);
            sheet_.text(row, kLine, labelText(total.label), rule);
            if (!layout) {
                // No way of entering the room again gives its lines' places: as printed.
                const Style shown{kWhole.format, Look::Plain, true, Mark::Printed};
                sheet_.number(row, kLoad, static_cast<double>(total.load), shown);
                sheet_.number(row, kHeatIndex, static_cast<double>(total.heatIndex), shown);
                const std::string why = check.unchecked
                                            ? "本房间无法校核: " + check.unchecked->reason
                                            : std::string("合计行与楼层位置不符");
                sheet_.comment(row, kLoad, why + "; 合计无法写成公式, 此处是印出的数字");
                marks_.push_back({sheet_.name(), row, kLoad, what_ + ": " + labelText(total.label),
                                  "无公式", formatExact(total.load, 0, true), why, kReportPrints});
                if (first) made = {row, static_cast<double>(total.load), true};
                continue;
            }
            const StoreyFormula storey = storeyFormula(*layout, layout->lines.at(k), rows.lines);
            std::optional<double> load;
            if (storey.value) load = sheetRound(*storey.value, 0);
            std::string& formula = formula_;
            formula.assign("=ROUND(").append(storey.text).append(",0)");
            const FigurePlace place{sheet_, marks_, kReportPrints, row, kLoad, kPrintedLoad, true};
            auto why = [&] { return totalCause(check, total, rows); };
            const bool marked = liveFigure(place, formula, load, total.load, kWhole, why,
                                           [&] { return what_ + ": " + labelText(total.label); });
            if (first) made = {row, load, marked};
            // Per square metre of the room's floor, from its infiltration line.
            const LineRow& air = rows.lines[layout->infiltration];
            std::optional<double> index;
            if (storey.value && rows.airLength && rows.airWidth) {
                index = sheetRound(*storey.value / *rows.airLength / *rows.airWidth, 0);
            }
            formula.assign("=ROUND(");
            if (storey.endsInSubtraction) {
                formula.append("(").append(storey.text).append(")");
            } else {
                formula.append(storey.text);
            }
            formula += '/';
            xlsx::appendCellName(formula, air.row, kFirstInput);
            formula += '/';
            xlsx::appendCellName(formula, air.row, kFirstInput + 1);
            formula += ",0)";
            liveFigure(
                FigurePlace{sheet_, marks_, kReportPrints, row, kHeatIndex, kPrintedIndex, true},
                formula, index, total.heatIndex, kWhole, why,
                [&] { return what_ + ": " + labelText(total.label) + " 热指标"; });
        }
    }

    Sheet& sheet_;
    const ReportReading& reading_;
    std::string_view report_;
    Marks& marks_;
    Parameters parameters_;
    ProjectDefaults defaults_;
    std::string outdoorName_;  // 室外计算温度, as the formulas name its cell
    std::optional<double> outdoor_;
    std::array<std::array<LinkedDefault, 3>, kKindCount> linked_;  // fields 4 to 6 by kind
    std::string inputFormula_;
    std::uint32_t row_ = kFirstRow;
    std::string what_;                                // the room, as the marks name it
    std::string_view kind_;                           // the element line being written, GBK
    std::array<std::optional<double>, 2> airInputs_;  // length and width of the last 冷风 line
    std::map<std::string, std::string, std::less<>> utf8Texts_;
    std::array<std::string, report_format::kTotalLabelCount> labels_;  // without their colons
    std::string formula_;  // the formula being written, its room kept from row to row
};

// ---- 汇总 ---------------------------------------------------------------------------------

// The summary's columns on the sheet: the rooms table's, the components', the printed
// whole-building load where it differs, then 说明.
constexpr std::uint16_t kFirstComponent = kSummaryColumnCount;
constexpr std::uint16_t kPrintedBuilding = kFirstComponent + kComponentCount;
constexpr std::uint16_t kSummaryRemark = kPrintedBuilding + 1;
constexpr std::uint16_t column(SummaryColumn c) {
    return static_cast<std::uint16_t>(c);
}
// The columns of the loads by storey position, in the table's order, and the total lines each
// shows.
constexpr SummaryColumn kStoreyColumns[] = {SummaryColumn::FirstOrBottom, SummaryColumn::Middle,
                                            SummaryColumn::SecondOrTop, SummaryColumn::Whole};
constexpr std::array<std::array<TotalLabel, 2>, 4> kStoreyLabels{{
    {TotalLabel::First, TotalLabel::Bottom},
    {TotalLabel::Middle, TotalLabel::Middle},
    {TotalLabel::Second, TotalLabel::Top},
    {TotalLabel::Whole, TotalLabel::Whole},
}};

// A room's or the building's load by storey position in a column of the table: the summary
// and its sums name them alike.
template <typename Figures>
auto storeyFigure(const Figures& figures, size_t storey) {
    switch (kStoreyColumns[storey]) {
        case SummaryColumn::FirstOrBottom:
            return figures.firstOrBottom;
        case SummaryColumn::Middle:
            return figures.middle;
        case SummaryColumn::SecondOrTop:
            return figures.secondOrTop;
        default:
            return figures.whole;
    }
}

// A figure of the summary: its formula over 计算书 or its own row, what the spreadsheet computes
// and the summary's printed figure; whether they differ is decided before any row is written,
// so that the count of marked cells can head the sheet.
struct SummaryCell {
    std::uint16_t column = 0;
    std::string formula;
    std::optional<double> value;
    Extended printed = 0;
    Figure figure = kWhole;
    bool marked = false;
    std::string why;  // when marked
};

class SummarySheet {
public:
    SummarySheet(Sheet& sheet, Marks& marks, const ReportReading& reading,
                 const std::vector<RoomRows>& calculation)
        : sheet_(sheet),
          marks_(marks),
          calculation_(calculation),
          rooms_(summarizeReport(reading)),
          building_(sumBuilding(rooms_)),
          chart_(chartData(rooms_)),
          parameters_(reading.project),
          description_(descriptionTitle(reading.project)),
          totalRow_(kFirstRow + static_cast<std::uint32_t>(rooms_.size())) {
        storeyName_ = Parameters::name(&ProjectRecord::jzCengShu);
        if (const std::optional<double> storeys = parameters_.value(storeyName_)) {
            storeyCount_ = std::max(std::floor(*storeys), 3.0);
        }
    }

    // What the charts draw, by row of the rooms table: the charts' own sheet reads the cells.
    const ChartData& chart() const { return chart_; }
    const std::vector<RoomSummary>& rooms() const { return rooms_; }
    std::uint32_t roomRow(size_t room) const {
        return kFirstRow + static_cast<std::uint32_t>(room);
    }
    std::uint32_t totalRow() const { return totalRow_; }
    std::optional<double> totalValue(std::uint16_t c) const {
        for (const SummaryCell& total : totals_) {
            if (total.column == c) return total.value;
        }
        return std::nullopt;
    }
    std::optional<double> roomValue(size_t room, std::uint16_t c) const {
        std::vector<SummaryCell> figures;
        roomCells(rooms_[room], roomRow(room), figures);
        for (const SummaryCell& figure : figures) {
            if (figure.column == c) return figure.value;
        }
        return std::nullopt;
    }

    // The summary's figures and which of them differ from the summary's printed ones, the
    // rooms' as their sums need them; returns how many differ.
    size_t plan() {
        formulas_ = false;  // only the values and which differ
        size_t marked = 0;
        const std::uint16_t load = column(SummaryColumn::BuildingLoad);
        for (size_t i = 0; i < rooms_.size(); ++i) {
            roomCells(rooms_[i], roomRow(i), cells_);
            std::optional<double> roomLoad;
            std::optional<double> area;
            std::optional<double> storeys;
            bool fromMarked = false;
            for (const SummaryCell& figure : cells_) {
                marked += figure.marked;
                fromMarked = fromMarked || figure.marked;
                if (figure.column == load) roomLoad = figure.value;
                if (figure.column == column(SummaryColumn::Area)) area = figure.value;
                if (figure.column == column(SummaryColumn::Storeys)) storeys = figure.value;
                if (!rooms_[i].counted()) continue;
                ColumnSum& sum = sums_[figure.column];
                addTo(sum.value, figure.value);
                sum.fromMarked = sum.fromMarked || figure.marked;
            }
            if (!rooms_[i].counted()) continue;
            loadsFromMarked_ = loadsFromMarked_ || fromMarked;
            if (area && storeys) {
                addTo(indexedLoad_, roomLoad);
                addTo(indexedArea_, *area * *storeys);
            }
        }
        formulas_ = true;
        totals_ = totalCells();
        for (const SummaryCell& total : totals_) marked += total.marked;
        return marked;
    }

    // The sheet, `allMarks` the count of marked cells in the book; charts from `chartData`.
    void write(size_t allMarks, const std::string& chartData) {
        sheet_.columnWidth(0, 0, 8);
        sheet_.columnWidth(1, 1, 10);
        sheet_.columnWidth(2, 2, 10);
        sheet_.columnWidth(3, 7, 9);
        sheet_.columnWidth(column(SummaryColumn::Storeys), column(SummaryColumn::Storeys), 6);
        sheet_.columnWidth(column(SummaryColumn::BuildingLoad), column(SummaryColumn::BuildingLoad),
                           11);
        sheet_.columnWidth(column(SummaryColumn::HeatIndex), column(SummaryColumn::HeatIndex), 8);
        sheet_.columnWidth(kFirstComponent, kPrintedBuilding - 1, 8);
        sheet_.columnWidth(kPrintedBuilding, kPrintedBuilding, 11);
        sheet_.columnWidth(kSummaryRemark, kSummaryRemark, 28);
        sheet_.freeze(kFirstRow, 2);
        head(allMarks);
        for (size_t i = 0; i < rooms_.size(); ++i) writeRoom(rooms_[i], i);
        writeTotals();
        sheet_.printSetup(
            {true, std::pair{kFirstRow - 1, kFirstRow - 1}, description_, charts(chartData)});
    }

private:
    static constexpr std::uint32_t kFirstRow = 4;
    // Charts as wide as the table and as high as a landscape page of it leaves below its
    // repeated heading, in pixels.
    static constexpr std::uint32_t kChartWidth = 1400;
    static constexpr std::uint32_t kChartHeight = 820;
    static constexpr std::uint32_t kRowPixels = 20;

    void head(size_t allMarks) {
        sheet_.rowHeight(0, kTitleHeight);
        sheet_.text(0, 0, "工程汇总 " + description_, kTitle);
        sheet_.text(1, 0, "全楼热负荷(W)");
        const std::uint16_t load = column(SummaryColumn::BuildingLoad);
        const std::uint16_t index = column(SummaryColumn::HeatIndex);
        if (const std::optional<double> value = totalValue(load)) {
            sheet_.formula(1, 2, "=" + cell(totalRow_, load), *value, plain(kWhole));
        }
        sheet_.text(1, 4, "热指标(W/m²)");
        if (const std::optional<double> value = totalValue(index)) {
            sheet_.formula(1, 6, "=" + cell(totalRow_, index), *value, plain(kWhole));
        } else {
            sheet_.text(1, 6, "-");
        }
        sheet_.text(1, 8, uncountedNote(building_));
        if (allMarks == 0) {
            sheet_.text(2, 0, "每个公式的结果都与计算书印出的数字相同。");
        } else {
            sheet_.text(2, 0,
                        "与计算书印出不同的单元格 " + std::to_string(allMarks) +
                            " 个 (带底色, 批注说明原因, 印出的数字在旁边):");
            sheet_.link(2, 8, "'" + std::string(kMarksName) + "'!A1", "逐个列在工作表 标记");
        }
        sheet_.rowHeight(kFirstRow - 1, kHeadingHeight);
        for (size_t c = 0; c < kSummaryColumnCount; ++c) {
            const SummaryColumnSpec& spec = summaryColumns()[c];
            sheet_.text(kFirstRow - 1, static_cast<std::uint16_t>(c), spec.heading,
                        spec.number || c == column(SummaryColumn::Number) ||
                                c == column(SummaryColumn::Indoor)
                            ? kNumberHeading
                            : kHeading);
        }
        for (size_t c = 0; c < kComponentCount; ++c) {
            sheet_.text(kFirstRow - 1, static_cast<std::uint16_t>(kFirstComponent + c),
                        std::string(componentName(Component(c))) + "(W)", kNumberHeading);
        }
        sheet_.text(kFirstRow - 1, kPrintedBuilding, "印出全楼负荷(W)", kNumberHeading);
        sheet_.text(kFirstRow - 1, kSummaryRemark, "说明", kHeading);
    }

    // A cell of the room's lines on 计算书 and what it computes.
    static std::string lineCell(std::uint32_t row, std::uint16_t c) {
        return cellOf(kCalculationName, row, c);
    }

    // Decides whether a figure differs from the printed one; the reason is made only then.
    template <typename Why>
    static void decide(SummaryCell& figure, Why&& why) {
        figure.marked =
            !figure.value || !showsAs(*figure.value, figure.printed, figure.figure.decimals);
        if (figure.marked) figure.why = why();
    }

    // A room's figures, into `made`.
    void roomCells(const RoomSummary& room, std::uint32_t row,
                   std::vector<SummaryCell>& made) const {
        using namespace sheet_columns;
        made.clear();
        // Room for every figure of the row: the figures refer to each other as they are made.
        made.reserve(kSummaryColumnCount + kComponentCount);
        const RoomRows& rows = calculation_[room.block];
        auto fromCalculation = [&](bool marked, std::uint32_t at) {
            return marked ? "计算书第 " + std::to_string(at + 1) + " 行的单元格与印出的不同"
                          : std::string(kExtended);
        };
        if (room.area && rows.airRow && rows.airLength && rows.airWidth) {
            SummaryCell& area = made.emplace_back();
            area.column = column(SummaryColumn::Area);
            if (formulas_)
                area.formula = "=" + lineCell(*rows.airRow, kFirstInput) + "*" +
                               lineCell(*rows.airRow, kFirstInput + 1);
            area.value = *rows.airLength * *rows.airWidth;
            area.printed = *room.area;
            area.figure = kArea;
            decide(area, [] { return std::string(kExtended); });
        }
        std::array<std::optional<double>, 4> storeys;
        for (size_t s = 0; s < std::size(kStoreyColumns); ++s) {
            const std::optional<Extended> printed = storeyFigure(room, s);
            const TotalRow* line = nullptr;
            for (TotalLabel label : kStoreyLabels[s]) {
                if (rows.totals[static_cast<size_t>(label)].row) {
                    line = &rows.totals[static_cast<size_t>(label)];
                }
            }
            if (!printed || !line) continue;
            SummaryCell& storey = made.emplace_back();
            storey.column = column(kStoreyColumns[s]);
            if (formulas_) storey.formula = "=" + lineCell(line->row, kLoad);
            storey.value = storeys[s] = line->load;
            storey.printed = *printed;
            decide(storey, [&] { return fromCalculation(line->marked, line->row); });
        }
        if (room.counted()) buildingFigures(room, row, storeys, made);
        for (size_t c = 0; c < kComponentCount; ++c) {
            if (std::optional<SummaryCell> part = componentCell(room, rows, c)) {
                made.push_back(std::move(*part));
            }
        }
    }

    // 计入层数, 全楼负荷 and 热指标 of a room that counts.
    void buildingFigures(const RoomSummary& room, std::uint32_t row,
                         const std::array<std::optional<double>, 4>& storeys,
                         std::vector<SummaryCell>& made) const {
        const bool middle = room.middle.has_value();
        // A room of the middle storeys counts for the building's storeys less two, plus its
        // bottom and top where it prints them.
        const int below = middle && !(room.firstOrBottom && room.secondOrTop) ? 1 : 0;
        SummaryCell& counted = made.emplace_back();
        counted.column = column(SummaryColumn::Storeys);
        counted.figure = {{}, 0};
        if (middle) {
            counted.formula = "=MAX(INT(" + std::string(storeyName_) + "),3)";
            if (below) counted.formula += "-1";
            if (storeyCount_) counted.value = *storeyCount_ - below;
        } else {
            counted.value = room.storeys;  // one or two storeys: a number, not a formula
        }
        counted.printed = room.storeys;
        decide(counted, [] { return std::string("建筑层数不是数字"); });

        SummaryCell& load = made.emplace_back();
        load.column = column(SummaryColumn::BuildingLoad);
        auto at = [&](size_t storey) { return cell(row, column(kStoreyColumns[storey])); };
        if (middle) {
            // Bottom, the middle storey as often as the building has storeys between (the
            // storeys counted less the bottom and top, or less one of them), top.
            load.value = 0.0;
            std::string& formula = load.formula;
            formula = "=";
            if (room.firstOrBottom) {
                if (formulas_) formula += at(0) + "+";
                addTo(load.value, storeys[0]);
            }
            if (formulas_) {
                formula += "(" + cell(row, counted.column) + (below ? "-1)*" : "-2)*") + at(1);
            }
            if (storeyCount_) {
                addTo(load.value, storeys[1], *storeyCount_ - 2);
            } else {
                load.value.reset();
            }
            if (room.secondOrTop) {
                if (formulas_) formula += "+" + at(2);
                addTo(load.value, storeys[2]);
            }
        } else if (room.whole) {
            if (formulas_) load.formula = "=" + at(3);
            load.value = storeys[3];
        } else {
            if (formulas_) load.formula = "=" + at(0) + "+" + at(2);
            load.value = storeys[0];
            addTo(load.value, storeys[2]);
        }
        load.printed = *room.buildingLoad;
        const bool fromMarked =
            std::any_of(made.begin(), made.end(), [](const SummaryCell& c) { return c.marked; });
        decide(load, [&] {
            return fromMarked ? std::string("本行的层负荷与程序的汇总不同")
                              : std::string(kExtended);
        });

        if (!room.heatIndex) return;
        std::optional<double> area;
        for (const SummaryCell& figure : made) {
            if (figure.column == column(SummaryColumn::Area)) area = figure.value;
        }
        SummaryCell& index = made.emplace_back();
        index.column = column(SummaryColumn::HeatIndex);
        const std::string storeysCell = cell(row, column(SummaryColumn::Storeys));
        if (formulas_)
            index.formula = "=" + cell(row, load.column) + "/(" +
                            cell(row, column(SummaryColumn::Area)) + "*" + storeysCell + ")";
        if (load.value && area && counted.value) {
            index.value = *load.value / (*area * *counted.value);
        }
        index.printed = *room.heatIndex;
        decide(index, [] { return std::string(kExtended); });
    }

    // A component of a room: the sum of its lines that a total counts, each as the report
    // prints it, in whole watts, as the program's summary adds them.
    std::optional<SummaryCell> componentCell(const RoomSummary& room, const RoomRows& rows,
                                             size_t component) const {
        using sheet_columns::kLoad;
        SummaryCell part;
        part.column = static_cast<std::uint16_t>(kFirstComponent + component);
        part.printed = room.components[component];
        part.value = 0.0;
        std::vector<const LineRow*> summed;
        std::string left;  // the lines that no total counts
        bool fromMarked = false;
        for (const LineRow& line : rows.lines) {
            if (line.component != Component(component)) continue;
            if (!line.counted) {
                left +=
                    (left.empty() ? "计算书第 " : ", 第 ") + std::to_string(line.row + 1) + " 行";
                continue;
            }
            summed.push_back(&line);
            fromMarked = fromMarked || line.marked;
        }
        if (summed.empty() && left.empty()) return std::nullopt;
        std::string& formula = part.formula;
        formula = summed.empty() ? "=0" : "=";
        // Runs of neighbouring rows: ROUND(K5,0)+SUMPRODUCT(ROUND(K7:K9,0)).
        for (size_t i = 0; i < summed.size();) {
            size_t j = i;
            while (j + 1 < summed.size() && summed[j + 1]->row == summed[j]->row + 1) ++j;
            double run = 0;
            for (size_t k = i; k <= j; ++k) {
                if (!summed[k]->load) part.value.reset();
                if (part.value) run += sheetRound(*summed[k]->load, 0);
            }
            if (part.value) *part.value += run;
            if (formulas_) {
                if (i > 0) formula += '+';
                if (j > i) {
                    formula += "SUMPRODUCT(ROUND(" + lineCell(summed[i]->row, kLoad) + ":" +
                               cell(summed[j]->row, kLoad) + ",0))";
                } else {
                    formula += "ROUND(" + lineCell(summed[i]->row, kLoad) + ",0)";
                }
            }
            i = j + 1;
        }
        decide(part, [&] {
            std::string why;
            if (!left.empty()) why = left + "被后面的一行取代, 不计入; 程序的汇总计入了它";
            if (fromMarked) {
                if (!why.empty()) why += "; ";
                why += "计算书的行中有公式结果与印出不同的";
            }
            return why.empty() ? std::string(kExtended) : why;
        });
        return part;
    }

    // 合计: the rooms that count (计入层数 above 0), as the summary sums them.
    std::vector<SummaryCell> totalCells() const {
        std::vector<SummaryCell> made;
        made.reserve(kSummaryColumnCount + kComponentCount);
        if (rooms_.empty()) return made;
        const std::uint32_t last = totalRow_ - 1;
        const std::string counted =
            cells(kFirstRow, last, column(SummaryColumn::Storeys)) + ",\">0\",";
        auto why = [](bool fromMarked) {
            return fromMarked ? std::string("所加的房间中有与程序的汇总不同的")
                              : std::string(kExtended);
        };
        auto sumOf = [&](std::uint16_t c, std::string formula, Extended printed,
                         const Figure& figure) {
            SummaryCell& sum = made.emplace_back();
            sum.column = c;
            sum.formula = std::move(formula);
            sum.value = sums_[c].value;
            sum.printed = printed;
            sum.figure = figure;
            decide(sum, [&] { return why(sums_[c].fromMarked); });
        };
        auto sumOfCounted = [&](std::uint16_t c, Extended printed, const Figure& figure) {
            sumOf(c, "=SUMIF(" + counted + cells(kFirstRow, last, c) + ")", printed, figure);
        };
        sumOfCounted(column(SummaryColumn::Area), building_.area, kArea);
        for (size_t s = 0; s < std::size(kStoreyColumns); ++s) {
            sumOfCounted(column(kStoreyColumns[s]), storeyFigure(building_, s), kWhole);
        }
        for (std::uint16_t k = 0; k < kComponentCount; ++k) {
            sumOfCounted(kFirstComponent + k, building_.components[k], kWhole);
        }
        const std::uint16_t load = column(SummaryColumn::BuildingLoad);
        const std::uint16_t area = column(SummaryColumn::Area);
        sumOf(load, "=SUM(" + cells(kFirstRow, last, load) + ")", building_.buildingLoad, kWhole);
        if (!building_.heatIndex) return made;
        // Over the rooms with an area: a room left out counts for no storey.
        SummaryCell& index = made.emplace_back();
        index.column = column(SummaryColumn::HeatIndex);
        index.formula = "=SUMIFS(" + cells(kFirstRow, last, load) + "," +
                        cells(kFirstRow, last, area) + ",\"<>\")/SUMPRODUCT(" +
                        cells(kFirstRow, last, area) + "," +
                        cells(kFirstRow, last, column(SummaryColumn::Storeys)) + ")";
        if (indexedLoad_ && indexedArea_) index.value = *indexedLoad_ / *indexedArea_;
        index.printed = *building_.heatIndex;
        decide(index, [&] { return why(loadsFromMarked_); });
        return made;
    }

    // Writes a planned figure; a marked one with its note, listed among the marks as `whose`
    // figure of its column.
    void writeFigure(const SummaryCell& figure, std::uint32_t row, const std::string& whose,
                     bool total) {
        Style style{figure.figure.format, Look::Plain, total};
        if (!figure.marked) {
            if (figure.formula.empty()) {
                sheet_.number(row, figure.column, *figure.value, style);
            } else {
                sheet_.formula(row, figure.column, figure.formula, *figure.value, style);
            }
            return;
        }
        style.mark = Mark::Printed;
        MarkedCell marked{sheet_.name(),
                          row,
                          figure.column,
                          whose + columnTitle(figure.column),
                          figure.value ? fullText(*figure.value) : std::string("无数值"),
                          formatExact(figure.printed, figure.figure.decimals, true),
                          figure.why,
                          kSummaryPrints};
        sheet_.formula(row, figure.column, figure.formula,
                       figure.value.value_or(static_cast<double>(figure.printed)), style);
        sheet_.comment(row, figure.column, noteText(marked));
        marks_.push_back(std::move(marked));
    }

    std::string columnTitle(std::uint16_t c) const {
        if (c >= kFirstComponent) return componentName(Component(c - kFirstComponent));
        return summaryColumns()[c].heading;
    }

    void writeRoom(const RoomSummary& room, size_t index) {
        const std::uint32_t row = roomRow(index);
        const RoomRows& rows = calculation_[room.block];
        roomNumberCell(sheet_, row, column(SummaryColumn::Number), room.roomNumber);
        sheet_.text(row, column(SummaryColumn::Type), gbk::toUtf8(room.roomType));
        const std::uint16_t indoor = column(SummaryColumn::Indoor);
        if (rows.indoor) {
            sheet_.formula(row, indoor, "=" + lineCell(rows.firstRow, sheet_columns::kIndoor),
                           *rows.indoor, Style{inputFormat(room.indoorTemperature)});
        } else {
            sheet_.text(row, indoor, gbk::toUtf8(room.indoorTemperature));
        }
        const std::string name =
            "房间 " + gbk::toUtf8(room.roomNumber) + " " + gbk::toUtf8(room.roomType) + ": ";
        roomCells(room, row, cells_);
        for (const SummaryCell& figure : cells_) {
            writeFigure(figure, row, name, false);
            if (figure.marked && figure.column == column(SummaryColumn::BuildingLoad)) {
                sheet_.number(row, kPrintedBuilding, static_cast<double>(figure.printed),
                              Style{kWhole.format, Look::Plain, false, Mark::Printed});
            }
        }
        if (!room.counted()) {
            sheet_.number(row, column(SummaryColumn::Storeys), 0);
            const std::uint16_t load = column(SummaryColumn::BuildingLoad);
            sheet_.text(row, load, "未计算", Style{{}, Look::Plain, false, Mark::NotCounted});
            sheet_.comment(row, load, room.uncounted);
        }
        sheet_.text(row, kSummaryRemark, room.remark());
    }

    void writeTotals() {
        const std::uint32_t row = totalRow_;
        const Style rule{{}, Look::Plain, true};
        bool printedRow = false;
        for (std::uint16_t c = 0; c <= kSummaryRemark; ++c) {
            const bool figure = std::any_of(totals_.begin(), totals_.end(),
                                            [c](const SummaryCell& t) { return t.column == c; });
            if (c == 0) {
                sheet_.text(row, c, "合计", rule);
            } else if (c == kSummaryRemark && building_.uncounted) {
                sheet_.text(row, c, std::to_string(building_.uncounted) + " 个房间未计算", rule);
            } else if (!figure) {
                sheet_.blank(row, c, rule);
            }
        }
        for (const SummaryCell& total : totals_) {
            writeFigure(total, row, "合计: ", true);
            printedRow = printedRow || total.marked;
        }
        if (!printedRow) return;
        // The summary's printed sums where the live ones differ.
        sheet_.text(row + 1, 0, "印出合计");
        for (const SummaryCell& total : totals_) {
            if (!total.marked) continue;
            sheet_.number(row + 1, total.column, static_cast<double>(total.printed),
                          Style{total.figure.format, Look::Plain, false, Mark::Printed});
        }
    }

    // The building's components as a pie and the largest rooms as stacked bars, each on a page
    // of its own after the table, drawn from the charts' sheet, which reads the cells above.
    // Returns the rows where the charts' pages begin.
    std::vector<std::uint32_t> charts(const std::string& chartData) {
        if (rooms_.empty() || building_.enteredLoad() <= 0) return {};
        const std::uint32_t pie = totalRow_ + 3;
        const std::uint32_t chartRows = kChartHeight / kRowPixels + 1;
        const std::uint32_t bars = pie + chartRows + 1;
        std::vector<std::uint32_t> pages{pie};
        sheet_.pieChart({pie, 0, kChartWidth, kChartHeight}, "各部分耗热量",
                        {chartData, 1, 0, kComponentCount, 0},
                        {chartData, 1, 1, kComponentCount, 1});
        if (!chart_.bars.empty()) {
            pages.push_back(bars);
            const auto last = static_cast<std::uint32_t>(chart_.bars.size());
            sheet_.stackedBarChart(
                {bars, 0, kChartWidth, kChartHeight}, "耗热量最大的房间",
                {{chartData, 1, 3, last, 3},
                 {chartData, 1, 4, last, static_cast<std::uint16_t>(3 + kComponentCount)},
                 0,
                 "房间编号",
                 "耗热量(W)"});
            sheet_.text(bars + chartRows, 0, chartRestText(chart_));
        }
        return pages;
    }

    Sheet& sheet_;
    Marks& marks_;
    const std::vector<RoomRows>& calculation_;
    std::vector<RoomSummary> rooms_;
    BuildingTotals building_;
    ChartData chart_;
    Parameters parameters_;
    std::string description_;
    const char* storeyName_ = nullptr;
    std::optional<double> storeyCount_;  // the storeys a room of the middle storeys spans
    std::uint32_t totalRow_;
    std::vector<SummaryCell> cells_;  // the figures of the room being planned or written
    bool formulas_ = true;            // whether the figures are made with their formulas
    std::vector<SummaryCell> totals_;
    // The sums of the rooms that count, by column, and whether a figure summed is marked.
    struct ColumnSum {
        std::optional<double> value = 0.0;
        bool fromMarked = false;
    };
    std::array<ColumnSum, kSummaryRemark + 1> sums_{};
    std::optional<double> indexedLoad_ = 0.0;  // the heat index's loads and areas
    std::optional<double> indexedArea_ = 0.0;
    bool loadsFromMarked_ = false;
};

// ---- 图表数据 -------------------------------------------------------------------------------

// What the summary's charts draw, as formulas over its cells, on a sheet that is not printed:
// the building's components and the largest rooms by component.
void writeChartData(Sheet& sheet, const SummarySheet& summary) {
    sheet.hide();
    sheet.text(0, 0, "部分", kHeading);
    sheet.text(0, 1, "耗热量(W)", kHeading);
    sheet.text(0, 3, "房间编号", kHeading);
    for (std::uint16_t c = 0; c < kComponentCount; ++c) {
        sheet.text(0, static_cast<std::uint16_t>(4 + c), componentName(Component(c)), kHeading);
    }
    const std::vector<ChartBar>& bars = summary.chart().bars;
    const std::uint32_t rows = std::max<std::uint32_t>(kComponentCount, bars.size());
    for (std::uint32_t row = 1; row <= rows; ++row) {
        if (row <= kComponentCount) {
            const auto c = static_cast<std::uint16_t>(kFirstComponent + row - 1);
            sheet.text(row, 0, componentName(Component(row - 1)));
            sheet.formula(row, 1, "=" + cellOf(kSummaryName, summary.totalRow(), c),
                          summary.totalValue(c).value_or(0), plain(kWhole));
        }
        if (row > bars.size()) continue;
        const ChartBar& bar = bars[row - 1];
        const std::uint32_t at = summary.roomRow(bar.room);
        sheet.text(row, 3, gbk::toUtf8(bar.label));
        for (std::uint16_t c = 0; c < kComponentCount; ++c) {
            const auto from = static_cast<std::uint16_t>(kFirstComponent + c);
            sheet.formula(row, static_cast<std::uint16_t>(4 + c),
                          "=" + cellOf(kSummaryName, at, from),
                          summary.roomValue(bar.room, from).value_or(0), plain(kWhole));
        }
    }
}

// ---- 标记 ---------------------------------------------------------------------------------

// Every marked cell of the book, each with a link to it.
void writeMarks(Sheet& sheet, const Marks& marks, const std::string& description) {
    // A sheet holds so many links; any further cells are named without one.
    constexpr size_t kMostLinks = 65'000;
    sheet.columnWidth(0, 1, 8);
    sheet.columnWidth(2, 2, 30);
    sheet.columnWidth(3, 3, 20);
    sheet.columnWidth(4, 4, 10);
    sheet.columnWidth(5, 5, 60);
    sheet.printSetup({true, std::pair{2u, 2u}, description, {}});
    sheet.freeze(3, 0);
    sheet.rowHeight(0, kTitleHeight);
    sheet.text(0, 0, "与计算书印出不同的单元格", kTitle);
    sheet.text(1, 0,
               marks.empty() ? std::string("没有: 每个公式的结果都与计算书印出的数字相同。")
                             : std::to_string(marks.size()) +
                                   " 个。公式照常计算, 印出的数字列在这里和单元格旁边;"
                                   " 点击单元格名转到它。");
    const char* const headings[] = {"工作表", "单元格", "内容", "公式得", "印出", "原因"};
    for (std::uint16_t c = 0; c < 6; ++c) sheet.text(2, c, headings[c], kHeading);
    std::uint32_t row = 3;
    for (const MarkedCell& marked : marks) {
        const std::string name = cell(marked.row, marked.column);
        sheet.text(row, 0, marked.sheet);
        if (row - 3 < kMostLinks) {
            sheet.link(row, 1, "'" + std::string(marked.sheet) + "'!" + name, name);
        } else {
            sheet.text(row, 1, name);
        }
        sheet.text(row, 2, marked.what);
        sheet.text(row, 3, marked.shown);
        sheet.text(row, 4, std::string(marked.printedBy) + " " + marked.printed);
        sheet.text(row, 5, marked.why, kWrapped);
        ++row;
    }
}

}  // namespace

void writeReportWorkbook(const std::string& path, std::string_view report) {
    const ReportReading reading = readReport(report);
    const std::string description = descriptionTitle(reading.project);
    xlsx::writeBook(path, [&](xlsx::Book& book) {
        Sheet calculation = book.addSheet(kCalculationName);
        Sheet summary = book.addSheet(kSummaryName);
        Sheet project = book.addSheet(kProjectName);
        Sheet marksSheet = book.addSheet(kMarksName);
        Sheet chartData = book.addSheet(kChartDataName);
        Marks marks;
        std::vector<RoomRows> rows;
        rows.reserve(reading.rooms.size());
        {
            CalculationSheet sheet(calculation, reading, report, marks);
            for (const RoomReading& room : reading.rooms) rows.push_back(sheet.block(room));
        }
        SummarySheet summarySheet(summary, marks, reading, rows);
        const size_t summaryMarks = summarySheet.plan();
        summarySheet.write(marks.size() + summaryMarks, chartData.name());
        writeProjectSheet(book, project, reading);
        writeMarks(marksSheet, marks, description);
        writeChartData(chartData, summarySheet);
    });
}

void writeComparisonWorkbook(const std::string& path, const ReportComparison& comparison,
                             std::string_view beforeName, std::string_view afterName) {
    xlsx::writeBook(path, [&](xlsx::Book& book) {
        Sheet sheet = book.addSheet("对比");
        Sheet marksSheet = book.addSheet(kMarksName);
        Marks marks;
        constexpr std::uint16_t kPrintedDifference = kComparisonColumnCount;
        constexpr std::uint16_t kPrintedPercent = kComparisonColumnCount + 1;
        constexpr std::uint32_t kHeadingRow = 5;
        sheet.columnWidth(0, 1, 10);
        sheet.columnWidth(2, 5, 13);
        sheet.columnWidth(6, 6, 30);
        sheet.columnWidth(kPrintedDifference, kPrintedPercent, 11);
        sheet.printSetup({false, std::pair{kHeadingRow, kHeadingRow}, "计算书对比", {}});
        sheet.rowHeight(0, kTitleHeight);
        sheet.text(0, 0, "计算书对比", kTitle);
        sheet.text(1, 0, "原计算书: " + std::string(beforeName));
        sheet.text(2, 0, "新计算书: " + std::string(afterName));
        sheet.text(
            3, 0,
            buildingChangeText(comparison.before.buildingLoad, comparison.after.buildingLoad));
        sheet.rowHeight(kHeadingRow, kHeadingHeight);
        for (std::uint16_t c = 0; c < kComparisonColumnCount; ++c) {
            sheet.text(kHeadingRow, c, comparisonColumns()[c].csvHeading,
                       c >= 2 && c <= 5 ? kNumberHeading : kHeading);
        }
        sheet.text(kHeadingRow, kPrintedDifference, "印出差值(W)", kNumberHeading);
        sheet.text(kHeadingRow, kPrintedPercent, "印出变化(%)", kNumberHeading);
        sheet.freeze(kHeadingRow + 1, 2);
        // The difference and the change in per cent of a row whose loads stand in C and D
        // (`old` and `now` as the sheet holds them).
        auto changes = [&](std::uint32_t row, const LoadChange& change, double old, double now,
                           bool total) {
            const std::string before = cell(row, 2);
            const std::string after = cell(row, 3);
            const std::string what =
                total ? std::string("合计") : "房间 " + gbk::toUtf8(change.roomNumber);
            if (const std::optional<Extended> difference = change.difference()) {
                liveFigure(
                    FigurePlace{sheet, marks, kComparisonPrints, row, 4, kPrintedDifference, total},
                    "=" + after + "-" + before, now - old, *difference, kWhole,
                    [] { return std::string(kExtended); }, [&] { return what + ": 差值"; });
            }
            if (const std::optional<Extended> percent = change.percent()) {
                liveFigure(
                    FigurePlace{sheet, marks, kComparisonPrints, row, 5, kPrintedPercent, total},
                    "=(" + after + "-" + before + ")/" + before + "*100", (now - old) / old * 100,
                    *percent, kPercent, [] { return std::string(kExtended); },
                    [&] { return what + ": 变化(%)"; });
            }
        };
        double beforeSum = 0;
        double afterSum = 0;
        std::uint32_t row = kHeadingRow + 1;
        for (const LoadChange& change : comparison.rooms) {
            roomNumberCell(sheet, row, 0, change.roomNumber);
            sheet.text(row, 1, gbk::toUtf8(change.roomType));
            const double old = static_cast<double>(change.before.value_or(0));
            const double now = static_cast<double>(change.after.value_or(0));
            if (change.before) sheet.number(row, 2, old, plain(kWhole));
            if (change.after) sheet.number(row, 3, now, plain(kWhole));
            beforeSum += old;
            afterSum += now;
            changes(row, change, old, now, false);
            sheet.text(row, 6, remarkText(change));
            ++row;
        }
        LoadChange total;
        total.before = comparison.before.buildingLoad;
        total.after = comparison.after.buildingLoad;
        const Style rule{{}, Look::Plain, true};
        sheet.text(row, 0, "合计", rule);
        for (std::uint16_t c : {1, 6}) sheet.blank(row, c, rule);
        for (std::uint16_t c : {2, 3}) {
            const std::string side = c == 2 ? "原计算书" : "新计算书";
            liveFigure(
                FigurePlace{sheet, marks, kComparisonPrints, row, c, std::nullopt, true},
                row > kHeadingRow + 1 ? "=SUM(" + cells(kHeadingRow + 1, row - 1, c) + ")"
                                      : std::string("=0"),
                c == 2 ? beforeSum : afterSum, c == 2 ? *total.before : *total.after, kWhole,
                [] { return std::string("所加的房间中有未计算的"); },
                [&] { return "合计: " + side; });
        }
        changes(row, total, beforeSum, afterSum, true);
        writeMarks(marksSheet, marks, "计算书对比");
    });
}

}  // namespace hestrel
