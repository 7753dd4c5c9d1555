#include "document_view.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "text_bridge.h"

namespace hestrel::ui {
namespace {

QString shown(const std::string& gbkBytes) {
    QString text = fromGbk(gbkBytes);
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
    : QPlainTextEdit(parent), document_(document), shownReplacements_(document.replacements()) {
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
    const std::string& text = document_.text();
    if (document_.replacements() != shownReplacements_ || text.size() < shownBytes_) {
        setPlainText(shown(text));
        shownReplacements_ = document_.replacements();
    } else if (text.size() > shownBytes_) {
        // Only what was appended goes into the view, so a long report stays quick to extend.
        QTextCursor end(this->document());
        end.movePosition(QTextCursor::End);
        end.insertText(shown(text.substr(shownBytes_)));
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
    shownBytes_ = text.size();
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
