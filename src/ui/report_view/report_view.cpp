/*
 * Shows a GBK text document read-only, with caret, selection, wrapping and search. Positions are
 * byte offsets into the text: lines_ maps them to lines, rows_ maps lines to wrapped rows, and the
 * scroll bar counts those rows, so painting and mouse hits both go through rowOf(). When the
 * document has changed, refresh() must run before offsets are used; it moves the rows, the
 * selection and the matches along in that order. The selection lies between anchor_ and caret_ in
 * either direction, and a search keeps its matches as sorted offsets with current_ as an index, -1
 * for none.
 */
#include "report_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/error.h"
#include "core/gbk.h"
#include "core/text_search.h"
#include "ui/fonts.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

// Around the text, as a text view's document margin.
constexpr int kMargin = 4;

QColor matchColour() {
    return {255, 232, 120};
}
QColor currentMatchColour() {
    return {255, 150, 50};
}

// Where a place of the text went when bytes were replaced: after them it moves with them, inside
// them it goes to where they began.
size_t afterEdit(size_t offset, const TextEdit& edit) {
    // With 20 bytes at 100 replaced by 35, offset 100 stays, 110 goes to 100 and 120 goes to 135.
    // Testing the start first keeps a caret in front of text inserted right at it.
    if (offset <= edit.begin) return offset;
    if (offset >= edit.begin + edit.removed) return offset - edit.removed + edit.inserted;
    return edit.begin;
}

}  // namespace

ReportView::ReportView(QWidget* parent, const QString& name, const QString& accessibleName,
                       const TextDoc& document)
    : QAbstractScrollArea(parent), lines_(document) {
    nameControl(this, name, accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFont(reportFont());
    measureFont();
    // The lines must be read before rows_ can be laid out over them.
    lines_.follow();
    // Rows are wrapped once the view has its width: wrapped at the few columns of a view not yet
    // laid out, a long report would take a row entry for nearly every line.
    rows_.layOut(lines_, std::numeric_limits<size_t>::max());
    updateScrollBar();
}

ReportView::~ReportView() = default;

// Sets the measures that layout, hits and painting share, so it must run again when the font
// changes. One column is the width of a 0 and stands for one byte, which gives a two-byte
// character two columns.
void ReportView::measureFont() {
    const QFontMetricsF metrics(font());
    column_ = metrics.horizontalAdvance(QLatin1Char('0'));
    // Rounded up so that a row's glyphs do not reach into the next row.
    rowHeight_ = static_cast<int>(std::ceil(metrics.height()));
    ascent_ = qRound(metrics.ascent());
    text_.emplace(QRawFont::fromFont(font()), column_);
}

int ReportView::columns() const {
    // At least two, so that a two-byte character fits in a row. A viewport 808 wide with columns
    // of 8 gives (808 - 8) / 8 = 100.
    return std::max(2, static_cast<int>((viewport()->width() - 2 * kMargin) / column_));
}

int ReportView::visibleRows() const {
    // Counts whole rows only, and at least one, so that a page step always moves.
    return std::max(1, (viewport()->height() - kMargin) / rowHeight_);
}

void ReportView::layOut() {
    // The line at the top stays at the top.
    const int topLine = rows_.placeOf(verticalScrollBar()->value()).line;
    rows_.layOut(lines_, static_cast<size_t>(columns()));
    // The range comes before the value, because the scroll bar cuts a value to the range it has at
    // that moment.
    updateScrollBar();
    verticalScrollBar()->setValue(rows_.firstRow(topLine));
    viewport()->update();
}

void ReportView::updateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const int page = visibleRows();
    // The last position shows a full page: 100 rows with 20 visible scroll from 0 to 80.
    bar->setRange(0, std::max(0, rows_.rowCount() - page));
    bar->setPageStep(page);
    bar->setSingleStep(1);
}

