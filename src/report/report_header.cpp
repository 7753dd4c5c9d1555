#include "report_header.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/error.h"
#include "core/gbk.h"
#include "core/numbers.h"
#include "core/project_fields.h"
#include "core/report_format.h"

namespace hestrel {
namespace {

// A value line of the header as the writer and the reader use it, in GBK: its label with the
// colon, its unit and what ends its value when it is read back (the unit's first character).
struct HeaderLine {
    const ProjectField* field;
    std::string label;
    std::string unit;
    std::string marker;
};

std::vector<HeaderLine> headerLines(FieldKind kind) {
    std::vector<HeaderLine> lines;
    for (const ProjectField& field : projectFields()) {
        if (field.kind != kind) continue;
        const std::string unit = gbk::fromUtf8(field.unit);
        const size_t marker = unit.empty() ? 0 : gbk::characterLength(unit, 0);
        lines.push_back(
            {&field, gbk::fromUtf8(std::string(field.label) + ":"), unit, unit.substr(0, marker)});
    }
    return lines;
}

// The header's value lines in the order they are written and read; not the record's order.
const std::vector<HeaderLine>& numberLines() {
    static const std::vector<HeaderLine> lines = headerLines(FieldKind::Number);
    return lines;
}
const std::vector<HeaderLine>& additionLines() {
    static const std::vector<HeaderLine> lines = headerLines(FieldKind::Addition);
    return lines;
}

// A separator line follows the storeys' group and the climate's.
bool separatorAfter(const HeaderLine& line) {
    return line.field->text == &ProjectRecord::jzGaoCha ||
           line.field->text == &ProjectRecord::wMiDu;
}

// The working copy of the report that the reader finds in and drops from. Positions count bytes
// from 1, and 0 means "not found". Dropping moves the view, so reading a long report stays
// linear.
class Remaining {
public:
    explicit Remaining(std::string_view text) : w_(text) {}

