/*
 * Turns error kinds and their details into the Chinese messages a user reads, and prepares texts
 * for display. errorMessage picks the sentence by kind and passes many of the quoted GBK texts
 * through shownText, which converts, shortens and escapes them. isEntryRefusal sorts out the kinds
 * that callers may treat as refused input, and withFullStop closes a finished message.
 */
#include "error.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/gbk.h"

namespace hestrel {

namespace {

// "a, b 和 c" of the words of a text separated by spaces.
std::string namedTogether(std::string_view names) {
    // "--pdf --xlsx --compare" becomes "--pdf, --xlsx 和 --compare". The words must be separated by
    // single spaces, as two in a row would give an empty word between them.
    std::vector<std::string_view> parts;
    for (size_t at = 0; at <= names.size();) {
        // Without a further space find gives npos, which min turns into the end of the text; the
        // next start then lies past the end and stops the loop.
        const size_t space = std::min(names.find(' ', at), names.size());
        parts.push_back(names.substr(at, space - at));
        at = space + 1;
    }
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) text += i + 1 == parts.size() ? " 和 " : ", ";
        text += parts[i];
    }
    return text;
}

}  // namespace

// What `value` and `reason` mean depends on the kind: a file name and a system's explanation for
// one, a parameter's name and its bad text for another. A caller must therefore fill them as that
// kind's case reads them. Texts put through shownText are expected in GBK, while the others go
// into the message unchanged.
std::string errorMessage(ErrorKind kind, std::string_view value, std::string_view reason,
                         int line) {
    const std::string text(value);
    const std::string why(reason);
    // The tail for messages where the reason is optional: ": " and the reason, or nothing at all,
    // so that no colon is left hanging.
    const std::string because = reason.empty() ? "" : ": " + why;
    // Made for every kind but used only by those that name a line; for the others the number has
    // no effect.
    const std::string lineNumber = std::to_string(line);
    switch (kind) {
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
        case ErrorKind::NotGbk:
            return "文本中有GBK编码无法保存的字符(" + text + ")!";

        case ErrorKind::TooManyElements:
            return "一个房间除地板、屋顶和冷风外最多只能有27行围护结构!";
        case ErrorKind::FieldEmpty:
            return text + "没有填写";
        case ErrorKind::TotalsNotComputed:
            return "新的合计无法计算: " + text;
        case ErrorKind::UnknownElementKind:
            return "未知的围护结构";
        case ErrorKind::UnknownFloorFactor:
            return "未知的楼层系数";

        case ErrorKind::UnknownParameter:
            return "未知的工程参数" + (text.empty() ? "" : ": " + text);
        case ErrorKind::FullWidthText:
            return text + " 的值“" + why + "”含有全角字符, 请用半角的数字、“-”和“.”";
        case ErrorKind::ParameterCharacters:
            return text + " 只能含数字、“-”和“.”: “" + shownText(reason) + "”";
        case ErrorKind::StoreysWithoutTotals:
            return text + " 应为 1、2 或大于 2 的数: “" + shownText(reason) +
                   "” (这样的层数使房间没有合计行)";
        case ErrorKind::AdditionNotPercent:
            return text + " 应为整数百分数, 如 +15: " + why;
        case ErrorKind::DescriptionLikeSeparator:
            return "工程信息不能含有由60个“*”或“-”开头的行 (第 " + lineNumber + " 行: “" +
                   shownText(value) + "”)";
        case ErrorKind::LoneLineBreak:
            return "工程信息中有单独的回车或换行符";
        case ErrorKind::StarLineInDescription:
            return "工程信息中有一行由60个“*”组成";
        case ErrorKind::ValuesNotReadBack:
            return text + " 读回后与写入的不同";
        case ErrorKind::HeaderNotReopened:
            return "工程参数写入计算书后无法照原样读回: " + text;
        case ErrorKind::UnknownCity:
            // Here the reason holds suggested names. Without any, the message explains which names
            // are accepted instead.
            if (!reason.empty()) return "未知的城市: " + text + "; 是否是: " + why;
            return "未知的城市: " + text +
                   " (城市或台站按 GB 50736-2012 附录 A 的名称, 如 哈尔滨 或 黑龙江/哈尔滨)";
        case ErrorKind::AmbiguousCity:
            return "“" + text + "”有不止一个气象台站, 请写台站名称: " + why;
        case ErrorKind::BadStationTable:
            return "气象台站表第 " + lineNumber + " 行有误: " + text;

        case ErrorKind::SettingWithoutEquals:
            return "--set 需要 KEY=VALUE: " + text;
        case ErrorKind::RepeatedSetting:
            return "“" + text + "”和“" + why + "”给同一个工程参数两个值, 只能给一个";
        case ErrorKind::CityWithClimate:
            return "“" + text + "”和“" + why +
                   "”不能同时给出: 城市已决定室外计算温度和室外空气密度";
        case ErrorKind::RepeatedMode:
            return text + " 只能给出一次";
        case ErrorKind::ModesTogether:
            // The value is a list of options separated by spaces, not a single name.
            return namedTogether(value) + " 不能同时使用";
        case ErrorKind::SetWithoutRecompute:
            return "--set 只能与 --recompute 一起使用";
        case ErrorKind::SetNeeded:
            return "--recompute 需要至少一个 --set KEY=VALUE";
        case ErrorKind::OneReportOnly:
            return "只能打开一个计算书";
        case ErrorKind::ReportNeeded:
            return "请给出一个计算书文件";
        case ErrorKind::ReportAndPdfNeeded:
            return "--pdf 需要一个计算书和一个PDF文件";
        case ErrorKind::ReportAndOutputNeeded:
            return "--recompute 需要一个计算书和一个输出文件";
        case ErrorKind::ReportAndWorkbookNeeded:
            return "--xlsx 需要一个计算书和一个Excel文件";
        case ErrorKind::TwoReportsNeeded:
            return "--compare 需要两个计算书";
        case ErrorKind::TwoReportsAndWorkbookNeeded:
            return "--xlsx --compare 需要两个计算书和一个Excel文件";
        case ErrorKind::CommandLineRefused:
            return text;
        case ErrorKind::CommandLineInvalid:
            return "命令行无效: " + text;
        case ErrorKind::NoDisplay:
            return "无法打开窗口: 没有图形显示";

        case ErrorKind::CannotOpen:
            return "无法打开文件 " + text + because;
        case ErrorKind::CannotCreate:
            return "无法创建文件 " + text + because;
        case ErrorKind::WriteFailed:
            // The file's name may be missing, and the sentence is then worded without it.
            return text.empty() ? "写入出错" + because : "写入文件 " + text + " 出错" + because;
        case ErrorKind::NotAReport:
            return "不是计算书: " + text + (reason.empty() ? "" : " (" + why + ")");
        case ErrorKind::OutputIsInput:
            return "输出文件不能是计算书本身: " + text;
        case ErrorKind::OutputClosed:
            return "无法写出到标准输出: 标准输出已关闭";
        case ErrorKind::OutputFailed:
            return "无法写出到标准输出" + because;
        case ErrorKind::NotARegularFile:
            return "不是普通文件";
        case ErrorKind::FileTooLarge:
            return "文件大于 1 GiB";
        case ErrorKind::PrinterFailed:
            return "打印机不能打印!";

        case ErrorKind::EmptyFile:
            return "文件是空的";
        case ErrorKind::NulInFile:
            return "文件含有 NUL 字节,不是文本文件";
        case ErrorKind::NulInHeader:
            return "第 " + lineNumber + " 行有空字节 (NUL), 计算书中不会有";
        case ErrorKind::RoomBeforeHeader:
            return "缺少工程信息,第 1 行已是房间的开始";
        case ErrorKind::ControlCharacter:
            return "第 1 行含有控制字符";
        case ErrorKind::NotGbkBytes:
            return "第 1 行含有 GBK 编码以外的字节";
        case ErrorKind::Utf8Copy:
            return "文件是 UTF-8 编码,计算书应为 GBK 编码";
        case ErrorKind::NoDescriptionSeparator:
            return "没有工程信息后的分隔线";
        case ErrorKind::HeaderCut:
            return "工程信息在第 " + lineNumber + " 行后中断";
        case ErrorKind::MisplacedHeaderLine:
            return "第 " + lineNumber + " 行应为 " + text;
        case ErrorKind::UnitMissing:
            return "第 " + lineNumber + " 行应以“" + text + "”结束";
        case ErrorKind::ValueNotANumber:
            return "第 " + lineNumber + " 行的“" + text + "”后不是数字: “" + shownText(reason) +
                   "”";
        case ErrorKind::FactorNotANumber:
            return "第 " + lineNumber + " 行的“" + text + "”后不是数字";
        case ErrorKind::HeaderUnreadable:
            return "计算书的工程参数无法读取: " + text;

        case ErrorKind::RecoveryDamaged:
            return "恢复文件已损坏,无法恢复!";
        case ErrorKind::RecoveryTooNew:
            return "恢复文件来自较新版本的 Hestrel,无法恢复!";

        case ErrorKind::BookCut:
            return "文件不完整";
        case ErrorKind::PartDamaged:
            return text + " 已损坏";
        case ErrorKind::PartIncomplete:
            return text + " 不完整";
        case ErrorKind::PartMissing:
            return text + " 缺失";
        case ErrorKind::PartExtra:
            return text + " 多余";
        case ErrorKind::PartPackedUnknown:
            return text + " 的压缩方式未知";
        case ErrorKind::BookNotWhole:
            return "读回的 Excel 文件不完整: " + text;
    }
    // Reached only by a kind without a case above, which shows its bare value. A new kind needs
    // its own case to get a sentence.
    return text;
}

