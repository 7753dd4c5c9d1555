#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hestrel {

// What went wrong, whatever the words: a caller that must tell one failure from another asks
// the kind, never the text. Every refusal of the program has its kind here and its words in
// errorMessage. `value` and `reason` are UTF-8 unless a kind says otherwise; `line` counts
// from 1 where a kind names one.
enum class ErrorKind {
    // Figures and texts
    NotANumber,        // a text the number conversion refuses (value: the text, GBK)
    NotAnInteger,      // a text the whole-number conversion refuses (value: the text, GBK)
    DivisionByZero,    // a quotient by zero
    InvalidOperation,  // 0/0 and the like
    Overflow,          // a result beyond the range of its type
    NotGbk,            // a character GBK cannot hold (value: its code, "U+20AC")

    // Rooms
    TooManyElements,     // a room's ordinary lines are all taken
    FieldEmpty,          // an input of a room left empty (value: where, "第 2 行第 3 项")
    TotalsNotComputed,   // a room entered again whose totals fail (value: why)
    UnknownElementKind,  // a kind outside the table of element kinds
    UnknownFloorFactor,  // a storey factor other than the two the totals use

    // The project's parameters
    UnknownParameter,          // (value: the key as given; empty for one of the program's own)
    FullWidthText,             // a number typed in full-width characters (value: the parameter;
                               // reason: the text as typed)
    ParameterCharacters,       // a number parameter with another character than the dialog
                               // lets one type (value: the label; reason: the text, GBK)
    StoreysWithoutTotals,      // a storey count that gives rooms no totals (value: the label;
                               // reason: the text, GBK)
    AdditionNotPercent,        // an orientation addition that is no whole percentage (value: the
                               // key; reason: the text)
    DescriptionLikeSeparator,  // a description line that reads as a separator or a room's
                               // first line (line; value: the line, GBK)
    LoneLineBreak,             // a CR or LF alone in the description
    StarLineInDescription,     // a description line of 60 "*"
    ValuesNotReadBack,         // parameters whose header lines read back otherwise (value: their
                               // labels)
    HeaderNotReopened,         // a header that would not open again as written (value: why)
    UnknownCity,               // (value: the name; reason: names it may have meant, or none)
    AmbiguousCity,             // a name of several stations (value: the name; reason: them)
    BadStationTable,           // a row of the program's own station table (line; value: the
                               // row)

    // --set and the command line
    SettingWithoutEquals,  // --set without "=" (value: the setting)
    RepeatedSetting,       // one parameter given two values (value, reason: both as typed)
    CityWithClimate,       // 城市 and a figure it sets given together (value, reason: both
                           // settings as typed, in the order given)
    RepeatedMode,          // a command-line mode named twice (value: the option)
    ModesTogether,         // modes that cannot stand together (value: the options, by spaces)
    SetWithoutRecompute,
    SetNeeded,                    // --recompute without a --set
    OneReportOnly,                // the windows given more than one report to open
    ReportNeeded,                 // --summary, --check
    ReportAndPdfNeeded,           // --pdf
    ReportAndOutputNeeded,        // --recompute
    ReportAndWorkbookNeeded,      // --xlsx
    TwoReportsNeeded,             // --compare
    TwoReportsAndWorkbookNeeded,  // --xlsx --compare
    CommandLineRefused,           // a line the option parser refuses (value: its message, in the
                                  // words of Qt's catalogue)
    CommandLineInvalid,           // the same where the catalogue has no words for it (value: the
                                  // parser's own)
    NoDisplay,                    // the windows without a display to show them on

    // Files and standard output
    CannotOpen,       // a file that cannot be read (value: the path; reason)
    CannotCreate,     // a file that cannot be written in place (value: the path; reason)
    WriteFailed,      // a write that did not take every byte (value: the path, if known; reason)
    NotAReport,       // a file that is no report (value: the path; reason)
    OutputIsInput,    // an output that would take the report's place (value: the path)
    OutputClosed,     // standard output closed
    OutputFailed,     // standard output that did not take everything (reason)
    NotARegularFile,  // a device, a pipe: said as a reason
    FileTooLarge,     // a named report over the size the program reads: said as a reason
    PrinterFailed,    // the printer did not take the pages