// Brings the view up to the document's present text. With no change it returns early, so it is
// cheap to call before each use of a line or an offset.
void ReportView::refresh() {
    const LinesFollowed change = lines_.follow();
    if (change.kind == LinesFollowed::Nothing) return;
    // Rows are followed first: the scroll range and the search display below depend on them.
    rows_.follow(lines_, change);
    if (change.kind == LinesFollowed::Replaced) {
        // Old offsets mean nothing in a replaced text, so the selection is dropped and the view
        // goes back to the top.
        anchor_ = caret_ = 0;
    } else {
        anchor_ = afterEdit(anchor_, change.edit);
        caret_ = afterEdit(caret_, change.edit);
    }
    followFind(change);
    updateScrollBar();
    if (change.kind == LinesFollowed::Replaced) verticalScrollBar()->setValue(0);
    // A room appended is shown at once, at the end.
    if (change.isAppend()) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

// Gives the byte range that a display row covers. A line of one row is taken whole; a wrapped one
// is cut at its row starts, and its last row keeps the line's end.
ReportView::Row ReportView::rowOf(int row) const {
    const WrappedRows::Place place = rows_.placeOf(row);
    Row shown;
    shown.line = place.line;
    const size_t start = lines_.lineStart(place.line);
    const std::string_view text = lines_.line(place.line);
    shown.begin = start;
    shown.end = start + text.size();
    if (rows_.rowsOf(place.line) > 1) {
        const std::vector<size_t> starts = rowStarts(text, rows_.columns());
        const auto index = static_cast<size_t>(place.row);
        shown.begin = start + starts[index];
        if (index + 1 < starts.size()) shown.end = start + starts[index + 1];
    }
    return shown;
}

int ReportView::rowOfPosition(size_t position) const {
    const int line = lines_.lineAt(position);
    const int first = rows_.firstRow(line);
    if (rows_.rowsOf(line) == 1) return first;
    // At the place where a line wraps, the caret stands at the start of the next row.
    const std::vector<size_t> starts = rowStarts(lines_.line(line), rows_.columns());
    const size_t inLine = position - lines_.lineStart(line);
    // upper_bound finds the first row that starts after the place, and the row wanted is the one
    // before it. With starts 0, 80 and 160, place 79 is in row 0 and place 80 in row 1.
    return first +
           static_cast<int>(std::upper_bound(starts.begin(), starts.end(), inLine) -
                            starts.begin()) -
           1;
}

size_t ReportView::positionIn(const Row& row, qreal x) const {
    // The character boundary nearest to x.
    const qreal column = (x - kMargin) / column_;
    const std::string_view bytes =
        std::string_view(lines_.text()).substr(row.begin, row.end - row.begin);
    size_t at = 0;
    // Steps by whole characters, so the result never falls inside a two-byte one. The middle
    // decides: for a two-byte character at 0, column 0.9 gives 0 and column 1.1 gives 2. Beyond
    // the last character it is the row's end.
    while (at < bytes.size()) {
        const size_t length = gbk::characterLength(bytes, at);
        if (column < static_cast<qreal>(at) + static_cast<qreal>(length) / 2) break;
        at += length;
    }
    return row.begin + at;
}

int ReportView::rowAtY(int y) const {
    // Rounded down, not towards zero: at y = -1 with rows of 20, (-1 - 4) / 20 must give the row
    // above the top one, or a drag upwards would stay on the first visible row.
    const int row = verticalScrollBar()->value() +
                    static_cast<int>(std::floor((y - kMargin) / double(rowHeight_)));
    // Needs at least one row, since clamp() requires its upper bound not to be below its lower.
    return std::clamp(row, 0, rows_.rowCount() - 1);
}

size_t ReportView::positionAt(QPoint point) const {
    return positionIn(rowOf(rowAtY(point.y())), point.x());
}

// Bytes serve directly as columns here. An empty range gives a rectangle without width whose left
// edge is the caret's x, which painting and the row motions use.
QRectF ReportView::columnsRect(const Row& row, int top, size_t begin, size_t end) const {
    const qreal left = kMargin + static_cast<qreal>(begin - row.begin) * column_;
    return QRectF(left, top, static_cast<qreal>(end - begin) * column_, rowHeight_);
}

void ReportView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int first = verticalScrollBar()->value();
    // One row more than fits whole, for the one cut off at the bottom, but not past the last row.
    const int count = std::min(visibleRows() + 1, rows_.rowCount() - first);
    // -1 equals no row number, so no caret is drawn without focus or in the dark half of a blink.
    const int caretRow = caretShown_ && hasFocus() ? rowOfPosition(caret_) : -1;
    for (int i = 0; i < count; ++i) {
        const Row row = rowOf(first + i);
        const int top = kMargin + i * rowHeight_;
        paintRow(painter, row, top);
        if (first + i == caretRow) {
            const QRectF place = columnsRect(row, top, caret_, caret_);
            painter.fillRect(QRectF(place.left(), top, 1, rowHeight_),
                             palette().color(QPalette::Text));
        }
    }
}

