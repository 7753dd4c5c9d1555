#pragma once

#include <QPointF>
#include <QRawFont>
#include <string_view>
#include <vector>

class QPainter;

namespace hestrel::ui {

// GBK text drawn by columns: each character at the column where its bytes begin, a single-byte
// character taking one column and a double-byte character two, so the report's columns line up
// exactly as its bytes count them, whatever the widths of the font's glyphs. The characters are
// looked up in the font directly, without any shaping, which keeps long reports quick. The
// printed page and the report view on screen draw with it.
class ColumnText {
public:
    ColumnText(const QRawFont& font, qreal column);

    // Draws `gbkText` in the painter's pen with its baseline starting at `origin`.
    void draw(QPainter& painter, QPointF origin, std::string_view gbkText);

private:
    QRawFont font_;
    qreal column_;
    std::vector<char16_t> characters_;
    std::vector<qreal> places_;
    std::vector<quint32> glyphs_;
    std::vector<QPointF> positions_;
};

}  // namespace hestrel::ui
