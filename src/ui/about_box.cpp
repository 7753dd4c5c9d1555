#include "about_box.h"

#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "ui/game/game_window.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QPoint& at) {
    auto* item = new QLabel(text, parent);
    nameControl(item, name, text);
    item->move(at);
    return item;
}

void styleTitle(QLabel* title, const QColor& colour) {
    QFont font = title->font();
    font.setPixelSize(19);
    font.setBold(true);
    font.setItalic(true);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, colour);
    title->setPalette(palette);
    title->adjustSize();
}

}  // namespace

AboutBox::AboutBox(QWidget* mainWindow) : QDialog(mainWindow, kDialogFlags) {
    shapeDialog(this, QStringLiteral("AboutBox"), QStringLiteral("关于Hestrel"), QSize(267, 194));
    setFocusPolicy(Qt::StrongFocus);
}

void AboutBox::setVisible(bool visible) {
    // Its contents are made at the first showing, not at start.
    if (visible && !findChild<QFrame*>(QStringLiteral("Panel1"))) build();
    QDialog::setVisible(visible);
}

void AboutBox::build() {
    auto* panel = new QFrame(this);
    nameControl(panel, QStringLiteral("Panel1"), QStringLiteral("关于"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setGeometry(8, 8, 251, 145);

    pictureLabel(panel, QStringLiteral("ProgramIcon"), QStringLiteral(":/icons/app.svg"),
                 QRect(10, 10, 55, 55));

    styleTitle(label(panel, QStringLiteral("ProductName"), QStringLiteral("Hestrel"), {88, 16}),
               palette().color(QPalette::Highlight));
    styleTitle(label(panel, QStringLiteral("Version"), QStringLiteral("版本1.0"), {88, 40}),
               QColor(0, 0, 128));
    QLabel* comments = label(panel, QStringLiteral("Comments"), QString(), {8, 104});
    comments->setWordWrap(true);
    comments->resize(234, 24);
    QPalette red = comments->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    comments->setPalette(red);

    auto* ok = flatButton(this, QStringLiteral("OKSbtn"), QStringLiteral("确定"),
                          QStringLiteral(":/icons/tick.svg"), QRect(96, 160, 75, 25));
    connect(ok, &QToolButton::clicked, this, &QDialog::accept);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    // The game is the About box's child window, so it takes input while the box is open and
    // stays after the box closes.
    if (keys_.press(event->key(), event->modifiers() & Qt::AltModifier)) {
        new GameWindow(this, gameHelp_, gameRandom_());
    }
    event->accept();
    // Esc, Enter and Space close the box, as its one button would; with Alt held a key is the
    // game's.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return;
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            accept();
            break;
        default:
            break;
    }
}

}  // namespace hestrel::ui
