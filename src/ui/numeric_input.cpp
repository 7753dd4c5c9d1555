/*
 * Keeps what the user enters in number fields to digits, "-" and ".", works out how wide such
 * fields must be, and runs an editable list that knows whether its text was picked or typed. A key
 * press meets the event filter first, which passes it on, swallows it or answers it with a
 * callback. Text that gets past the keys is judged by the validator, which compares the new text
 * with the last one it was told of. Both use the same character test, so typed and pasted text
 * follow one rule.
 */
#include "numeric_input.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <algorithm>

#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

// Compares with ASCII only: full-width digits from a Chinese input method, "+" and "e" all fail,
// where QChar::isDigit() would let other scripts' digits in.
bool isNumericChar(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

}  // namespace

// True for an empty string, which the validator relies on: a pure deletion inserts nothing and so
// is accepted.
bool isNumericText(const QString& text) {
    return std::all_of(text.begin(), text.end(), isNumericChar);
}

bool isWindowKey(const QKeyEvent* key) {
    static const QKeySequence::StandardKey standard[] = {QKeySequence::New, QKeySequence::Open,
                                                         QKeySequence::Save, QKeySequence::Print,
                                                         QKeySequence::Find};
    for (QKeySequence::StandardKey sequence : standard) {
        if (key->matches(sequence)) return true;
    }
    // Compared exactly, so one more modifier makes another key; the standard keys above follow the
    // platform's bindings instead.
    const QKeyCombination combination = key->keyCombination();
    return combination == QKeyCombination(Qt::ControlModifier, Qt::Key_G) ||
           combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S) ||
           combination == kSummaryKey || combination == kProjectKey || combination == kQuitKey ||
           isUndoKey(key) || isRedoKey(key);
}

bool isUndoKey(const QKeyEvent* key) {
    return key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Z);
}

bool isRedoKey(const QKeyEvent* key) {
    const QKeyCombination combination = key->keyCombination();
    return combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
           combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

namespace {

bool isClipboardKey(const QKeyEvent* key) {
    return key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy) ||
           key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste);
}

// A paste into a table's number cell keeps the characters a number may hold.
void pasteNumber(QObject* watched) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return;
    QString kept;
    for (QChar c : QGuiApplication::clipboard()->text()) {
        if (isNumericChar(c)) kept += c;
    }
    // insert() replaces the selection and puts the text at the cursor: "3.5 m" arrives as "3.5".
    edit->insert(kept);
}

}  // namespace

// `next` must be callable, as Enter calls it unchecked. An empty `refuse` makes this a filter for
// Enter alone.
FieldKeyFilter::FieldKeyFilter(QObject* parent, std::function<void()> refuse,
                               std::function<void()> next, ClipboardKeys clipboard)
    : QObject(parent), refuse_(std::move(refuse)), next_(std::move(next)), clipboard_(clipboard) {}

bool FieldKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool control = key->modifiers().testFlag(Qt::ControlModifier);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Ctrl+Enter carries a CR too; it is the dialog's, not a step to the next field.
        if (control) return false;
        next_();
        return true;
    }
    if (!refuse_) return false;
    // Tab and Esc carry control characters as their text, so the character test at the end would
    // refuse them.
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return false;
        default:
            break;
    }
    // Must come before the tests of the text: Ctrl with a letter usually carries a control
    // character, which would be refused.
    if (isWindowKey(key)) return false;
    const QString text = key->text();
    // Swallowed without a message, even a digit: Alt+5 types nothing. With no text the key passes.
    if (key->modifiers().testFlag(Qt::AltModifier)) return !text.isEmpty();
    if (isClipboardKey(key)) {
        if (clipboard_ == ClipboardKeys::Refused) {
            refuse_();
            return true;
        }
        // Select all, copy and cut bring in no characters, so the line edit does them itself.
        if (!key->matches(QKeySequence::Paste)) return false;
        pasteNumber(watched);
        return true;
    }
    // X11 sends Delete with the text U+007F; it edits, as in any field.
    if (key->key() == Qt::Key_Delete &&
        (key->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier)) == 0) {
        return false;
    }
    if (text.isEmpty() || text == QStringLiteral("\b") || isNumericText(text)) return false;
    refuse_();
    return true;
}

NumericValidator::NumericValidator(QLineEdit* edit)
    : QValidator(edit), edit_(edit), current_(edit->text()) {
    // textChanged comes after validation, so during validate() `current_` still holds the old
    // text.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { current_ = text; });
}

