#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace hestrel {

// The one error of the program: a command stops at the step where it happens and the message is
// shown in the error box. Unlike the texts of the report, messages are for the screen only and
// are UTF-8; a GBK text quoted in one is converted when the message is made.
class Error : public std::runtime_error {
public:
    // `reason`: why a file operation failed, in the user's words ("设备上没有空间"), for the
    // command line, which names the file and the reason; the error box shows the message alone.
    explicit Error(const std::string& message, std::string reason = {})
        : std::runtime_error(message), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// A GBK text as a message quotes it, in UTF-8: whole (a zero byte ends nothing), each control
// character shown as its code ("\x00"), and cut with "…" after 60 characters so that a binary
// file cannot fill the screen.
std::string shownText(std::string_view gbkText);

// The error box adds a full stop when the message's last character sorts after ".", so that
// "Stream write error" gains one and "请输入数字!" does not.
std::string withFullStop(std::string_view message);

}  // namespace hestrel
