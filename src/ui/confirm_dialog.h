#pragma once

#include <QDialog>

class QLabel;
class QToolButton;

namespace hestrel::ui {

// The program's own box for questions (是 / 否) and messages (确定). A fresh one is made for
// every use. No key answers it: only the buttons, or the close box, which answers 否.
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    static QString exitQuestion();

    explicit ConfirmDialog(QWidget* owner);

    void setMessage(const QString& text);
    // One button, 确定, near the middle.
    void showAsMessage();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* message_;
    QToolButton* yes_;
    QToolButton* no_;
};

}  // namespace hestrel::ui
