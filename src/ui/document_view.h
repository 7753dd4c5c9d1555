#pragma once

#include <QPlainTextEdit>

#include "text_doc.h"

namespace hestrel::ui {

// A read-only view of a text document (the report, the room sheet), in a font whose Chinese
// characters are exactly two Latin ones wide, so that columns counted in bytes line up.
class DocumentView : public QPlainTextEdit {
    Q_OBJECT
public:
    DocumentView(QWidget* parent, const QString& name, const QString& accessibleName,
                 const TextDoc& document);

    // Shows the document as it is now: what was appended since the last call is added at the
    // end, lines replaced are replaced in place, and a document that was emptied or loaded is
    // shown anew.
    void refresh();
    // Selects a whole line of the document (counted from 1) and scrolls it into the middle.
    void selectLine(int line);

private:
    void showEdit(const TextEdit& edit);

    const TextDoc& document_;
    TextDoc::Mark shown_;
};

// The font of the report and room sheet views: Noto Sans Mono CJK SC at 12 pixels.
QFont reportFont();

}  // namespace hestrel::ui
