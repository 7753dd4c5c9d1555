#pragma once

#include <QFont>
#include <QString>

// The program's fonts. Where the system lacks them (Windows has no Noto), the print font, which
// the program carries with it, stands in: it is the same type.
namespace hestrel::ui {

// The family of the print font, Hestrel Print Mono: Noto Sans Mono CJK SC with one code point
// per glyph, so that a PDF's text reads back as the report's characters (and not as look-alike
// radicals). Loaded from the program's data folder at first use; the system's Noto Sans Mono CJK
// SC stands in when the file is missing.
QString printFontFamily();

// The font of the report and room sheet views, 12 pixels: one in which every double-byte
// character is exactly twice as wide as a Latin one, so that the byte-counted columns line up.
QFont reportFont();

// The program's window font, 12 pixels: Noto Sans CJK SC, or the system's own Chinese type where
// it has no Noto (Microsoft YaHei, SimSun), so that Chinese captions are crisp and fit the
// controls' places.
void applyProgramFont();

}  // namespace hestrel::ui
