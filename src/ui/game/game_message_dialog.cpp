#include "game_message_dialog.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "widgets.h"

namespace hestrel::ui {

GameMessageDialog::GameMessageDialog(QWidget* owner, const QString& message)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("OkDlg"));
    setWindowTitle(QStringLiteral("确认"));
    setFixedSize(206, 79);

    auto* image = new QLabel(this);
    nameControl(image, QStringLiteral("Image1"), QStringLiteral("图标"));
    image->setPixmap(picture(QStringLiteral(":/icons/game.svg")).pixmap(32, 32));
    image->setGeometry(8, 8, 32, 32);
    auto* text = new QLabel(message, this);
    nameControl(text, QStringLiteral("MsgLab"), message);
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

void GameMessageDialog::keyPressEvent(QKeyEvent* event) {
    // Only the buttons answer; the arrows and Space are the game's, not this box's.
    event->accept();
}

}  // namespace hestrel::ui