void ReportView::paintRow(QPainter& painter, const Row& row, int top) {
    // Highlights lie beneath: the selection's background goes over them and the text comes last.
    paintHighlights(painter, row, top);
    const std::string_view bytes =
        std::string_view(lines_.text()).substr(row.begin, row.end - row.begin);
    const QPointF baseline(kMargin, top + ascent_);
    // The selection cut to this row; when nothing of it is left, the begin is not below the end
    // and the row is drawn plainly.
    const size_t selectedBegin = std::max(std::min(anchor_, caret_), row.begin);
    const size_t selectedEnd = std::min(std::max(anchor_, caret_), row.end);
    if (selectedBegin >= selectedEnd) {
        painter.setPen(palette().color(QPalette::Text));
        text_->draw(painter, baseline, bytes);
        return;
    }
    // The selected characters in the selection's colours, the others around them as usual.
    const QRect selected = columnsRect(row, top, selectedBegin, selectedEnd).toAlignedRect();
    painter.fillRect(selected, palette().color(QPalette::Highlight));
    painter.save();
    // The text is drawn twice from the same baseline under two clips that complete each other, so
    // a glyph on the selection's edge changes colour there without shifting. Whole-pixel edges
    // keep the two clips from overlapping.
    painter.setClipRegion(QRegion(0, top, viewport()->width(), rowHeight_) - selected);
    painter.setPen(palette().color(QPalette::Text));
    text_->draw(painter, baseline, bytes);
    painter.setClipRect(selected);
    painter.setPen(palette().color(QPalette::HighlightedText));
    text_->draw(painter, baseline, bytes);
    // Drops the clip, without which the rows painted after this one would be cut away.
    painter.restore();
}

void ReportView::paintHighlights(QPainter& painter, const Row& row, int top) {
    if (matches_.empty()) return;
    const size_t length = needle_.size();
    // A match that began on the row before may go on in this one.
    const size_t from = row.begin >= length ? row.begin - length + 1 : 0;
    for (auto match = std::lower_bound(matches_.begin(), matches_.end(), from);
         match != matches_.end() && *match < row.end; ++match) {
        const size_t begin = std::max(*match, row.begin);
        const size_t end = std::min(*match + length, row.end);
        if (begin >= end) continue;
        const bool current = match - matches_.begin() == current_;
        painter.fillRect(columnsRect(row, top, begin, end),
                         current ? currentMatchColour() : matchColour());
    }
}

void ReportView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Only a new number of columns changes the wrapping. A new height alone changes just the page,
    // so a long report is not wrapped again for it.
    if (static_cast<size_t>(columns()) != rows_.columns()) {
        layOut();
    } else {
        updateScrollBar();
    }
}

void ReportView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // setFont() in the constructor can bring this event before text_ is filled and the rows are
    // laid out; measuring and layout follow there anyway.
    if (event->type() == QEvent::FontChange && text_) {
        measureFont();
        layOut();
    }
}

void ReportView::scrollContentsBy(int, int) {
    viewport()->update();
}

void ReportView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (!move(event)) {
        event->ignore();  // Enter and the other keys type nothing here
    }
}