    // A report's first bytes and its header
    EmptyFile,
    NulInFile,               // in the first bytes read
    NulInHeader,             // (line)
    RoomBeforeHeader,        // the first line a room's
    ControlCharacter,        // on the first line
    NotGbkBytes,             // on the first line
    Utf8Copy,                // a report saved again as UTF-8
    NoDescriptionSeparator,  // no separator after the description
    HeaderCut,               // the header ends after a line (line)
    MisplacedHeaderLine,     // a header line that is not where the header puts it (line; value:
                             // what the line should be)
    UnitMissing,             // a value line without its unit (line; value: the unit, GBK)
    ValueNotANumber,         // (line; value: the label, GBK; reason: the value, GBK)
    FactorNotANumber,        // an addition's factor (line; value: the label, GBK)
    HeaderUnreadable,        // a report whose project does not read (value: why)

    // The recovery copy
    RecoveryDamaged,  // cut short, or not the program's
    RecoveryTooNew,   // written by a newer version of the program

    // A workbook read back before it is put in place (value: the part's name)
    BookCut,
    PartDamaged,
    PartIncomplete,
    PartMissing,
    PartExtra,
    PartPackedUnknown,
    BookNotWhole,  // what was read back is not the workbook written (value: why)
};

// The words of each kind, in Chinese: the one table of the program's failure messages, for the
// window and the command line alike. A GBK text is shown as `shownText` shows it.
std::string errorMessage(ErrorKind kind, std::string_view value, std::string_view reason,
                         int line = 0);

// The kinds that entering figures stops with: a text that is no number, an operation without a
// finite result, a room whose lines are all taken, an input left empty. A replay of a room or a
// default that meets one of them records it; anything else is no fault of the figures.
bool isEntryRefusal(ErrorKind kind);

// The one error of the program: a command stops at the step where it happens and the message is
// shown in the error box. Unlike the texts of the report, messages are for the screen only and
// are UTF-8; a GBK text quoted in one is converted when the message is made.
class Error : public std::runtime_error {
public:
    // A failure of a kind, with the text or path it concerns and, for a file, why the system
    // refused it in the user's words ("设备上没有空间").
    explicit Error(ErrorKind kind, std::string value = {}, std::string reason = {})
        : Error(kind, 0, std::move(value), std::move(reason)) {}
    // The same, said of a line of a file.
    static Error onLine(int line, ErrorKind kind, std::string value = {}, std::string reason = {}) {
        return Error(kind, line, std::move(value), std::move(reason));
    }

    ErrorKind kind() const { return kind_; }
    const std::string& value() const { return value_; }
    const std::string& reason() const { return reason_; }
    int line() const { return line_; }
    // The same failure said of a line or a field: "第 29 行: “x”不是有效的数字".
    Error within(const std::string& where) const;

private:
    Error(ErrorKind kind, int line, std::string value, std::string reason)
        : std::runtime_error(errorMessage(kind, value, reason, line)),
          kind_(kind),
          value_(std::move(value)),
          reason_(std::move(reason)),
          line_(line) {}
    Error(const Error& error, const std::string& message)
        : std::runtime_error(message),
          kind_(error.kind_),
          value_(error.value_),
          reason_(error.reason_),
          line_(error.line_) {}

    ErrorKind kind_;
    std::string value_;
    std::string reason_;
    int line_ = 0;
};

// What an operation that fails as a matter of course gives (a conversion, a reading, a check):
// its value, or the error that refused it, which the caller shows, keeps or throws as its
// command needs.
template <typename T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // The value; the error thrown when there is none.
    const T& value() const {
        if (!value_) throw *error_;
        return *value_;
    }
    const T& operator*() const { return value(); }
    const Error& error() const { return *error_; }

private:
    std::optional<T> value_;
    std::optional<Error> error_;
};

// A check that gives nothing but its verdict: passed, or the error that refused.
template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Throws the error, if there is one.
    void value() const {
        if (error_) throw *error_;
    }
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

// A GBK text as a message quotes it, in UTF-8: whole (a zero byte ends nothing), each control
// character shown as its code ("\x00"), and cut with "…" after 60 characters so that a binary
// file cannot fill the screen.
std::string shownText(std::string_view gbkText);

// The error box ends a message with a full stop where its last character leaves it open: a
// message with Chinese in it gets "。" unless it ends with ".", "!", "?", "。", "！", "？" or
// "…"; any other gets "." after a last character that sorts after "." (so not after ".", "!",
// ",", "-" or a space).
std::string withFullStop(std::string_view message);

}  // namespace hestrel
