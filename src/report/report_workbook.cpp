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
#include "core/report_format.h"
#include "report/report_check.h"
#include "report/report_header.h"
#include "report/report_rooms.h"
#include "report/summary.h"
#include "report/xlsx_book.h"

namespace hestrel {
namespace {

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

const Style kHeadingStyle{{}, true};
const Style kTitleStyle{{}, false, true};
const Style kFlaggedText{{}, false, false, true};

Style plain(const Figure& figure) {
    return Style{figure.format};
}
Style flagged(const Figure& figure) {
    return Style{figure.format, false, false, true};
}

// ---- What a spreadsheet computes and shows --------------------------------------------------

// The number a spreadsheet reads back of a value the library wrote with 16 significant digits.
double asWritten(double value) {
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16);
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
    return digits <= 15 ? value : asWritten(value);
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
    const Extended scale = std::pow(Extended{10}, decimals);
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

// Why a spreadsheet's double arithmetic may show another figure than the program printed.
constexpr std::string_view kFloatLoads = "程序以 32 位浮点数保存负荷";
constexpr std::string_view kPrintedRows = "其中有保留印出数值的行";
constexpr std::string_view kExtended = "程序以扩展精度计算";

// What a figure's cell holds once the spreadsheet computes it, and whether that is the printed
// figure kept instead of the formula.
struct CellValue {
    double value = 0;
    bool printed = false;
};

// A figure's cell: its formula where that shows the printed figure, otherwise the printed
// figure, marked, with the reason: `whyNot`, or that the formula (`computed` being its value)
// shows another figure, for `cause`.
CellValue figureCell(Sheet& sheet, std::uint32_t row, std::uint16_t column,
                     const std::string& formula, std::optional<double> computed, Extended printed,
                     const std::string& whyNot, const Figure& figure = kWhole,
                     std::string_view cause = kFloatLoads) {
    std::string why = whyNot;
    if (why.empty() && (!computed || !showsAs(*computed, printed, figure.decimals))) {
        why = "Excel 按双精度计算得 " +
              (computed && std::isfinite(*computed) ? formatExact(*computed, 8, true)
                                                    : std::string("无结果")) +
              ", 与印出的 " + formatExact(printed, figure.decimals, true) + " 不同 (" +
              std::string(cause) + "); 此处保留印出的数值";
    }
    if (why.empty()) {
        sheet.formula(row, column, formula, static_cast<double>(printed), plain(figure));
        return {*computed, false};
    }
    sheet.number(row, column, static_cast<double>(printed), flagged(figure));
    sheet.comment(row, column, why);
    return {static_cast<double>(printed), true};
}

std::string cell(std::uint32_t row, std::uint16_t column) {
    return xlsx::cellName(row, column);
}

// A column of rows as a formula names it: "J5:J40".
std::string cells(std::uint32_t first, std::uint32_t last, std::uint16_t column) {
    return cell(first, column) + ":" + cell(last, column);
}

// The first line of the project's description, for a sheet's title.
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

// A value as typed: its number of the sheet (`number`), shown with the decimals it was typed
// with, where it is one; otherwise the text, converted from GBK where `gbkText`.
void typedCell(Sheet& sheet, std::uint32_t row, std::uint16_t column, std::string_view typed,
               std::optional<double> number, bool gbkText) {
    if (number) {
        sheet.number(row, column, *number, Style{inputFormat(typed)});
    } else {
        sheet.text(row, column, gbkText ? gbk::toUtf8(typed) : std::string(typed));
    }
}

// ---- 计算书 ---------------------------------------------------------------------------------

namespace sheet_columns {
constexpr std::uint16_t kNumber = 0;
constexpr std::uint16_t kType = 1;
constexpr std::uint16_t kLine = 2;
constexpr std::uint16_t kFirstInput = 3;
constexpr std::uint16_t kLoad = 9;
constexpr std::uint16_t kHeatIndex = 10;
}  // namespace sheet_columns

// Where a room's total lines stand on 计算书 and what they print, by label, for the summary's
// formulas.
struct RoomRows {
    struct Total {
        std::uint32_t row = 0;  // 0: the room prints no such line
        double load = 0;
    };
    std::array<Total, report_format::kTotalLabelCount> totals;
};

// An element line's row: where it stands, its first two inputs and what its load's cell holds.
struct ElementRow {
    std::uint32_t row = 0;
    std::optional<double> length;
    std::optional<double> width;
    CellValue load;
};

// Which element lines make a room's totals, as entering the room again gives them: each slot
// holds the last line that wrote it, and the storey case follows from the floor and roof slots.
struct TotalsLayout {
    std::vector<size_t> summed;  // the elements of the room's total, in row order
    std::optional<size_t> floor;
    std::optional<size_t> roof;
    std::vector<StoreyTotal> lines;
    size_t infiltration = 0;  // the element whose length and width give the heat index
};

// A storey's load as a formula over the element rows (without ROUND) and its value in double.
struct StoreyFormula {
    std::string text;
    double value = 0;
    bool endsInSubtraction = false;  // a division after it needs brackets
    bool overPrinted = false;        // a row it takes keeps its printed figure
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
    throw Error("未知的楼层系数");
}

StoreyFormula storeyFormula(const TotalsLayout& layout, const StoreyTotal& line,
                            const std::vector<ElementRow>& elements) {
    using sheet_columns::kLoad;
    StoreyFormula storey;
    std::string& text = storey.text;
    text.reserve(48);
    text += "SUM(";
    // The summed rows as runs of neighbours: J5:J9, or J5:J7,J9 where a later floor line took
    // the slot of an earlier one.
    for (size_t i = 0; i < layout.summed.size();) {
        size_t j = i;
        while (j + 1 < layout.summed.size() && layout.summed[j + 1] == layout.summed[j] + 1) ++j;
        if (i > 0) text += ',';
        xlsx::appendCellName(text, elements[layout.summed[i]].row, kLoad);
        if (j > i) {
            text += ':';
            xlsx::appendCellName(text, elements[layout.summed[j]].row, kLoad);
        }
        for (size_t k = i; k <= j; ++k) {
            storey.value += elements[layout.summed[k]].load.value;
            storey.overPrinted = storey.overPrinted || elements[layout.summed[k]].load.printed;
        }
        i = j + 1;
    }
    text += ')';
    auto less = [&](const std::optional<size_t>& element) {
        if (!element) return;
        text += '-';
        xlsx::appendCellName(text, elements[*element].row, kLoad);
        storey.value -= elements[*element].load.value;
        storey.endsInSubtraction = true;
    };
    if (line.lessRoof) less(layout.roof);
    if (line.lessFloor) less(layout.floor);
    if (line.factor != 1) {
        const Factor& factor = factorOf(line.factor);
        if (storey.endsInSubtraction) text = "(" + text + ")";
        text += '*';
        text += factor.text;
        storey.value *= factor.value;
        storey.endsInSubtraction = false;
    }
    return storey;
}

const char* const kNoRoom = "这一行不属于任何房间";

class CalculationSheet {
public:
    CalculationSheet(xlsx::Book& book, const ReportReading& reading, std::string_view report)
        : sheet_(book.addSheet("计算书")), reading_(reading), report_(report) {
        using namespace sheet_columns;
        const report_format::Texts& texts = report_format::texts();
        sheet_.columnWidth(kNumber, kType, 10);
        sheet_.columnWidth(kLine, kLine, 12);
        sheet_.columnWidth(kFirstInput, kFirstInput + 5, 9);
        sheet_.columnWidth(kLoad, kHeatIndex, 11);
        sheet_.text(0, 0, "采暖热负荷计算书 " + descriptionTitle(reading.project), kTitleStyle);
        sheet_.text(
            1, 0,
            "耗热量为六项输入之积, 冷风耗热量为 长×宽×温差×房间高度×空气密度×0.281/换气时间;"
            " 合计为各行耗热量之和, 按楼层位置减去屋顶或地板, 底层乘 1.1, 顶层乘 0.9");
        // The inputs' titles as the element panel shows them, those of the 冷风 line below.
        // The library keeps one row at a time: rows are written from the top.
        const char* const names[] = {"房间编号", "房间类型", "围护结构"};
        for (std::uint16_t c = 0; c < 3; ++c) sheet_.text(2, c, names[c], kHeadingStyle);
        const std::array<std::string, 6> element = inputTitles(ColumnHeading::Element);
        for (std::uint16_t i = 0; i < 6; ++i) {
            sheet_.text(2, kFirstInput + i, element[i], kHeadingStyle);
        }
        sheet_.text(2, kLoad, withoutColon(texts.load) + "(W)", kHeadingStyle);
        sheet_.text(2, kHeatIndex, withoutColon(texts.heatIndex) + "(W/m²)", kHeadingStyle);
        sheet_.text(3, kLine, gbk::toUtf8(kindText(kInfiltration)), kHeadingStyle);
        const std::array<std::string, 6> infiltration = inputTitles(ColumnHeading::Infiltration);
        for (std::uint16_t i = 0; i < 6; ++i) {
            sheet_.text(3, kFirstInput + i, infiltration[i], kHeadingStyle);
        }
        sheet_.freeze(kFirstRow, kFirstInput);
        for (size_t i = 0; i < labels_.size(); ++i) {
            labels_[i] = withoutColon(totalLabelText(TotalLabel(i)));
        }
        // Lines after the header's last separator and before the first room belong to none.
        int headerLines = 0;
        if (!headerProblem(reading.header, &headerLines)) {
            report_format::Lines lines(reading.header);
            while (lines.next()) {
                if (lines.number() > headerLines) lineOfNoRoom(lines.line());
            }
        }
    }