// Handles the caret keys, with or without selecting. True means that the key was used, even where
// the caret could go no further, and the event is then not passed on.
bool ReportView::move(QKeyEvent* event) {
    struct KeyMotion {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Motion motion;
    };
    static const KeyMotion motions[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::NextCharacter},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         Motion::PreviousCharacter},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Motion::NextRow},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Motion::PreviousRow},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Motion::NextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Motion::PreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Motion::LineStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Motion::LineEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
         Motion::DocumentStart},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Motion::DocumentEnd},
    };
    for (const KeyMotion& key : motions) {
        const bool select = event->matches(key.select);
        if (!select && !event->matches(key.move)) continue;
        const bool byRows = key.motion == Motion::NextRow || key.motion == Motion::PreviousRow ||
                            key.motion == Motion::NextPage || key.motion == Motion::PreviousPage;
        // The goal is the x that a run of up and down keys aims for. It is taken at the first such
        // key and kept, so the caret comes back to its column after a short row; any other motion
        // forgets it.
        if (!byRows) goalX_.reset();
        if (byRows && !goalX_)
            goalX_ = columnsRect(rowOf(rowOfPosition(caret_)), 0, caret_, caret_).left();
        // A page down shows the next page as the caret goes there.
        QScrollBar* bar = verticalScrollBar();
        if (key.motion == Motion::NextPage) bar->setValue(bar->value() + visibleRows());
        if (key.motion == Motion::PreviousPage) bar->setValue(bar->value() - visibleRows());
        // Left and right first end a selection, at the side they go to.
        const bool ends =
            !select && hasSelection() &&
            (key.motion == Motion::NextCharacter || key.motion == Motion::PreviousCharacter);
        // With the anchor at 10 and the caret at 4, right goes to 10 and left to 4, and neither
        // moves by a character.
        const size_t side = key.motion == Motion::NextCharacter ? std::max(anchor_, caret_)
                                                                : std::min(anchor_, caret_);
        setCaret(ends ? side : moved(key.motion), select);
        ensureVisible(caret_, false);
        return true;
    }
    return false;
}

// Computes where a motion leads from the present caret and changes nothing, so the caller decides
// whether the anchor follows.
size_t ReportView::moved(Motion motion) const {
    const int line = lines_.lineAt(caret_);
    const size_t start = lines_.lineStart(line);
    const int row = rowOfPosition(caret_);
    const auto toRow = [&](int target) {
        // Reads goalX_ without a test, so the row motions may be asked for only after move() has
        // set it.
        return positionIn(rowOf(std::clamp(target, 0, rows_.rowCount() - 1)), *goalX_);
    };
    switch (motion) {
        case Motion::NextCharacter:
            // At a line's end the caret goes straight to the next line's start, so it never stands
            // within a line break.
            if (caret_ < lines_.lineEnd(line)) {
                return caret_ + gbk::characterLength(lines_.line(line), caret_ - start);
            }
            return line + 1 < lines_.lineCount() ? lines_.lineStart(line + 1) : caret_;
        // Looks up the character that holds the byte before the caret: with a two-byte character
        // at 4 and 5 and the caret at 6, byte 5 leads back to 4.
        case Motion::PreviousCharacter:
            if (caret_ > start)
                return start + gbk::characterStart(lines_.line(line), caret_ - start - 1);
            return line > 0 ? lines_.lineEnd(line - 1) : caret_;
        case Motion::NextRow:
            return toRow(row + 1);
        case Motion::PreviousRow:
            return toRow(row - 1);
        case Motion::NextPage:
            return toRow(row + visibleRows());
        case Motion::PreviousPage:
            return toRow(row - visibleRows());
        case Motion::LineStart:
            return start;
        case Motion::LineEnd:
            return lines_.lineEnd(line);
        case Motion::DocumentStart:
            return 0;
        case Motion::DocumentEnd:
            return lines_.text().size();
    }
    return caret_;
}

void ReportView::setCaret(size_t position, bool keepAnchor) {
    caret_ = position;
    // An anchor equal to the caret is an empty selection.
    if (!keepAnchor) anchor_ = position;
    restartBlink();
}

void ReportView::ensureVisible(size_t position, bool centre) {
    const int row = rowOfPosition(position);
    QScrollBar* bar = verticalScrollBar();
    const int page = visibleRows();
    // A row that is already visible leaves the scrolling alone, so the text does not jump under
    // the reader.
    if (row >= bar->value() && row < bar->value() + page) return;
    if (centre) {
        bar->setValue(row - page / 2);
    } else {
        // Scrolls no further than needed: going down to row 50 with 20 rows visible puts row 31 at
        // the top and row 50 at the bottom.
        bar->setValue(row < bar->value() ? row : row - page + 1);
    }
}

