#pragma once

#include <QString>

namespace hestrel::ui {

// The family of the print font, Hestrel Print Mono: the report view's Noto Sans Mono CJK SC with
// one code point per glyph, so that a PDF's text reads back as the report's characters (and not
// as look-alike radicals). Loaded from the program's data folder at first use; the report view's
// font stands in when the file is missing.
QString printFontFamily();

}  // namespace hestrel::ui
