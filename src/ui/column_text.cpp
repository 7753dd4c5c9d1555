/*
 * Turns a line of GBK bytes into a single glyph run, placing each glyph by its byte offset times
 * the column width. The buffers are members, so successive draws reuse their memory.
 */
#include "column_text.h"

#include <QGlyphRun>
#include <QPainter>

#include "core/gbk.h"

namespace hestrel::ui {

ColumnText::ColumnText(const QRawFont& font, qreal column) : font_(font), column_(column) {}

void ColumnText::draw(QPainter& painter, QPointF origin, std::string_view gbkText) {
    characters_.clear();
    places_.clear();
    for (size_t at = 0; at < gbkText.size();) {
        const size_t length = gbk::characterLength(gbkText, at);
        const char16_t c = gbk::unicodeOf(gbkText.substr(at, length));
        // Spaces and control characters leave their columns empty.
        if (c > u' ') {
            characters_.push_back(c);
            // With a column of 8, the text \"A中B\" has its characters at bytes 0, 1 and 3 and so
            // at 0, 8 and 24.
            places_.push_back(static_cast<qreal>(at) * column_);
        }
        at += length;
    }
    if (characters_.empty()) return;
    int count = static_cast<int>(characters_.size());
    glyphs_.resize(characters_.size());
    positions_.resize(characters_.size());
    font_.glyphIndexesForChars(reinterpret_cast<const QChar*>(characters_.data()), count,
                               glyphs_.data(), &count);
    for (size_t i = 0; i < places_.size(); ++i) positions_[i] = QPointF(places_[i], 0);
    QGlyphRun run;
    run.setRawFont(font_);
    // The run only points at these two buffers, so they must stay unchanged until it is drawn.
    run.setRawData(glyphs_.data(), positions_.data(), count);
    painter.drawGlyphRun(origin, run);
}

}  // namespace hestrel::ui