    size_t find(std::string_view what) const { return oneBased(w_.find(what)); }
    size_t find(std::string_view what, size_t from) const { return oneBased(w_.find(what, from)); }
    void drop(size_t count) { w_.remove_prefix(std::min(count, w_.size())); }
    // Bytes from..to, counted from 1 and both included.
    std::string_view bytes(size_t from, size_t to) const {
        if (from > w_.size() || to < from) return {};
        return w_.substr(from - 1, to - from + 1);
    }
    size_t size() const { return w_.size(); }

private:
    static size_t oneBased(size_t position) {
        return position == std::string_view::npos ? 0 : position + 1;
    }
    std::string_view w_;
};

std::string rightTrimmed(const std::string& text) {
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
    return text.substr(0, end);
}

void readDescription(Remaining& w, ProjectRecord& project) {
    // The first separator line ends the description, whatever "-" or GBK bytes it holds.
    const std::string separator = "\r\n" + report_format::texts().separator;
    if (size_t s = w.find(separator)) {
        project.jzXinXi = std::string(w.bytes(1, s + 1));
        w.drop(s + separator.size() - 1);
        return;
    }
    // A text without a separator line: the description ends at the first "-".
    size_t d = w.find("-");
    project.jzXinXi = d > 1 ? std::string(w.bytes(1, d - 1)) : std::string();
    w.drop(d);
}

void readTextField(Remaining& w, const HeaderLine& line, ProjectRecord& project) {
    size_t c = w.find(":");
    size_t u = w.find(line.marker);
    std::string& field = project.*line.field->text;
    if (u == 0 || u <= c + 1) {
        field.clear();
    } else {
        field = std::string(w.bytes(c + 1, u - 1));
    }
    w.drop(u);
}

Result<void> readFactor(Remaining& w, const HeaderLine& line, ProjectRecord& project) {
    // The factor is the rest of its line, so "10.05" and "1,000.00" come back whole.
    size_t c = w.find(":");
    size_t lineEnd = w.find("\r\n", c);
    std::string_view printed = w.bytes(c + 1, lineEnd ? lineEnd - 1 : w.size());
    std::string digits;
    for (char ch : printed) {
        if (ch != ',') digits += ch;
    }
    const Result<Extended> value = convertFloat(digits);
    // Refused, it is named as the report shows it.
    if (!value) return Error(ErrorKind::NotANumber, std::string(printed));
    // A factor beyond the range of its float overflows.
    try {
        project.*line.field->factor = fp::narrow(*value);
    } catch (const Error& failure) {
        if (failure.kind() != ErrorKind::Overflow) throw;
        return failure;
    }
    w.drop(c + 1);
    return {};
}

std::int32_t countRooms(Remaining& w) {
    const std::string& numberLabel = report_format::texts().roomNumber;
    std::int32_t roomNo = 1;
    bool spaceLeft = true;  // once no space follows, none will: the text only shrinks in front
    while (size_t p = w.find(numberLabel)) {
        w.drop(p + numberLabel.size() - 1);
        size_t s = spaceLeft ? w.find(" ") : 0;
        spaceLeft = s != 0;
        roomNo = static_cast<std::int32_t>(static_cast<std::uint32_t>(roomNo) + 1u);
        w.drop(s);
    }
    return roomNo;
}

// Whether a factor as written, "1.10" or "1,000.00", reads back as Open reads it.
bool isFactor(std::string_view printed) {
    std::string digits;
    for (char ch : printed) {
        if (ch != ',') digits += ch;
    }
    const Result<Extended> value = convertFloat(digits);
    return value && std::isfinite(static_cast<float>(*value));
}

// Where the reader ends the description: a line that begins with a whole separator.
bool beginsWithSeparator(std::string_view line) {
    return line.size() >= report_format::kSeparatorWidth &&
           report_format::isSeparatorLine(line.substr(0, report_format::kSeparatorWidth));
}

}  // namespace

Result<int> checkHeader(std::string_view header) {
    if (header.empty()) return Error(ErrorKind::EmptyFile);
    if (const size_t zero = header.find('\0'); zero != std::string_view::npos) {
        const auto line = std::count(header.begin(), header.begin() + zero, '\n') + 1;
        return Error::onLine(static_cast<int>(line), ErrorKind::NulInHeader);
    }
    report_format::Lines lines(header);
    auto at = [&](ErrorKind kind, const std::string& label = {}, std::string value = {}) {
        return Error::onLine(lines.number(), kind, label, std::move(value));
    };
    // What a line should be, when it is something else.
    auto misplacedAt = [](const std::string& expected, int line) {
        return Error::onLine(line, ErrorKind::MisplacedHeaderLine, expected);
    };
    auto misplaced = [&](const std::string& expected) {
        return misplacedAt(expected, lines.number());
    };
    // The description takes the first line whatever it holds, and every line up to the first
    // that begins with a separator, as Open reads it: a separator on the first line means the
    // description is missing, and every label after it would be read one place up.
    lines.next();
    if (beginsWithSeparator(lines.line())) return misplaced("工程信息");
    const std::string& firstLabel = numberLines().front().label;
    int labelInDescription = lines.line().starts_with(firstLabel) ? 1 : 0;
    bool separatorFound = false;
    while (!separatorFound && lines.next()) {
        separatorFound = beginsWithSeparator(lines.line());
        if (!labelInDescription && lines.line().starts_with(firstLabel)) {
            labelInDescription = lines.number();
        }
    }
    if (!separatorFound) return Error(ErrorKind::NoDescriptionSeparator);
    auto nextLine = [&]() -> Result<void> {
        if (lines.next()) return {};
        return at(ErrorKind::HeaderCut);
    };
    auto separator = [&]() -> Result<void> {
        if (!report_format::isSeparatorLine(lines.line())) return misplaced("分隔线");
        return {};
    };
    if (auto wrong = separator(); !wrong) return wrong.error();
    auto nextSeparator = [&]() -> Result<void> {
        if (auto cut = nextLine(); !cut) return cut;
        return separator();
    };
    for (const HeaderLine& expected : numberLines()) {
        if (auto cut = nextLine(); !cut) return cut.error();
        const std::string& label = expected.label;
        const std::string& unit = expected.unit;
        const std::string_view line = lines.line();
        if (!line.starts_with(label)) {
            // The storeys' line read into the description: the line in front of it is gone.
            if (&expected == &numberLines().front() && labelInDescription) {
                return labelInDescription == 1 ? misplacedAt("工程信息", 1)
                                               : misplacedAt("分隔线", labelInDescription);
            }
            return misplaced(expected.field->label);
        }
        if (line.size() < label.size() + unit.size() || !line.ends_with(unit)) {
            return at(ErrorKind::UnitMissing, gbk::toUtf8(unit));
        }
        // The settings dialog lets only digits, "-" and "." into these values; a letter or a
        // control byte there was never written by the program.
        const std::string_view value =
            line.substr(label.size(), line.size() - label.size() - unit.size());
        if (value.find_first_not_of("0123456789-.+ ") != std::string_view::npos) {
            return at(ErrorKind::ValueNotANumber, gbk::toUtf8(label), std::string(value));
        }
        if (separatorAfter(expected)) {
            if (auto wrong = nextSeparator(); !wrong) return wrong.error();
        }
    }
    if (auto wrong = nextSeparator(); !wrong) return wrong.error();
    for (const HeaderLine& factor : additionLines()) {
        if (auto cut = nextLine(); !cut) return cut.error();
        const std::string& label = factor.label;
        if (!lines.line().starts_with(label)) return misplaced(factor.field->label);
        if (!isFactor(lines.line().substr(label.size()))) {
            return at(ErrorKind::FactorNotANumber, gbk::toUtf8(label));
        }
    }
    if (auto wrong = nextSeparator(); !wrong) return wrong.error();
    return lines.number();
}

Result<void> checkBeginning(std::string_view beginning) {
    if (beginning.find('\0') != std::string_view::npos) return Error(ErrorKind::NulInFile);
    const size_t lineEnd = beginning.find_first_of("\r\n");
    const std::string_view line = beginning.substr(0, lineEnd);
    if (report_format::isStarLine(line)) return Error(ErrorKind::RoomBeforeHeader);
    for (size_t at = 0; at < line.size(); at += gbk::characterLength(line, at)) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            return Error(ErrorKind::ControlCharacter);
        // A lead byte without its trail, unless the trail lies beyond what was read; 0x80 is
        // GBK's one-byte euro sign.
        const bool cutAtTheEnd = lineEnd == std::string_view::npos && at + 1 == line.size();
        if (byte > 0x80 && gbk::characterLength(line, at) == 1 && !cutAtTheEnd) {
            return Error(gbk::looksLikeUtf8(line) ? ErrorKind::Utf8Copy : ErrorKind::NotGbkBytes);
        }
    }
    return {};
}

