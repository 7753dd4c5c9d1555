#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hestrel {

// What went wrong, whatever the words: a caller that must tell one failure from another asks
// the kind, never the text.
enum class ErrorKind {
    Message,           // a message the program made whole (value)
    NotANumber,        // a text the number conversion refuses (value: the text, GBK)
    NotAnInteger,      // a text the whole-number conversion refuses (value: the text, GBK)
    DivisionByZero,    // a quotient by zero
    InvalidOperation,  // 0/0 and the like
    Overflow,          // a result beyond the range of its type
    CannotOpen,        // a file that cannot be read (value: the path; reason)
    CannotCreate,      // a file that cannot be written in place (value: the path; reason)
    WriteFailed,       // a write that did not take every byte (value: the path, if known; reason)
    NotAReport,        // a file that is no report (value: the path; reason)
    OutputIsInput,     // an output that would take the report's place (value: the path)
    OutputClosed,      // standard output closed
    OutputFailed,      // standard output that did not take everything (reason)
    MisplacedHeaderLine,  // a header line that is not where the header puts it (value: what
                          // the line should be, UTF-8; reason: its line number)
    RepeatedSetting,      // one parameter given two values (value, reason: both as typed)
    CityWithClimate,      // 城市 and a figure it sets given together (value, reason: both
                          // settings as typed, in the order given)
    FullWidthText,        // a number typed in full-width characters (value: the parameter;
                          // reason: the text as typed, UTF-8)
    RepeatedMode,         // a command-line mode named twice (value: the option)
};

// The words of each kind, in Chinese: the one table of the program's failure messages, for the
// window and the command line alike. `value` is UTF-8 except for the two conversions, whose
// GBK text is shown as `shownText` shows it.
std::string errorMessage(ErrorKind kind, std::string_view value, std::string_view reason);

// The one error of the program: a command stops at the step where it happens and the message is
// shown in the error box. Unlike the texts of the report, messages are for the screen only and
// are UTF-8; a GBK text quoted in one is converted when the message is made.
class Error : public std::runtime_error {
public:
    // A message of the program's own, whole.
    explicit Error(const std::string& message)
        : std::runtime_error(message), kind_(ErrorKind::Message), value_(message) {}
    // A failure of a kind, with the text or path it concerns and, for a file, why the system
    // refused it in the user's words ("设备上没有空间").
    Error(ErrorKind kind, std::string value, std::string reason = {})
        : std::runtime_error(errorMessage(kind, value, reason)),
          kind_(kind),
          value_(std::move(value)),
          reason_(std::move(reason)) {}

    ErrorKind kind() const { return kind_; }
    const std::string& value() const { return value_; }
    const std::string& reason() const { return reason_; }
    // The same failure said of a line or a field: "第 29 行: “x”不是有效的数字".
    Error within(const std::string& where) const;

private:
    Error(ErrorKind kind, std::string value, std::string reason, const std::string& message)
        : std::runtime_error(message),
          kind_(kind),
          value_(std::move(value)),
          reason_(std::move(reason)) {}

    ErrorKind kind_;
    std::string value_;
    std::string reason_;
};

// What an operation that fails as a matter of course gives (a conversion, a reading): its value,
// or the error that refused it, which the caller shows, keeps or throws as its command needs.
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
