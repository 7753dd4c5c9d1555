/*
 * Builds the key table as a dialog of fixed positions: a sunken frame, ten labels in two columns
 * over it and one button that closes the dialog. The widgets are children of the dialog, which
 * deletes them with itself.
 */
#include "game_help_window.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

#include "ui/widgets.h"

namespace hestrel::ui {

GameHelpWindow::GameHelpWindow(QWidget* parent) : QDialog(parent, kDialogFlags) {
    shapeDialog(this, QStringLiteral("GAoutForm"), QStringLiteral("帮助"), QSize(213, 158));
    pictureLabel(this, QStringLiteral("Image1"), QStringLiteral(":/icons/about.svg"),
                 QRect(8, 16, 32, 32));

    auto* frame = new QFrame(this);
    nameControl(frame, QStringLiteral("Bevel1"), QStringLiteral("按键表"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(48, 8, 153, 113);

    // Action on the left, its key on the right.
    const std::tuple<const char*, const char*, int, int> labels[] = {
        {"Label1", "方块动作", 64, 24}, {"Label5", "对应键盘", 136, 24},
        {"Label2", "向左移动", 64, 48}, {"Label6", "←键", 136, 48},
        {"Label3", "向右移动", 64, 64}, {"Label7", "→键", 136, 64},
        {"Label4", "向下移动", 64, 80}, {"Label8", "↓键", 136, 80},
        {"Label9", "旋转", 64, 96},     {"Label10", "空格键", 136, 96},
    };
    // The frame is made before the labels and so lies beneath these siblings. Each label is only
    // moved, not sized; Qt fits it to its text when it is first shown.
    for (const auto& [name, text, left, top] : labels) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        nameControl(label, QString::fromLatin1(name), QString::fromUtf8(text));
        label->move(left, top - 2);
    }

    auto* ok = flatButton(this, QStringLiteral("OkSbtn"), QStringLiteral("确定"),
                          QStringLiteral(":/icons/tick.svg"), QRect(72, 128, 73, 22));
    // accept() ends exec() and hides the dialog, which stays ready for the next showing.
    connect(ok, &QToolButton::clicked, this, &QDialog::accept);
}

}  // namespace hestrel::ui