void WriteProjectHeader(TextDoc& report, const ProjectRecord& project, RoomLoadSheet& sheet) {
    report.clear();
    sheet.SepLine = report_format::texts().separator;
    report.append(rightTrimmed(project.jzXinXi));
    report.append(sheet.SepLine);
    for (const HeaderLine& line : numberLines()) {
        report.append(line.label + project.*line.field->text + line.unit);
        if (separatorAfter(line)) report.append(sheet.SepLine);
    }
    report.append(sheet.SepLine);
    for (const HeaderLine& line : additionLines()) {
        report.append(line.label + formatNumber(project.*line.field->factor, 2));
    }
    report.append(sheet.SepLine);
}

std::vector<HeaderEntry> headerEntries(const ProjectRecord& project) {
    std::vector<HeaderEntry> entries;
    for (const ProjectField& field : projectFields()) {
        std::string value = field.factor ? formatNumber(project.*field.factor, 2)
                            : field.kind == FieldKind::Text
                                ? gbk::toUtf8(rightTrimmed(project.*field.text))
                                : gbk::toUtf8(project.*field.text);
        entries.push_back({field.label, std::move(value), field.unit});
    }
    return entries;
}

std::vector<HeaderChange> headerChanges(const ProjectRecord& before, const ProjectRecord& after) {
    const std::vector<HeaderEntry> was = headerEntries(before);
    const std::vector<HeaderEntry> will = headerEntries(after);
    std::vector<HeaderChange> changes;
    for (size_t i = 0; i < was.size(); ++i) {
        if (was[i].value != will[i].value) {
            changes.push_back({was[i].label, was[i].value, will[i].value});
        }
    }
    return changes;
}

