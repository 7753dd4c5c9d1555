/*
 * Shows a message with two buttons whose clicks end exec() as Accepted or Rejected. onlyOk() turns
 * the question into a plain notice and belongs before exec().
 */
#include "game_message_dialog.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "ui/widgets.h"

namespace hestrel::ui {

GameMessageDialog::GameMessageDialog(QWidget* owner, const QString& message)
    : QDialog(owner, kDialogFlags) {
    shapeDialog(this, QStringLiteral("OkDlg"), QStringLiteral("确认"), QSize(206, 79));
    pictureLabel(this, QStringLiteral("Image1"), QStringLiteral(":/icons/game.svg"),
                 QRect(8, 8, 32, 32));
    auto* text = new QLabel(message, this);
    nameControl(text, QStringLiteral("MsgLab"), message);
    // The label takes the full size of its message. From x 48 to the asked width of 206 there are
    // 158 pixels for it.
    text->move(48, 14);
    text->adjustSize();

    ok_ = flatButton(this, QStringLiteral("OkSbtn"), QStringLiteral("确定"),
                     QStringLiteral(":/icons/tick.svg"), QRect(24, 48, 73, 22));
    cancel_ = flatButton(this, QStringLiteral("CancleSbtn"), QStringLiteral("取消"),
                         QStringLiteral(":/icons/cross.svg"), QRect(112, 48, 73, 22));
    connect(ok_, &QToolButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QToolButton::clicked, this, &QDialog::reject);
}

void GameMessageDialog::onlyOk() {
    cancel_->hide();
    ok_->move(64, 48);
}

// QDialog's own key handling is not called, so Esc does not reject the box and Enter does not
// press a default button.
void GameMessageDialog::keyPressEvent(QKeyEvent* event) {
    // Only the buttons answer; the arrows and Space are the game's, not this box's.
    event->accept();
}

}  // namespace hestrel::ui
