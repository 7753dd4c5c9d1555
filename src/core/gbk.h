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

// The columns of the report: a character takes as many columns as it has bytes, on paper and on
// screen, whatever its glyph's width.
//
// The bytes of the character at `at`: 2 for a lead byte (0x81 to 0xFE) followed by a trail byte
// (0x40 to 0xFE but 0x7F), otherwise 1. `at` must be where a character begins.
size_t characterLength(std::string_view text, size_t at);
// Where the character that holds byte `at` begins, counted from the start of `line` (a line's
// start is always a character's). Only a walk from there can tell: a trail byte may look like
// a lead byte or a Latin letter.
size_t characterStart(std::string_view line, size_t at);
// The bytes at the front of `rest` that fit in `columns` columns without cutting a double-byte
// character, at least one character: where a long line wraps.
size_t fittingLength(std::string_view rest, size_t columns);
// The Unicode character of one character's bytes (one or two, as characterLength counts them);
// U+FFFD for bytes that are no character. Looked up in a table made at first use.
char16_t unicodeOf(std::string_view character);

// Whether bytes are UTF-8 text with at least one character beyond ASCII: a report saved by an
// editor in the wrong encoding, which GBK would read as other characters.
bool looksLikeUtf8(std::string_view bytes);

}  // namespace hestrel::gbk