    RoomRows block(const RoomReading& room) {
        RoomRows rows;
        linesOfNoRoom(room);
        if (!room.block.hasRoom()) return rows;
        number_ = room.header ? gbk::toUtf8(room.header->roomNumber) : std::string();
        type_ = room.header ? gbk::toUtf8(room.header->roomType) : std::string();
        const RoomCheck check = checkRoom(room, reading_.project.jzCengShu);
        std::vector<ElementRow> elements;
        for (const ElementLineReading& line : room.elements) {
            std::string why;
            for (const CheckFinding& finding : check.findings) {
                if (finding.lineNumber == line.lineNumber) why = findingText(finding);
            }
            elements.push_back(elementRow(line, why));
        }
        totalRows(room, check, elements, rows);
        return rows;
    }

private:
    static constexpr std::uint32_t kFirstRow = 4;

    // Lines in front of the room's line of "*" (left by a room not finished) and blocks of no
    // room: their element and total lines are shown as printed.
    void linesOfNoRoom(const RoomReading& room) {
        const size_t end = room.block.hasRoom() ? room.block.roomBegin : room.block.end;
        report_format::Lines lines(report_.substr(0, end), room.block.begin, room.block.firstLine);
        while (lines.next()) lineOfNoRoom(lines.line());
    }

