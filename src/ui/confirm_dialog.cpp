/*
 * Asks a yes or no question, or shows a message with one button, in a box that grows with its
 * text. The answer is the dialog's result code, and closing without an answer can give a code of
 * its own. Set the message before calling showAsMessage: fitting the text puts the first button
 * back in its place for two.
 */
#include "confirm_dialog.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "ui/widgets.h"

namespace hestrel::ui {

QString ConfirmDialog::exitQuestion() {
    return QStringLiteral("真的要退出‘Hestrel’吗？");
}

ConfirmDialog::ConfirmDialog(QWidget* owner) : QDialog(owner, kDialogFlags) {
    shapeDialog(this, QStringLiteral("OKBottomDlg"), QStringLiteral("确认"), QSize(197, 99));
    pictureLabel(this, QStringLiteral("IconImage"), QStringLiteral(":/icons/app.svg"),
                 QRect(8, 16, 32, 32));

    message_ = new QLabel(exitQuestion(), this);
    nameControl(message_, QStringLiteral("MsgLab"), QStringLiteral("提示"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Wide enough for the exit question on one line; longer messages wrap to a second.
    message_->setGeometry(46, 16, 149, 36);

    yes_ = flatButton(this, QStringLiteral("OKSbtn"), QStringLiteral("是"),
                      QStringLiteral(":/icons/tick.svg"), QRect(24, 64, 75, 22));
    no_ = flatButton(this, QStringLiteral("CancleSbtn"), QStringLiteral("否"),
                     QStringLiteral(":/icons/cross.svg"), QRect(112, 64, 75, 22));
    for (QToolButton* answer : {yes_, no_}) pressableByKeys(answer);
    connect(yes_, &QToolButton::clicked, this, &QDialog::accept);
    // Calls done directly, because reject() may report Cancelled, and 否 must stay a plain no.
    connect(no_, &QToolButton::clicked, this, [this] { done(Rejected); });
    yes_->setFocus();
}

namespace {

// The label's size as the constructor sets it; grown_ is measured from it, so the two must change
// together.
constexpr QSize kMessageArea(149, 36);
constexpr int kWidestMessage = 420;

}  // namespace

void ConfirmDialog::setMessage(const QString& text) {
    message_->setText(text);
    setAccessibleDescription(text);
    fitMessage();
}

void ConfirmDialog::fitMessage() {
    const QFontMetrics metrics(message_->font());
    auto heightAt = [&](int width) {
        return metrics.boundingRect(QRect(0, 0, width, 10'000), Qt::TextWordWrap, message_->text())
            .height();
    };
    // Widens in steps of 10 from 149 until the text fits in 36 pixels of height. The last step may
    // start at 419, so the width ends at 429 at most; after that the height grows.
    int width = kMessageArea.width();
    while (heightAt(width) > kMessageArea.height() && width < kWidestMessage) width += 10;
    const int height = std::max(kMessageArea.height(), heightAt(width));
    // A message that fits at 189 by 36 gives a growth of 40 by 0: the box becomes 237 wide and the
    // buttons move to 44 and 132.
    grown_ = QSize(width, height) - kMessageArea;
    message_->resize(width, height);
    setFixedSize(QSize(197, 99) + grown_);
    yes_->move(24 + grown_.width() / 2, 64 + grown_.height());
    no_->move(112 + grown_.width() / 2, 64 + grown_.height());
}

void ConfirmDialog::showAsMessage() {
    no_->hide();
    yes_->setText(QStringLiteral("确定"));
    yes_->setAccessibleName(QStringLiteral("确定"));
    yes_->move(64 + grown_.width() / 2, 64 + grown_.height());
}

// Esc and the window's close button arrive here through QDialog.
void ConfirmDialog::reject() {
    done(cancellable_ ? Cancelled : Rejected);
}

void ConfirmDialog::keyPressEvent(QKeyEvent* event) {
    // A focused button takes Enter itself; what reaches the box is 是's.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Returns before QDialog sees the key, so Enter gives one answer; Esc goes on to it and
        // ends in reject().
        yes_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace hestrel::ui