// Shows the caret at once and begins a new period, so that it stays visible while it is being
// moved.
void ReportView::restartBlink() {
    caretShown_ = true;
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers a whole cycle of on and off, so 1060 ms gives 530 for each half. Where
    // the system turns flashing off, the timer stops and the caret stays on.
    if (hasFocus() && flash >= 2) {
        blink_.start(flash / 2, this);
    } else {
        blink_.stop();
    }
    viewport()->update();
}

void ReportView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // A click sets a new column, so the next up or down key takes its goal from there.
    goalX_.reset();
    setCaret(positionAt(event->position().toPoint()),
             event->modifiers().testFlag(Qt::ShiftModifier));
    dragging_ = true;
}

void ReportView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    // Kept for the scroll timer, since no move events come while the mouse is held still outside
    // the view.
    dragAt_ = event->position().toPoint();
    setCaret(positionAt(dragAt_), true);
    // Dragged above or below the view: it scrolls on while the button is held there.
    if (dragAt_.y() < 0 || dragAt_.y() >= viewport()->height()) {
        // Only started when idle: starting again on each move would keep putting off the next
        // tick.
        if (!dragScroll_.isActive()) dragScroll_.start(50, this);
    } else {
        dragScroll_.stop();
    }
}

void ReportView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = false;
    dragScroll_.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Some platforms have a second clipboard for text selected with the mouse, apart from the one
    // that copy() fills.
    if (hasSelection() && clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void ReportView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update();
    } else if (event->timerId() == dragScroll_.timerId()) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + (dragAt_.y() < 0 ? -1 : 1));
        // The mouse is still but the rows under it have moved, so the place is worked out again
        // and the selection grows by the row that came in.
        setCaret(positionAt(dragAt_), true);
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void ReportView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void ReportView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    caretShown_ = false;
    viewport()->update();
}

void ReportView::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createContextMenu());
    menu->exec(event->globalPos());
}

QMenu* ReportView::createContextMenu() {
    auto* menu = new QMenu(this);
    QAction* copying = menu->addAction(QStringLiteral("复制"), this, &ReportView::copy);
    copying->setObjectName(QStringLiteral("CopyAct"));
    copying->setShortcut(QKeySequence::Copy);
    // Set for the selection as it is now, so a menu must be made anew for each showing.
    copying->setEnabled(hasSelection());
    QAction* all = menu->addAction(QStringLiteral("全选"), this, &ReportView::selectAll);
    all->setObjectName(QStringLiteral("SelectAllAct"));
    all->setShortcut(QKeySequence::SelectAll);
    return menu;
}