    void lineOfNoRoom(std::string_view line) {
        number_.clear();
        type_.clear();
        if (const ElementLineResult element = readElementLine(line); element.reading) {
            elementRow(*element.reading, kNoRoom);
        } else if (const std::optional<TotalLineReading> total = readTotalLine(line)) {
            printedTotalRow(*total, kNoRoom);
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

    std::uint32_t nextRow(std::string_view line) {
        const std::uint32_t row = row_++;
        sheet_.text(row, sheet_columns::kNumber, number_);
        sheet_.text(row, sheet_columns::kType, type_);
        sheet_.text(row, sheet_columns::kLine, line);
        return row;
    }

    ElementRow elementRow(const ElementLineReading& line, const std::string& whyPrinted) {
        using namespace sheet_columns;
        ElementRow made;
        made.row = nextRow(utf8(line.kindText));
        std::array<std::optional<double>, 6> inputs;
        for (std::uint16_t i = 0; i < 6; ++i) {
            inputs[i] = sheetNumber(line.fields[i]);
            typedCell(sheet_, made.row, kFirstInput + i, line.fields[i], inputs[i], true);
        }
        made.length = inputs[0];
        made.width = inputs[1];
        // Left to right as the line reads, in the spreadsheet's double precision.
        std::optional<double> load = 1.0;
        std::string& formula = formula_;
        formula.assign(1, '=');
        for (std::uint16_t i = 0; i < 6; ++i) {
            if (!inputs[i]) load.reset();
            if (i == 5 && line.infiltration) {
                formula += '*';
                formula += report_format::texts().infiltrationFactor;
                if (load) *load = *load * infiltrationFactor() / *inputs[i];
            } else {
                if (i) formula += '*';
                if (load) *load *= *inputs[i];
            }
            xlsx::appendCellName(formula, made.row, kFirstInput + i);
        }
        std::string why = whyPrinted;
        if (why.empty() && !load) why = "输入不全是数字";
        made.load = figureCell(sheet_, made.row, kLoad, formula, load, line.load, why);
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

    void printedTotalRow(const TotalLineReading& total, const std::string& why) {
        using namespace sheet_columns;
        const std::uint32_t row = nextRow(labelText(total.label));
        sheet_.number(row, kLoad, static_cast<double>(total.load), flagged(kWhole));
        sheet_.comment(row, kLoad, why);
        sheet_.number(row, kHeatIndex, static_cast<double>(total.heatIndex), flagged(kWhole));
    }

    std::optional<TotalsLayout> layout(const RoomReading& room, const RoomCheck& check,
                                       std::string& why) const {
        if (check.unchecked) {
            why = "无法校核: " + check.unchecked->reason;
            return std::nullopt;
        }
        if (!check.input) {
            why = "本房间有与输入不符的数字: " + findingText(check.findings.front());
            return std::nullopt;
        }
        TotalsLayout made;
        std::array<std::optional<size_t>, kSlotCount> slotLines;
        for (size_t i = 0; i < check.lineSlots.size(); ++i) {
            slotLines[static_cast<size_t>(check.lineSlots[i] - 1)] = i;
            if (check.input->lines[i].kind == kInfiltration) made.infiltration = i;
        }
        for (size_t i = 0; i < room.elements.size(); ++i) {
            if (std::find(slotLines.begin(), slotLines.end(), i) != slotLines.end()) {
                made.summed.push_back(i);
            }
        }
        made.floor = slotLines[kFloorSlot - 1];
        made.roof = slotLines[kRoofSlot - 1];
        made.lines = storeyTotals(reading_.project.jzCengShu, check.input->considerStoreys,
                                  check.floorLoad, check.roofLoad);
        if (made.lines.size() != room.totals.size()) {
            why = "合计行与楼层位置不符";
            return std::nullopt;
        }
        return made;
    }

    void totalRows(const RoomReading& room, const RoomCheck& check,
                   const std::vector<ElementRow>& elements, RoomRows& rows) {
        using namespace sheet_columns;
        std::string why;
        const std::optional<TotalsLayout> made =
            room.totals.empty() ? std::nullopt : layout(room, check, why);
        for (size_t k = 0; k < room.totals.size(); ++k) {
            const TotalLineReading& total = room.totals[k];
            RoomRows::Total& first = rows.totals[static_cast<size_t>(total.label)];
            if (!first.row) first = {row_, static_cast<double>(total.load)};
            if (!made) {
                printedTotalRow(total, why);
                continue;
            }
            const std::uint32_t row = nextRow(labelText(total.label));
            const StoreyFormula storey = storeyFormula(*made, made->lines.at(k), elements);
            const std::string_view cause = storey.overPrinted ? kPrintedRows : kFloatLoads;
            std::string& formula = formula_;
            formula.assign("=ROUND(").append(storey.text).append(",0)");
            figureCell(sheet_, row, kLoad, formula, storey.value, total.load, {}, kWhole, cause);
            // Per square metre of the room's floor, from its infiltration line.
            const ElementRow& air = elements[made->infiltration];
            std::optional<double> index;
            if (air.length && air.width) index = storey.value / *air.length / *air.width;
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
            figureCell(sheet_, row, kHeatIndex, formula, index, total.heatIndex, {}, kWhole, cause);
        }
    }

    Sheet sheet_;
    const ReportReading& reading_;
    std::string_view report_;
    std::uint32_t row_ = kFirstRow;
    std::string number_;  // the room's number and type, UTF-8, on each of its rows
    std::string type_;
    std::map<std::string, std::string, std::less<>> utf8Texts_;
    std::array<std::string, report_format::kTotalLabelCount> labels_;  // without their colons
    std::string formula_;  // the formula being written, its room kept from row to row
};

// ---- 汇总 ---------------------------------------------------------------------------------

std::string calculationCell(std::uint32_t row, std::uint16_t column) {
    return "'计算书'!" + cell(row, column);
}

// The summary's columns on the sheet: the rooms table's, the components', then 说明.
constexpr std::uint16_t kFirstComponent = kSummaryColumnCount;
constexpr std::uint16_t kRemark = kFirstComponent + kComponentCount;
constexpr std::uint16_t column(SummaryColumn c) {
    return static_cast<std::uint16_t>(c);
}
// The columns of the printed loads by storey position, in the table's order.
constexpr SummaryColumn kStoreyColumns[] = {SummaryColumn::FirstOrBottom, SummaryColumn::Middle,
                                            SummaryColumn::SecondOrTop, SummaryColumn::Whole};

// A room's or the building's load by storey position in a column of the table: the summary
// and its sums name them alike.
template <typename Figures>
auto storeyFigure(const Figures& figures, SummaryColumn c) {
    switch (c) {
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

class SummarySheet {
public:
    SummarySheet(xlsx::Book& book, const ReportReading& reading,
                 const std::vector<RoomRows>& calculation)
        : sheet_(book.addSheet("汇总")),
          calculation_(calculation),
          rooms_(summarizeReport(reading)),
          building_(sumBuilding(rooms_)),
          chart_(chartData(rooms_)),
          totalRow_(kFirstRow + static_cast<std::uint32_t>(rooms_.size())) {
        sheet_.columnWidth(0, kRemark - 1, 10);
        sheet_.columnWidth(kRemark, kRemark, 30);
        sheet_.freeze(kFirstRow, 2);
        // The library keeps one row at a time: rows are written from the top.
        sheet_.text(0, 0, "工程汇总 " + descriptionTitle(reading.project), kTitleStyle);
        buildingFigures();
        for (size_t c = 0; c < kSummaryColumnCount; ++c) {
            sheet_.text(kFirstRow - 1, static_cast<std::uint16_t>(c), summaryColumns()[c].heading,
                        kHeadingStyle);
        }
        for (size_t c = 0; c < kComponentCount; ++c) {
            sheet_.text(kFirstRow - 1, static_cast<std::uint16_t>(kFirstComponent + c),
                        std::string(componentName(Component(c))) + "(W)", kHeadingStyle);
        }
        sheet_.text(kFirstRow - 1, kRemark, "说明", kHeadingStyle);
    }

    void write() {
        chartTables();
        for (size_t i = 0; i < rooms_.size(); ++i) {
            const std::uint32_t row = kFirstRow + static_cast<std::uint32_t>(i);
            flushChartCells(row);
            roomRow(rooms_[i], row);
        }
        flushChartCells(totalRow_);
        totalRow();
        flushChartCells(xlsx::kMostRows);
        charts();
    }

private:
    static constexpr std::uint32_t kFirstRow = 4;
    static constexpr std::uint16_t kChartColumn = kRemark + 2;
    static constexpr std::uint16_t kComponentTable = kChartColumn + 12;
    static constexpr std::uint16_t kRoomTable = kComponentTable + 3;

    void buildingFigures() {
        sheet_.text(1, 0, "全楼热负荷(W)");
        sheet_.formula(1, 2, "=" + cell(totalRow_, column(SummaryColumn::BuildingLoad)),
                       static_cast<double>(building_.buildingLoad), plain(kWhole));
        sheet_.text(1, 4, "热指标(W/m²)");
        if (building_.heatIndex) {
            sheet_.formula(1, 6, "=" + cell(totalRow_, column(SummaryColumn::HeatIndex)),
                           static_cast<double>(*building_.heatIndex), plain(kWhole));
        } else {
            sheet_.text(1, 6, "-");
        }
        sheet_.text(1, 8, uncountedNote(building_));
    }

    // What the charts draw, in two tables beside the rooms table, written with its rows: the
    // building's components (the 合计 row's cells) and the largest rooms by component.
    struct ChartCell {
        std::uint32_t row;
        std::uint16_t column;
        std::string text;
        std::optional<double> number;
        std::string formula;
    };
    void chartTables() {
        auto text = [&](std::uint32_t row, std::uint16_t c, std::string value) {
            chartCells_.push_back({row, c, std::move(value), std::nullopt, {}});
        };
        auto number = [&](std::uint32_t row, std::uint16_t c, Extended value, std::string formula) {
            chartCells_.push_back({row, c, {}, static_cast<double>(value), std::move(formula)});
        };
        text(kFirstRow - 1, kComponentTable, "部分");
        text(kFirstRow - 1, kComponentTable + 1, "耗热量(W)");
        text(kFirstRow - 1, kRoomTable, "房间编号");
        for (std::uint16_t c = 0; c < kComponentCount; ++c) {
            const std::uint32_t row = kFirstRow + c;
            text(row, kComponentTable, componentName(Component(c)));
            number(row, kComponentTable + 1, chart_.components[c],
                   "=" + cell(totalRow_, kFirstComponent + c));
            text(kFirstRow - 1, kRoomTable + 1 + c, componentName(Component(c)));
        }
        for (size_t b = 0; b < chart_.bars.size(); ++b) {
            const std::uint32_t row = kFirstRow + static_cast<std::uint32_t>(b);
            text(row, kRoomTable, gbk::toUtf8(chart_.bars[b].label));
            for (std::uint16_t c = 0; c < kComponentCount; ++c) {
                number(row, kRoomTable + 1 + c, chart_.bars[b].components[c], {});
            }
        }
        std::stable_sort(chartCells_.begin(), chartCells_.end(),
                         [](const ChartCell& a, const ChartCell& b) { return a.row < b.row; });
    }

    void flushChartCells(std::uint32_t upTo) {
        for (; nextChartCell_ < chartCells_.size() && chartCells_[nextChartCell_].row <= upTo;
             ++nextChartCell_) {
            const ChartCell& c = chartCells_[nextChartCell_];
            if (!c.formula.empty()) {
                sheet_.formula(c.row, c.column, c.formula, *c.number, plain(kWhole));
            } else if (c.number) {
                sheet_.number(c.row, c.column, *c.number, plain(kWhole));
            } else {
                sheet_.text(c.row, c.column, c.text, kHeadingStyle);
            }
        }
    }

    void charts() {
        if (rooms_.empty() || building_.enteredLoad() <= 0) return;
        const std::uint32_t first = kFirstRow;
        const std::uint32_t components = first + kComponentCount - 1;
        sheet_.pieChart(1, kChartColumn, "各部分耗热量",
                        {first, kComponentTable, components, kComponentTable},
                        {first, kComponentTable + 1, components, kComponentTable + 1}, 1.2);
        if (chart_.bars.empty()) return;
        const std::uint32_t last = first + static_cast<std::uint32_t>(chart_.bars.size()) - 1;
        sheet_.stackedBarChart(
            20, kChartColumn, "耗热量最大的房间", {first, kRoomTable, last, kRoomTable},
            {first, kRoomTable + 1, last, kRoomTable + kComponentCount}, kFirstRow - 1, 1.6);
    }

    // What a row's cells hold once computed, for the 合计 row.
    struct RowValues {
        std::optional<double> area;
        std::array<std::optional<double>, 4> storeys;  // as kStoreyColumns
        int counted = 0;                               // 计入层数; 0 for a room left out
        std::optional<double> load;
        std::array<double, kComponentCount> components{};
    };

    void roomRow(const RoomSummary& room, std::uint32_t row) {
        sheet_.text(row, column(SummaryColumn::Number), gbk::toUtf8(room.roomNumber));
        sheet_.text(row, column(SummaryColumn::Type), gbk::toUtf8(room.roomType));
        sheet_.text(row, column(SummaryColumn::Indoor), gbk::toUtf8(room.indoorTemperature));
        sheet_.text(row, kRemark, room.remark());
        RowValues& values = values_.emplace_back();
        const RoomRows& rows = calculation_[room.block];
        area(room, row, values);
        // The printed loads by storey position, as the components, are figures of the report;
        // the building's load is the formula over them on 计算书.
        for (size_t s = 0; s < std::size(kStoreyColumns); ++s) {
            const std::optional<Extended> printed = storeyFigure(room, kStoreyColumns[s]);
            if (!printed) continue;
            values.storeys[s] = static_cast<double>(*printed);
            sheet_.number(row, column(kStoreyColumns[s]), *values.storeys[s], plain(kWhole));
        }
        values.counted = room.storeys;
        sheet_.number(row, column(SummaryColumn::Storeys), room.storeys);
        buildingLoad(room, rows, row, values);
        if (room.heatIndex) {
            sheet_.number(row, column(SummaryColumn::HeatIndex),
                          static_cast<double>(*room.heatIndex), plain(kWhole));
        }
        for (std::uint16_t c = 0; c < kComponentCount; ++c) {
            values.components[c] = static_cast<double>(room.components[c]);
            sheet_.number(row, kFirstComponent + c, values.components[c], plain(kWhole));
        }
    }

    void area(const RoomSummary& room, std::uint32_t row, RowValues& values) {
        if (!room.area) return;
        values.area = static_cast<double>(*room.area);
        sheet_.number(row, column(SummaryColumn::Area), *values.area, plain(kArea));
    }

    // Bottom and top storeys once, the middle one for each storey between them; one or two
    // storeys once each. The room's total lines are one of the storey cases, or it would not
    // count.
    void buildingLoad(const RoomSummary& room, const RoomRows& rows, std::uint32_t row,
                      RowValues& values) {
        const std::uint16_t c = column(SummaryColumn::BuildingLoad);
        if (!room.counted()) {
            sheet_.text(row, c, "未计算", kFlaggedText);
            sheet_.comment(row, c, room.uncounted);
            return;
        }
        std::string formula = "=";
        double value = 0;
        for (size_t label = 0; label < report_format::kTotalLabelCount; ++label) {
            const RoomRows::Total& line = rows.totals[label];
            if (!line.row) continue;
            const int times = TotalLabel(label) == TotalLabel::Middle ? room.middleStoreys : 1;
            if (formula.size() > 1) formula += "+";
            if (times != 1) formula += std::to_string(times) + "*";
            formula += calculationCell(line.row, sheet_columns::kLoad);
            value += times * line.load;
        }
        values.load =
            figureCell(sheet_, row, c, formula, value, *room.buildingLoad, {}, kWhole, kExtended)
                .value;
    }

    // 合计: the rooms that count (计入层数 above 0), as the summary sums them.
    void totalRow() {
        const std::uint32_t row = totalRow_;
        sheet_.text(row, 0, "合计", kHeadingStyle);
        sheet_.text(row, kRemark,
                    building_.uncounted ? std::to_string(building_.uncounted) + " 个房间未计算"
                                        : std::string());
        if (rooms_.empty()) return;
        const std::uint32_t last = row - 1;
        const std::string counted =
            cells(kFirstRow, last, column(SummaryColumn::Storeys)) + ",\">0\",";
        auto sumOfCounted = [&](std::uint16_t c, auto&& value, Extended expected,
                                const Figure& figure) {
            double sum = 0;
            for (const RowValues& values : values_) {
                if (values.counted > 0) sum += value(values).value_or(0.0);
            }
            figureCell(sheet_, row, c, "=SUMIF(" + counted + cells(kFirstRow, last, c) + ")", sum,
                       expected, {}, figure, kExtended);
        };
        sumOfCounted(
            column(SummaryColumn::Area), [](const RowValues& v) { return v.area; }, building_.area,
            kArea);
        for (size_t s = 0; s < std::size(kStoreyColumns); ++s) {
            sumOfCounted(
                column(kStoreyColumns[s]), [s](const RowValues& v) { return v.storeys[s]; },
                storeyFigure(building_, kStoreyColumns[s]), kWhole);
        }
        for (std::uint16_t k = 0; k < kComponentCount; ++k) {
            sumOfCounted(
                kFirstComponent + k,
                [k](const RowValues& v) { return std::optional<double>(v.components[k]); },
                building_.components[k], kWhole);
        }
        const std::uint16_t load = column(SummaryColumn::BuildingLoad);
        double sum = 0;
        double indexedLoad = 0;
        double indexedArea = 0;
        for (const RowValues& values : values_) {
            sum += values.load.value_or(0.0);
            if (values.area) {
                indexedLoad += values.load.value_or(0.0);
                indexedArea += *values.area * values.counted;
            }
        }
        figureCell(sheet_, row, load, "=SUM(" + cells(kFirstRow, last, load) + ")", sum,
                   building_.buildingLoad, {}, kWhole, kExtended);
        if (!building_.heatIndex) return;
        // Over the rooms with an area: a room left out counts for no storey.
        const std::uint16_t area = column(SummaryColumn::Area);
        figureCell(sheet_, row, column(SummaryColumn::HeatIndex),
                   "=SUMIFS(" + cells(kFirstRow, last, load) + "," + cells(kFirstRow, last, area) +
                       ",\"<>\")/SUMPRODUCT(" + cells(kFirstRow, last, area) + "," +
                       cells(kFirstRow, last, column(SummaryColumn::Storeys)) + ")",
                   indexedLoad / indexedArea, *building_.heatIndex, {}, kWhole, kExtended);
    }

    Sheet sheet_;
    const std::vector<RoomRows>& calculation_;
    std::vector<RoomSummary> rooms_;
    BuildingTotals building_;
    ChartData chart_;
    std::uint32_t totalRow_;
    std::vector<ChartCell> chartCells_;
    size_t nextChartCell_ = 0;
    std::vector<RowValues> values_;
};

// ---- 工程参数 ------------------------------------------------------------------------------

void writeProjectSheet(xlsx::Book& book, const ReportReading& reading) {
    Sheet sheet = book.addSheet("工程参数");
    sheet.columnWidth(0, 0, 20);
    sheet.columnWidth(1, 1, 24);
    sheet.columnWidth(2, 2, 10);
    sheet.text(0, 0, "工程参数", kTitleStyle);
    const char* const headings[] = {"参数", "数值", "单位"};
    for (std::uint16_t c = 0; c < 3; ++c) sheet.text(2, c, headings[c], kHeadingStyle);
    const std::vector<HeaderEntry> entries = headerEntries(reading.project);
    std::uint32_t row = 3;
    for (const HeaderEntry& entry : entries) {
        sheet.text(row, 0, entry.label);
        if (&entry == &entries.front()) {
            // The description's lines, as a cell holds them.
            std::string description = entry.value;
            std::erase(description, '\r');
            sheet.text(row, 1, description);
        } else {
            typedCell(sheet, row, 1, entry.value, sheetNumber(entry.value), false);
        }
        sheet.text(row, 2, entry.unit);
        ++row;
    }
    if (!reading.headerError.empty()) {
        sheet.text(row + 1, 0, "工程参数无法全部读取: " + reading.headerError, kFlaggedText);
    }
}

}  // namespace

void writeReportWorkbook(const std::string& path, std::string_view report) {
    const ReportReading reading = readReport(report);
    xlsx::writeBook(path, [&](xlsx::Book& book) {
        std::vector<RoomRows> rows;
        rows.reserve(reading.rooms.size());
        {
            CalculationSheet calculation(book, reading, report);
            for (const RoomReading& room : reading.rooms) rows.push_back(calculation.block(room));
        }
        SummarySheet(book, reading, rows).write();
        writeProjectSheet(book, reading);
    });
}

void writeComparisonWorkbook(const std::string& path, const ReportComparison& comparison,
                             std::string_view beforeName, std::string_view afterName) {
    xlsx::writeBook(path, [&](xlsx::Book& book) {
        Sheet sheet = book.addSheet("对比");
        sheet.columnWidth(0, 1, 10);
        sheet.columnWidth(2, 5, 13);
        sheet.columnWidth(6, 6, 30);
        sheet.text(0, 0, "计算书对比", kTitleStyle);
        sheet.text(1, 0, "原计算书: " + std::string(beforeName));
        sheet.text(2, 0, "新计算书: " + std::string(afterName));
        sheet.text(
            3, 0,
            buildingChangeText(comparison.before.buildingLoad, comparison.after.buildingLoad));
        constexpr std::uint32_t kHeadingRow = 5;
        for (std::uint16_t c = 0; c < kComparisonColumnCount; ++c) {
            sheet.text(kHeadingRow, c, comparisonColumns()[c].csvHeading, kHeadingStyle);
        }
        sheet.freeze(kHeadingRow + 1, 2);
        // The difference and the change in per cent of a row whose loads stand in C and D.
        auto changes = [&](std::uint32_t row, const LoadChange& change) {
            const std::string before = cell(row, 2);
            const std::string after = cell(row, 3);
            if (const std::optional<Extended> difference = change.difference()) {
                figureCell(sheet, row, 4, "=" + after + "-" + before,
                           static_cast<double>(*change.after) - static_cast<double>(*change.before),
                           *difference, {}, kWhole, kExtended);
            }
            if (const std::optional<Extended> percent = change.percent()) {
                const double old = static_cast<double>(*change.before);
                figureCell(sheet, row, 5, "=(" + after + "-" + before + ")/" + before + "*100",
                           (static_cast<double>(*change.after) - old) / old * 100, *percent, {},
                           kPercent, kExtended);
            }
        };
        std::uint32_t row = kHeadingRow + 1;
        for (const LoadChange& change : comparison.rooms) {
            sheet.text(row, 0, gbk::toUtf8(change.roomNumber));
            sheet.text(row, 1, gbk::toUtf8(change.roomType));
            if (change.before)
                sheet.number(row, 2, static_cast<double>(*change.before), plain(kWhole));
            if (change.after)
                sheet.number(row, 3, static_cast<double>(*change.after), plain(kWhole));
            changes(row, change);
            sheet.text(row, 6, remarkText(change));
            ++row;
        }
        LoadChange total;
        total.before = comparison.before.buildingLoad;
        total.after = comparison.after.buildingLoad;
        sheet.text(row, 0, "合计", kHeadingStyle);
        for (std::uint16_t c : {2, 3}) {
            const Extended sum = c == 2 ? *total.before : *total.after;
            if (row == kHeadingRow + 1) {
                sheet.number(row, c, static_cast<double>(sum), plain(kWhole));
            } else {
                sheet.formula(row, c, "=SUM(" + cells(kHeadingRow + 1, row - 1, c) + ")",
                              static_cast<double>(sum), plain(kWhole));
            }
        }
        changes(row, total);
    });
}

}  // namespace hestrel