namespace {

// Refuses the description's first line that begins as a room's first line or a separator
// does: the reader would take it for the end of the description.
Result<void> checkSeparatorLikeLines(const std::string& description) {
    report_format::Lines lines(description);
    while (lines.next()) {
        const std::string_view line = lines.line();
        for (char c : {'*', '-'}) {
            if (line.size() >= report_format::kSeparatorWidth &&
                line.find_first_not_of(c) >= report_format::kSeparatorWidth) {
                return Error::onLine(lines.number(), ErrorKind::DescriptionLikeSeparator,
                                     std::string(line));
            }
        }
    }
    return {};
}

// The report's text before its first line of "*".
std::string_view beforeFirstRoom(std::string_view text) {
    report_format::Lines lines(text);
    while (lines.next()) {
        if (report_format::isStarLine(lines.line())) return text.substr(0, lines.begin());
    }
    return text;
}

}  // namespace

std::string oneLine(std::string_view text) {
    std::string shown;
    for (char c : text) {
        const bool blank =
            c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\v' || c == '\f';
        if (!blank) {
            shown += c;
        } else if (!shown.empty() && shown.back() != ' ') {
            shown += ' ';
        }
    }
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return shown;
}

Result<void> checkHeaderReopens(const ProjectRecord& project) {
    if (auto lines = checkSeparatorLikeLines(rightTrimmed(project.jzXinXi)); !lines) return lines;
    auto refused = [](const Error& why) { return Error(ErrorKind::HeaderNotReopened, why.what()); };
    RoomLoadSheet sheet;
    TextDoc written;
    WriteProjectHeader(written, project, sheet);
    TextDoc opened;
    opened.load(written.text());
    if (opened.text() != written.text()) return refused(Error(ErrorKind::LoneLineBreak));
    const std::string_view header = beforeFirstRoom(opened.text());
    if (header.size() != opened.text().size()) {
        return refused(Error(ErrorKind::StarLineInDescription));
    }
    if (const Result<int> checked = checkHeader(header); !checked) return refused(checked.error());
    const HeaderReading reading = ReadProjectHeader(header, ProjectRecord{});
    if (reading.stopped) return refused(*reading.stopped);
    const ProjectRecord& read = reading.project;
    TextDoc again;
    WriteProjectHeader(again, read, sheet);
    if (again.text() == written.text()) return {};
    std::string differing;
    for (const HeaderChange& change : headerChanges(project, read)) {
        differing += (differing.empty() ? "" : "、") + change.label;
    }
    return refused(Error(ErrorKind::ValuesNotReadBack, differing));
}

Result<void> checkParameter(const ProjectField& field, std::string_view text) {
    if (field.kind != FieldKind::Number) return {};
    const std::string label = field.label;
    // What the settings dialog's number fields let one type.
    if (text.find_first_not_of("0123456789-.") != std::string_view::npos) {
        return Error(ErrorKind::ParameterCharacters, label, std::string(text));
    }
    const Result<Extended> value = convertFloat(text);
    if (!value) return value.error().within(label);
    if (field.text == &ProjectRecord::jzCengShu && text != "1" && text != "2" && !(*value > 2)) {
        return Error(ErrorKind::StoreysWithoutTotals, label, std::string(text));
    }
    return {};
}

Result<void> checkProjectChange(const ProjectRecord& before, const ProjectRecord& after) {
    for (const HeaderLine& line : numberLines()) {
        const ProjectField& field = *line.field;
        if (before.*field.text == after.*field.text) continue;
        if (auto checked = checkParameter(field, after.*field.text); !checked) return checked;
    }
    return checkHeaderReopens(after);
}

HeaderReading ReadProjectHeader(std::string_view report, const ProjectRecord& before) {
    HeaderReading reading{before, 1, std::nullopt};
    ProjectRecord& project = reading.project;
    Remaining w(report);
    readDescription(w, project);
    for (const HeaderLine& line : numberLines()) readTextField(w, line, project);
    for (const HeaderLine& line : additionLines()) {
        if (Result<void> read = readFactor(w, line, project); !read) {
            reading.stopped = read.error();
            return reading;
        }
    }
    reading.nextRoom = countRooms(w);
    return reading;
}

}  // namespace hestrel
