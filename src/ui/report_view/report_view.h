#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <optional>
#include <string>
#include <vector>

#include "core/line_index.h"
#include "core/text_doc.h"
#include "ui/column_text.h"

class QMenu;

namespace hestrel::ui {

// A read-only view of a text document (the report, the room sheet, a corrected room) that
// paints only the rows in view, straight from the document's bytes: the view keeps where each
// line begins and which lines wrap, never a copy of the text. Every character stands at its
// byte column (ColumnText), so the report's columns line up in any font; lines wider than the
// view wrap between characters, and the scroll bar counts rows.
//
// The user scrolls, selects with the mouse and the keys (a caret moves by characters and rows),
// copies what is selected and finds text; the document changes only through its own operations,
// and refresh() shows what they did.
class ReportView : public QAbstractScrollArea {
    Q_OBJECT
    // The whole text, lines joined by "\n": for accessibility tools and tests, made when asked.
    Q_PROPERTY(QString plainText READ plainText)

public:
    ReportView(QWidget* parent, const QString& name, const QString& accessibleName,
               const TextDoc& document);
    ~ReportView() override;

    // Shows the document as it is now: rooms appended are shown with the end in view, lines
    // replaced are shown in place, and a document emptied or loaded is shown anew from its top.
    void refresh();

    // Selects a whole line (counted from 1), scrolls it into the middle and takes the focus.
    void selectLine(int line);
    // Selects the bytes from `begin` to `end` (the line ends at their end left out) and shows
    // them from the top of the view: a room's block.
    void showText(size_t begin, size_t end);
    // The line of the caret, counted from 1.
    int caretLine() const { return lines_.lineAt(caret_) + 1; }

    QString plainText() const;
    QString selectedText() const;
    bool hasSelection() const { return anchor_ != caret_; }
    void copy() const;
    void selectAll();
    // The line (from 1) under a point of the viewport, and the place of a line's first row in
    // the viewport's coordinates (outside it when the line is out of view): from where its
    // first character begins, as wide as the row's columns.
    int lineAt(QPoint point) const;
    QRect lineRect(int line) const;
    // 复制 and 全选 for a context menu; the caller owns it.
    QMenu* createContextMenu();

    // Finding: the document's bytes searched for `text` in GBK. Every match in view is
    // highlighted; the current one, apart, is the first at or after the caret, and next and
    // previous go round the document. A text that GBK cannot hold is found nowhere.
    void find(const QString& text);
    void findNext();
    void findPrevious();
    // The highlights go; the current match stays selected.
    void endFind();
    int matchCount() const { return static_cast<int>(matches_.size()); }
    int currentMatch() const { return current_ + 1; }  // from 1, 0 when none

signals:
    // The matches or the current one changed.
    void findChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // A row on screen: its line and the bytes of the line it shows.
    struct Row {
        int line = 0;
        size_t begin = 0;  // in the document
        size_t end = 0;
    };
    enum class Motion {
        NextCharacter,
        PreviousCharacter,
        NextRow,
        PreviousRow,
        NextPage,
        PreviousPage,
        LineStart,
        LineEnd,
        DocumentStart,
        DocumentEnd
    };

    void measureFont();
    int columns() const;
    int visibleRows() const;
    void layOut();
    void updateScrollBar();
    Row rowOf(int row) const;
    int rowOfPosition(size_t position) const;
    size_t positionIn(const Row& row, qreal x) const;
    int rowAtY(int y) const;
    size_t positionAt(QPoint point) const;
    QRectF columnsRect(const Row& row, int top, size_t begin, size_t end) const;
    void paintRow(QPainter& painter, const Row& row, int top);
    void paintHighlights(QPainter& painter, const Row& row, int top);

    bool move(QKeyEvent* event);
    size_t moved(Motion motion) const;
    void setCaret(size_t position, bool keepAnchor);
    void ensureVisible(size_t position, bool centre);
    void restartBlink();
    void followFind(const LinesFollowed& change);
    void showMatch();
    QString textOf(size_t begin, size_t end) const;

    LineIndex lines_;
    WrappedRows rows_;
    std::optional<ColumnText> text_;
    qreal column_ = 6;
    int rowHeight_ = 17;
    int ascent_ = 13;

    size_t anchor_ = 0;
    size_t caret_ = 0;
    std::optional<qreal> goalX_;  // kept while the caret moves by rows
    bool caretShown_ = false;
    QBasicTimer blink_;
    bool dragging_ = false;
    QPoint dragAt_;
    QBasicTimer dragScroll_;

    std::string needle_;
    std::vector<size_t> matches_;
    int current_ = -1;
};

}  // namespace hestrel::ui
