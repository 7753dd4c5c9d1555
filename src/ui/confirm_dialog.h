#pragma once

#include <QDialog>

class QLabel;
class QToolButton;

namespace hestrel::ui {

// The program's own box for questions (是 / 否) and messages (确定). A fresh one is made for
// every use. Tab moves between the buttons, Enter presses the focused one (是 or 确定 at first),
// Space too; Esc and the close box answer 否, or close the message. A question whose 否 throws
// work away can be put off instead: Esc and the close box then give Cancelled.
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    static QString exitQuestion();

    // The result of a question that can be put off, beside Accepted (是) and Rejected (否).
    static constexpr int Cancelled = 2;

    explicit ConfirmDialog(QWidget* owner);

    void setMessage(const QString& text);
    // One button, 确定, near the middle.
    void showAsMessage();
    // Esc and the close box give Cancelled instead of 否.
    void allowCancel() { cancellable_ = true; }

    void reject() override;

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
    bool cancellable_ = false;
};

}  // namespace hestrel::ui