// Line breaks come out as a single \n. Lengths and indexes in the result therefore do not match
// byte offsets in the document.
QString ReportView::textOf(size_t begin, size_t end) const {
    QString text = fromGbk(lines_.text().substr(begin, end - begin));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QString ReportView::plainText() const {
    return textOf(0, lines_.text().size());
}

QString ReportView::selectedText() const {
    return textOf(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

void ReportView::copy() const {
    if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

void ReportView::selectAll() {
    anchor_ = 0;
    caret_ = lines_.text().size();
    viewport()->update();
}

void ReportView::selectLine(int line) {
    // Lines are counted from 1 here and from 0 in lines_. A number outside the report is ignored.
    if (line < 1 || line > lines_.lineCount()) return;
    anchor_ = lines_.lineStart(line - 1);
    caret_ = lines_.lineEnd(line - 1);
    goalX_.reset();
    // Puts the line near the middle: row 200 with 20 visible gives 190. Near either end the scroll
    // bar cuts the value to its range.
    verticalScrollBar()->setValue(rows_.firstRow(line - 1) - visibleRows() / 2);
    setFocus(Qt::OtherFocusReason);
    restartBlink();
}

void ReportView::showText(size_t begin, size_t end) {
    const std::string& text = lines_.text();
    end = std::min(end, text.size());
    while (end > begin && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    anchor_ = begin;
    caret_ = end;
    goalX_.reset();
    // The block's first row goes to the top, as far as the scroll range allows.
    verticalScrollBar()->setValue(rowOfPosition(begin));
    setFocus(Qt::OtherFocusReason);
    restartBlink();
}

int ReportView::lineAt(QPoint point) const {
    return rowOf(rowAtY(point.y())).line + 1;
}

// The place of the line's first row in the viewport, which lies outside it when the line is
// scrolled away. The number must be one the report has.
QRect ReportView::lineRect(int line) const {
    const int firstRow = rows_.firstRow(line - 1);
    const Row row = rowOf(firstRow);
    const int top = kMargin + (firstRow - verticalScrollBar()->value()) * rowHeight_;
    return columnsRect(row, top, row.begin, row.end).toAlignedRect();
}

void ReportView::find(const QString& text) {
    // Cleared before the conversion, so text that cannot be converted leaves an empty search and
    // still ends in findChanged().
    needle_.clear();
    matches_.clear();
    current_ = -1;
    try {
        needle_ = toGbk(text);
    } catch (const Error& failure) {
        // Text that GBK cannot hold is in no report.
        if (failure.kind() != ErrorKind::NotGbk) throw;
    }
    if (!needle_.empty()) matches_ = findText(lines_.text(), needle_);
    if (!matches_.empty()) {
        // Begins at the selection's start, where showMatch() also leaves the caret, so typing one
        // more letter stays on the same match if it still fits. With matches at 10, 50 and 90, a
        // start of 60 takes the third and 95 wraps to the first.
        const size_t from = std::min(anchor_, caret_);
        const auto next = std::lower_bound(matches_.begin(), matches_.end(), from);
        current_ = next == matches_.end() ? 0 : static_cast<int>(next - matches_.begin());
        showMatch();
    }
    viewport()->update();
    emit findChanged();
}

void ReportView::findNext() {
    if (matches_.empty()) return;
    current_ = (current_ + 1) % matchCount();
    showMatch();
    emit findChanged();
}

void ReportView::findPrevious() {
    if (matches_.empty()) return;
    // The count is added before subtracting so that the remainder never sees a negative number:
    // from the first of 3, (0 + 3 - 1) % 3 = 2, the last.
    current_ = (current_ + matchCount() - 1) % matchCount();
    showMatch();
    emit findChanged();
}

// Needs current_ to be a valid index. The caret goes to the match without selecting it, which
// leaves its highlight colour visible; endFind() later turns it into a selection.
void ReportView::showMatch() {
    const size_t at = matches_[static_cast<size_t>(current_)];
    goalX_.reset();
    setCaret(at, false);
    ensureVisible(at, true);
}

void ReportView::endFind() {
    // The selection is made before the clearing below, as it needs both the match's offset and the
    // needle's length.
    if (current_ >= 0) {
        anchor_ = matches_[static_cast<size_t>(current_)];
        caret_ = anchor_ + needle_.size();
    }
    needle_.clear();
    matches_.clear();
    current_ = -1;
    viewport()->update();
    emit findChanged();
}

void ReportView::followFind(const LinesFollowed& change) {
    if (needle_.empty()) return;
    const std::string& text = lines_.text();
    std::optional<size_t> was;
    if (current_ >= 0 && change.kind == LinesFollowed::Edited) {
        // matches_ still holds offsets in the text before the edit, so the current one is carried
        // over before the list is renewed.
        was = afterEdit(matches_[static_cast<size_t>(current_)], change.edit);
    }
    if (change.isAppend()) {
        // No match crosses a line: only the lines appended, and the one they continue, are new.
        const size_t from = lines_.lineStart(change.edit.firstLine - 1);
        // Matches from there on are dropped before that stretch is searched again, or they would
        // be listed twice; those before it keep their offsets.
        matches_.erase(std::lower_bound(matches_.begin(), matches_.end(), from), matches_.end());
        const std::vector<size_t> added = findText(text, needle_, from);
        matches_.insert(matches_.end(), added.begin(), added.end());
    } else {
        matches_ = findText(text, needle_);
    }
    current_ = -1;
    if (!matches_.empty()) {
        const auto next = std::lower_bound(matches_.begin(), matches_.end(), was.value_or(0));
        // Takes the first match at or after the old place, or the last one when none follows: with
        // matches at 10 and 50 and an old place of 70, index 2 is brought down to 1.
        current_ = std::min(static_cast<int>(next - matches_.begin()), matchCount() - 1);
    }
    emit findChanged();
}

}  // namespace hestrel::ui
