#pragma once

#include <string>
#include <string_view>

// Every text of the calculation and of the report is a GBK byte string; Unicode exists only at
// the window boundary, and these two functions are that boundary.
namespace hestrel::gbk {

// UTF-8 to GBK. A character that GBK cannot hold is refused with an Error that names its code
// point; nothing is ever replaced, so no "?" can reach a report.
std::string fromUtf8(std::string_view utf8);

// GBK to UTF-8 for showing a text. Bytes that are no GBK character (a file from elsewhere)
// show as U+FFFD; the document itself keeps its bytes.
std::string toUtf8(std::string_view gbk);

// GBK to UTF-16 straight into `out`, which holds at least `gbkText.size()` units (a GBK
// character never needs more units than it has bytes); returns the units written. For showing
// long texts without a UTF-8 copy in between; bytes that are no character show as U+FFFD.
size_t toUtf16(std::string_view gbkText, char16_t* out);

// Whether bytes are UTF-8 text with at least one character beyond ASCII: a report saved by an
// editor in the wrong encoding, which GBK would read as other characters.
bool looksLikeUtf8(std::string_view bytes);

}  // namespace hestrel::gbk
