#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

namespace hestrel::ui {

class ReportView;

// The find bar under the report: the text looked for (FindEdit), previous and next (also Enter,
// F3 and Shift+F3), where the current match stands among all (第 3 处,共 17 处), and close (Esc).
// The bar only asks the view, which finds and shows.
class FindBar : public QFrame {
    Q_OBJECT
public:
    // `parent` holds the view and the bar: F3 and Shift+F3 go on from anywhere in it.
    FindBar(QWidget* parent, ReportView& view);

    // Shows the bar with its text ready to be typed over (the view's selection, when it is a
    // piece of one line) and finds it.
    void open();
    // Hides the bar; the view keeps the current match selected and takes the focus.
    void dismiss();

private:
    // F3 and Shift+F3: the next or previous match, or the bar opened when it was closed.
    void go(bool forward);
    void showCount();

    ReportView& view_;
    QLineEdit* edit_;
    QLabel* count_;
};

}  // namespace hestrel::ui
