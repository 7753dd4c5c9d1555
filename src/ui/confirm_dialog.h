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
    // A message longer than the designed two short lines widens the box, and beyond that
    // makes it taller, with the buttons kept in their places under it.
    void fitMessage();

    QLabel* message_;
    QToolButton* yes_;
    QToolButton* no_;
    QSize grown_;  // how much wider and taller than designed
};

}  // namespace hestrel::ui
