/*
 * Keeps a read-only text view in step with a TextDoc by applying just what changed since the last
 * call. The constructor fills the view through refresh(), which compares the document with the
 * mark in shown_ and then replaces the whole text, hands an inner edit to showEdit(), or appends
 * at the end. Places are found by line number, so the view's blocks have to match the document's
 * lines one for one.
 */
#include "document_view.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "text_bridge.h"

namespace hestrel::ui {
namespace {

QString shown(const std::string& gbkBytes) {
    QString text = fromGbk(gbkBytes);
    // Without the carriage returns, and with the bytes decoded, view positions differ from the
    // document's byte offsets. Offsets may cut the document's text but must not place a cursor.
    text.remove(u'\r');
    return text;
}

}  // namespace

QFont reportFont() {
    QFont font(QStringLiteral("Noto Sans Mono CJK SC"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

DocumentView::DocumentView(QWidget* parent, const QString& name, const QString& accessibleName,
                           const TextDoc& document)
    : QPlainTextEdit(parent), document_(document) {
    setObjectName(name);
    setAccessibleName(accessibleName);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setFont(reportFont());
    setUndoRedoEnabled(false);
    refresh();
}

void DocumentView::refresh() {
    const TextChanges changes = document_.changesSince(shown_);
    // The mark moves on before the returns below, so no path applies the same change twice.
    shown_ = document_.mark();
    const std::string& text = document_.text();
    if (changes.replaced) {
        setPlainText(shown(text));
        return;
    }
    if (changes.none()) return;
    const TextEdit edit = changes.combined(text);
    if (!edit.isAppend()) {
        // Lines corrected or removed: only they change in the view.
        showEdit(edit);
        return;
    }
    // Only what was appended goes into the view, so a long report stays quick to extend.
    QTextCursor end(this->document());
    end.movePosition(QTextCursor::End);
    end.insertText(shown(text.substr(edit.begin)));
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void DocumentView::showEdit(const TextEdit& edit) {
    QTextDocument* view = document();
    const int from = view->findBlockByNumber(edit.firstLine - 1).position();
    // An edit that reached the old end of the text may have no block after it, so the selection
    // stops before the closing separator that characterCount() includes. Otherwise, with firstLine
    // 3 and removedLines 2, it runs from the start of block 2 to the start of block 4.
    const int to = edit.begin + edit.removed == edit.sizeBefore
                       ? view->characterCount() - 1
                       : view->findBlockByNumber(edit.firstLine - 1 + edit.removedLines).position();
    QTextCursor lines(view);
    lines.setPosition(from);
    lines.setPosition(to, QTextCursor::KeepAnchor);
    lines.insertText(shown(document_.text().substr(edit.begin, edit.inserted)));
}

void DocumentView::selectLine(int line) {
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    centerCursor();
    setFocus(Qt::OtherFocusReason);
}

}  // namespace hestrel::ui