QValidator::State NumericValidator::validate(QString& input, int&) const {
    // setText (the program's, and the list's own when an entry is picked) clears the line edit's
    // modified mark before it asks; the user's insertions set it before they ask.
    if (!edit_->isModified()) return Acceptable;
    // What the change inserted: the new text less what it shares with the old at both ends.
    qsizetype prefix = 0;
    // "12.5" becoming "12x.5" shares the prefix "12" and the suffix ".5", which leaves "x":
    // Invalid. Characters already there are not judged again, so "+5" may grow to "+51".
    const qsizetype shorter = std::min(input.size(), current_.size());
    while (prefix < shorter && input[prefix] == current_[prefix]) ++prefix;
    qsizetype suffix = 0;
    // The suffix may not overlap the prefix: for "11" becoming "111" the prefix takes 2, the
    // suffix 0, and "1" is left as inserted.
    while (suffix < shorter - prefix &&
           input[input.size() - 1 - suffix] == current_[current_.size() - 1 - suffix]) {
        ++suffix;
    }
    return isNumericText(input.mid(prefix, input.size() - prefix - suffix)) ? Acceptable : Invalid;
}

void makeNumberField(QWidget* keys, QLineEdit* edit, const std::function<void()>& refuse,
                     const std::function<void()>& next, ClipboardKeys clipboard) {
    // The filter belongs to `keys` and the validator to `edit`. A key the filter refuses does not
    // reach the line edit, so `refuse` runs once for it.
    keys->installEventFilter(new FieldKeyFilter(keys, refuse, next, clipboard));
    edit->setValidator(new NumericValidator(edit));
    QObject::connect(edit, &QLineEdit::inputRejected, edit, refuse);
}

namespace {

// Eight of the widest characters a number field takes.
const QString kEightDigits = QStringLiteral("00000000");

// The width inside a line edit's frame that eight digits take.
int textAreaWidth(const QLineEdit* edit) {
    const QMargins margins = edit->textMargins();
    // The text stands 2 pixels in from either side, and the cursor after it takes one more.
    return edit->fontMetrics().horizontalAdvance(kEightDigits) + 2 * 2 + 1 + margins.left() +
           margins.right();
}

}  // namespace

int numberFieldWidth(const QLineEdit* edit) {
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    // A trial size: 200 cancels out below. If the style leaves 194 of it for the contents, the
    // frame takes 6, which is added to the text's width.
    frame.rect = QRect(0, 0, 200, std::max(edit->height(), 20));
    frame.lineWidth = edit->hasFrame()
                          ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit)
                          : 0;
    frame.features = QStyleOptionFrame::None;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit);
    return frame.rect.width() - contents.width() + textAreaWidth(edit);
}

ListField::ListField(QWidget* parent, const QString& name, const QStringList& entries)
    : QComboBox(parent) {
    nameControl(this, name, name);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);  // typed text stays as typed
    addItems(entries);
    setCurrentIndex(0);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) { position_ = index; });
    // Needed beside currentIndexChanged: picking the same entry again after typing leaves the
    // index as it was, and only this signal takes `position_` back from -1.
    connect(this, &QComboBox::activated, this, [this](int index) {
        position_ = index;
        emit userChanged();
    });
    // textEdited is sent for the user's edits and not for setText(), so text set by the program
    // does not count as typed.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        position_ = -1;
        emit userChanged();
    });
}

void ListField::choose(int position) {
    // Blocks the list's own signals, so `position_` is set by hand here. The line edit still sends
    // textChanged, which keeps the validator's old text current.
    const QSignalBlocker blocker(this);
    position_ = position;
    setCurrentIndex(position);
    if (position < 0) setEditText(QString());
}

// Leaves `position_` as it was; showValue() sets it afterwards.
void ListField::showText(const QString& text) {
    const QSignalBlocker blocker(this);
    setEditText(text);
}

int ListField::numberFieldWidth() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, 200, std::max(height(), 20));
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // What the arrow and the list's frame take, plus the inner line edit's own need: with 176 of
    // 200 left for the field, 24 is added. The qualified name is needed because this method hides
    // the free function.
    return option.rect.width() - field.width() + hestrel::ui::numberFieldWidth(lineEdit());
}

void ListField::showValue(const QString& text) {
    // Compares text, not numbers: "5.0" does not find the entry "5" and is shown as typed text, at
    // position -1.
    const int entry = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (entry >= 0) {
        choose(entry);
        return;
    }
    showText(text);
    position_ = -1;
}

}  // namespace hestrel::ui
