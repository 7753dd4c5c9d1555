#pragma once

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QValidator>
#include <functional>

namespace hestrel::ui {

// What a number field takes: digits, "-", "." (and Backspace when typed). Whether the whole
// text is a number is found only when a command converts it.
bool isNumericText(const QString& text);

// What a number field does with the clipboard's keys (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, and X11's
// Ctrl+Insert, Shift+Insert and Shift+Delete): the room panel's fields refuse them as any other
// character; a table's cells take them as any table does, a paste keeping only digits, "-" and
// ".".
enum class ClipboardKeys { Refused, Taken };

// The main window's keys (Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S, Ctrl+P, Ctrl+F, Ctrl+G, 汇总,
// 参数, Ctrl+Q, undo and redo): they work wherever the focus is, so a number field lets them
// pass.
bool isWindowKey(const QKeyEvent* key);

// Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z: the report's last change undone or done again.
bool isUndoKey(const QKeyEvent* key);
bool isRedoKey(const QKeyEvent* key);

// The keyboard filter of the entry fields: Enter moves to the next field and types nothing
// (Ctrl+Enter is left to the dialog, which it answers). In a number field (with `refuse` given)
// digits, "-", "." and Backspace pass and any other character is refused with "请输入数字!";
// keys that type nothing (arrows, Tab), the editing keys Delete and Ctrl+Delete, Esc (it answers
// a dialog) and the window's keys pass. A key with Alt is a command's (the room panel's buttons):
// one that no command takes types nothing.
class FieldKeyFilter : public QObject {
    Q_OBJECT
public:
    FieldKeyFilter(QObject* parent, std::function<void()> refuse, std::function<void()> next,
                   ClipboardKeys clipboard = ClipboardKeys::Refused);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> refuse_;
    std::function<void()> next_;
    ClipboardKeys clipboard_;
};

// Text that arrives without a key press (pasted, dropped, from an input method) is judged by the
// same rule, character by character: a change that inserts anything else is refused as a whole
// and the line edit reports it with inputRejected(). Only the user's changes are judged: a text
// that the program sets, or a list entry the user picks, is taken as it is ("+5").
class NumericValidator : public QValidator {
    Q_OBJECT
public:
    explicit NumericValidator(QLineEdit* edit);
    State validate(QString& input, int& position) const override;

private:
    const QLineEdit* edit_;
    QString current_;  // the line edit's text before the change being judged
};

// Makes a line edit a number field: the key filter and the validator, with `refuse` shown for
// every refused character and `next` for Enter. The keys of an editable list reach the list,
// which hands them to its line edit, so the key filter goes on `keys`.
void makeNumberField(QWidget* keys, QLineEdit* edit, const std::function<void()>& refuse,
                     const std::function<void()>& next,
                     ClipboardKeys clipboard = ClipboardKeys::Refused);

// The width at which a number field shows eight characters whole ("12345678", "-1234.56"),
// the cursor after them: the digits with the field's frame and margins around them.
int numberFieldWidth(const QLineEdit* edit);

// An editable drop-down list whose typed text has no list position, whatever entry was chosen
// before (the combo box itself keeps its old index while the user types). Enter never adds
// the typed text to the list.
class ListField : public QComboBox {
    Q_OBJECT
public:
    ListField(QWidget* parent, const QString& name, const QStringList& entries);

    // The chosen entry's position, or -1 when the text was typed.
    int position() const { return position_; }
    // Chooses an entry, or none (-1, which empties the text), as the program does.
    void choose(int position);
    // Sets the text as the program does: no handler of the user's changes runs.
    void showText(const QString& text);
    // The same, choosing the first entry that reads so, when there is one.
    void showValue(const QString& text);
    // The width at which the list shows eight characters whole, beside its arrow.
    int numberFieldWidth() const;

signals:
    // The user chose an entry or typed.
    void userChanged();

private:
    int position_ = 0;
};

}  // namespace hestrel::ui
