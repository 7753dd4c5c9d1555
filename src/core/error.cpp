#include "error.h"

#include <algorithm>
#include <cstdio>

#include "core/gbk.h"

namespace hestrel {

std::string errorMessage(ErrorKind kind, std::string_view value, std::string_view reason) {
    const std::string text(value);
    const std::string because = reason.empty() ? "" : ": " + std::string(reason);
    switch (kind) {
        case ErrorKind::Message:
            return text;
        case ErrorKind::NotANumber:
            return "“" + shownText(value) + "”不是有效的数字";
        case ErrorKind::NotAnInteger:
            return "“" + shownText(value) + "”不是有效的整数";
        case ErrorKind::DivisionByZero:
            return "除数为零";
        case ErrorKind::InvalidOperation:
            return "无效的运算 (零除以零)";
        case ErrorKind::Overflow:
            return "数值溢出";
        case ErrorKind::CannotOpen:
            return "无法打开文件 " + text + because;
        case ErrorKind::CannotCreate:
            return "无法创建文件 " + text + because;
        case ErrorKind::WriteFailed:
            return text.empty() ? "写入出错" + because : "写入文件 " + text + " 出错" + because;
        case ErrorKind::NotAReport:
            return "不是计算书: " + text + (reason.empty() ? "" : " (" + std::string(reason) + ")");
        case ErrorKind::OutputIsInput:
            return "输出文件不能是计算书本身: " + text;
        case ErrorKind::OutputClosed:
            return "无法写出到标准输出: 标准输出已关闭";
        case ErrorKind::OutputFailed:
            return "无法写出到标准输出" + because;
        case ErrorKind::MisplacedHeaderLine:
            return "第 " + std::string(reason) + " 行应为 " + text;
        case ErrorKind::RepeatedSetting:
            return "“" + text + "”和“" + std::string(reason) +
                   "”给同一个工程参数两个值, 只能给一个";
        case ErrorKind::CityWithClimate:
            return "“" + text + "”和“" + std::string(reason) +
                   "”不能同时给出: 城市已决定室外计算温度和室外空气密度";
        case ErrorKind::FullWidthText:
            return text + " 的值“" + std::string(reason) +
                   "”含有全角字符, 请用半角的数字、“-”和“.”";
        case ErrorKind::RepeatedMode:
            return text + " 只能给出一次";
    }
    return text;
}

Error Error::within(const std::string& where) const {
    return Error(kind_, value_, reason_, where + ": " + what());
}

std::string shownText(std::string_view gbkText) {
    constexpr size_t kShownCharacters = 60;
    // A character takes at most two bytes, so what lies further on is never shown; a longer text
    // still has a 61st character to stand for.
    const std::string text = gbk::toUtf8(gbkText.substr(0, 2 * kShownCharacters + 2));
    std::string shown;
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++characters) {
        if (characters == kShownCharacters) return shown + "…";
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead < 0x20 || lead == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", lead);
            shown += code;
        } else {
            shown.append(text, at, length);
        }
        at += length;
    }
    return shown;
}

std::string withFullStop(std::string_view message) {
    std::string text(message);
    if (text.empty()) return text;
    // A message with Chinese in it closes with the ideographic full stop, unless it already ends
    // with a mark that closes it.
    const bool chinese = std::any_of(text.begin(), text.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (chinese) {
        for (std::string_view mark : {".", "!", "?", "。", "！", "？", "…"}) {
            if (text.ends_with(mark)) return text;
        }
        text += "。";
        return text;
    }
    if (text.back() > '.') text += '.';
    return text;
}

}  // namespace hestrel