// nonPositiveDifference relies on this to tell input it may pass over from errors it must rethrow.
// A kind not listed counts as no refusal, so a new one that stems from typed input has to be added
// here.
bool isEntryRefusal(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::NotANumber:
        case ErrorKind::NotAnInteger:
        case ErrorKind::DivisionByZero:
        case ErrorKind::InvalidOperation:
        case ErrorKind::Overflow:
        case ErrorKind::TooManyElements:
        case ErrorKind::FieldEmpty:
        case ErrorKind::TotalsNotComputed:
            return true;
        default:
            return false;
    }
}

// Leaves this error as it is and builds another from it with the place put before the message.
// Applied at several levels, the outermost place comes first.
Error Error::within(const std::string& where) const {
    return Error(*this, where + ": " + what());
}

// Converts to UTF-8 for a message, keeping at most 60 characters and writing control characters as
// codes, so a quoted line break cannot split the message.
std::string shownText(std::string_view gbkText) {
    constexpr size_t kShownCharacters = 60;
    // A character takes at most two bytes, so what lies further on is never shown; a longer text
    // still has a 61st character to stand for.
    const std::string text = gbk::toUtf8(gbkText.substr(0, 2 * kShownCharacters + 2));
    std::string shown;
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++characters) {
        // Tested before a 61st character is added, so a text of exactly 60 ends the loop without
        // an ellipsis.
        if (characters == kShownCharacters) return shown + "…";
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte tells the length of a UTF-8 sequence: 0xE5 starts three bytes, as most
        // Chinese characters have. Stepping by whole sequences keeps `at` on a lead byte and the
        // count in characters, not bytes.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead < 0x20 || lead == 0x7F) {
            // A line feed becomes \x0A, four characters and the closing zero, which fits the
            // buffer. It still counts as one character towards the limit.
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
    // Nothing to close, and back() further down must not be called on an empty string.
    if (text.empty()) return text;
    // A message with Chinese in it closes with the ideographic full stop, unless it already ends
    // with a mark that closes it.
    const bool chinese = std::any_of(text.begin(), text.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // Judged by bytes: anything outside ASCII counts, so an otherwise English message with a curly
    // quote in it is closed in the Chinese way too.
    if (chinese) {
        // Compared as whole strings because the Chinese marks take several bytes in UTF-8. "除数为零"
        // gains "。", while "打印机不能打印!" stays as it is.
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
