/*
 * Puts one falling-block game on the screen and feeds it. Clicks, keys and timer ticks go to
 * game_, which answers through the GameView overrides: they draw, run the timer and set the
 * buttons and labels. Drawing goes into picture_ first, and update() then has paintEvent() copy
 * the touched areas to the window. Dialogs opened during play do not stop the timer by themselves,
 * so help() and exit() hold it around them.
 */
#include "game_window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include "ui/game/game_message_dialog.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

constexpr int kCell = 20;
constexpr int kBoardLeft = 10;
constexpr int kBoardTop = 10;
constexpr int kPreviewCell = 15;
// The preview takes 4 by 2 squares of 15 pixels, x 230 to 289 and y 46 to 75, which lies inside
// the frame drawn around it.
constexpr QPoint kPreview(230, 46);  // below the 下一块 label

QColor colourOf(std::uint8_t code) {
    static const QColor colours[] = {Qt::white,         QColor(0, 255, 255), QColor(255, 0, 0),
                                     QColor(0, 255, 0), QColor(0, 0, 255),   QColor(255, 0, 255)};
    // Code 0 is the white of an empty cell. A code past the table gives black instead of reading
    // beyond its end.
    return code < std::size(colours) ? colours[code] : Qt::black;
}

// A block: its colour inside a one-pixel ring, grey on the left and bottom (corners included),
// white on the top and right.
void drawBlock(QPainter& painter, const QRect& square, const QColor& colour) {
    const int left = square.left();
    const int top = square.top();
    // right and bottom are one past the last pixel, unlike QRect::right(). For a 20-pixel square
    // at 10 they are 30, so the white column is x 29. Each strip is 19 long, which gives every
    // corner pixel to exactly one strip.
    const int right = left + square.width();
    const int bottom = top + square.height();
    painter.fillRect(left + 1, top + 1, square.width() - 2, square.height() - 2, colour);
    const QColor grey(128, 128, 128);
    painter.fillRect(left, top, 1, bottom - 1 - top, grey);
    painter.fillRect(left, bottom - 1, right - 1 - left, 1, grey);
    painter.fillRect(right - 1, top + 1, 1, bottom - 1 - top, Qt::white);
    painter.fillRect(left + 1, top, right - 1 - left, 1, Qt::white);
}

// In window coordinates: row 2, column 3 starts at x 70, y 50 and ends at x 89, y 69.
QRect cellSquare(int row, int col) {
    return QRect(kBoardLeft + kCell * col, kBoardTop + kCell * row, kCell, kCell);
}

QToolButton* gameButton(QWidget* parent, const char* name, const char* caption, const char* icon,
                        int top) {
    QToolButton* button = flatButton(parent, QString::fromLatin1(name), QString::fromUtf8(caption),
                                     QString::fromLatin1(icon), QRect(224, top, 73, 41));
    button->setIconSize(QSize(20, 20));
    return button;
}

QLabel* coloured(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace

// game_ is the last member and gets *this before the widgets below exist. Its constructor may keep
// the reference but must not call the view, whose pointers are still unset.
GameWindow::GameWindow(QWidget* owner, QWidget* helpWindow, game::RandomSource random)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      helpWindow_(helpWindow),
      game_(*this, std::move(random)) {
    setObjectName(QStringLiteral("GameForm"));
    setWindowTitle(QStringLiteral("Drovak"));
    setWindowIcon(picture(QStringLiteral(":/icons/game.svg")));
    setFixedSize(306, 418);
    // Closing deletes the window, so it has to be created with new, and its owner must not keep
    // using the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Bevel4"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(224, 32, 73, 57);
    auto* next = new QLabel(QStringLiteral("下一块:"), this);
    nameControl(next, QStringLiteral("NextLab"), QStringLiteral("下一块"));
    next->move(224, 13);

    start_ = gameButton(this, "StartSbtn", "开始", ":/icons/start.svg", 96);
    pause_ = gameButton(this, "PauseSbtn", "暂停", ":/icons/pause.svg", 144);
    auto* help = gameButton(this, "HelpSbtn", "帮助", ":/icons/about.svg", 192);
    auto* exit = gameButton(this, "ExitSbtn", "退出", ":/icons/exit.svg", 368);
    pause_->setEnabled(false);
    connect(start_, &QToolButton::clicked, this, [this] { game_.Start(); });
    connect(pause_, &QToolButton::clicked, this, [this] { game_.Pause(); });
    connect(help, &QToolButton::clicked, this, &GameWindow::help);
    connect(exit, &QToolButton::clicked, this, &GameWindow::exit);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(224, 240, 73, 121);
    const QColor blue(0, 0, 255);
    auto label = [group](const char* name, const QString& text, const QColor& colour, int top) {
        auto* item = coloured(new QLabel(text, group), colour);
        nameControl(item, QString::fromLatin1(name), text);
        item->setGeometry(11, top - 3, 55, 17);
        return item;
    };
    label("LevelLab", QStringLiteral("级别:"), blue, 21);
    level_ = label("LTextLab", QStringLiteral("1"), Qt::red, 45);
    label("ScorLab", QStringLiteral("得分:"), blue, 69);
    score_ = label("STextLab", QStringLiteral("0"), Qt::red, 93);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    // The timer is only prepared here; it runs once the game calls startTimer().
    timer_->setInterval(game::kFirstInterval);
    connect(timer_, &QTimer::timeout, this, [this] { game_.Timer1Timer(); });

    // The picture starts as the window's face with the board's black frame and white cells.
    const qreal ratio = devicePixelRatioF();
    // The picture has the screen's real pixels while painters on it keep using window coordinates:
    // at a ratio of 2 it is 612 by 836 for a window of 306 by 418. size() is right only because
    // setFixedSize() came earlier.
    picture_ = QImage(size() * ratio, QImage::Format_RGB32);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(palette().color(QPalette::Button));
    {
        // This painter has its own scope because drawCells() opens another on picture_, and an
        // image takes one active painter at a time.
        QPainter painter(&picture_);
        for (const QRect& side : {QRect(9, 9, 203, 1), QRect(9, 410, 203, 1), QRect(9, 9, 1, 402),
                                  QRect(211, 9, 1, 402)}) {
            painter.fillRect(side, Qt::black);
        }
    }
    drawCells(game_.repaintAll(), game_.state().NextKind, game_.state().NextColor);
    // Centred over the main window, which owns the About box that owns the game.
    if (QWidget* over = owner && owner->parentWidget() ? owner->parentWidget() : owner) {
        move(over->geometry().center() - rect().center());
    }
    show();
    // The keys go to the new game, as a window manager would give them.
    activateWindow();
}

GameWindow::~GameWindow() = default;

// Draws the given cells into picture_ and asks for a repaint of those squares alone; cells not in
// the list keep what was drawn before. The preview is redrawn on every call, even when the list is
// empty.
void GameWindow::drawCells(const std::vector<game::CellChange>& cells, int nextKind,
                           std::uint8_t nextColor) {
    QPainter painter(&picture_);
    for (const game::CellChange& cell : cells) {
        const QRect square = cellSquare(cell.row, cell.col);
        if (cell.color == 0) {
            painter.fillRect(square, Qt::white);
        } else {
            drawBlock(painter, square, colourOf(cell.color));
        }
        update(square);
    }
    // Ended by hand, since drawPreview() starts its own painter on the same picture.
    painter.end();
    drawPreview(nextKind, nextColor);
}

// Paints all eight squares, the empty ones in grey, so nothing of the previous piece remains. kind
// indexes PieceShapes directly and must be in its range; only the first two rows of the shape are
// shown.
void GameWindow::drawPreview(int kind, std::uint8_t color) {
    QPainter painter(&picture_);
    const game::PieceMatrix& shape = game::PieceShapes[kind];
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col) {
            const QRect square(kPreview.x() + kPreviewCell * col, kPreview.y() + kPreviewCell * row,
                               kPreviewCell, kPreviewCell);
            if (shape[row][col]) {
                drawBlock(painter, square, colourOf(color));
            } else {
                painter.fillRect(square, QColor(192, 192, 192));
            }
        }
    }
    update(QRect(kPreview, QSize(4 * kPreviewCell, 2 * kPreviewCell)));
}

void GameWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = picture_.devicePixelRatio();
    const QRect area = event->rect();
    // The target is in window coordinates but the source is in the picture's real pixels. At a
    // ratio of 2, a 20-pixel square at (10, 10) is read as 40 pixels from (20, 20).
    painter.drawImage(area, picture_,
                      QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
    static const std::pair<int, int> gameKeys[] = {
        {Qt::Key_Space, game::kKeySpace},
        {Qt::Key_Left, game::kKeyLeft},
        {Qt::Key_Right, game::kKeyRight},
        {Qt::Key_Down, game::kKeyDown},
    };
    // Modifiers are not looked at, and the repeats of a held key reach the game like first
    // presses. Other keys go on to QWidget.
    for (const auto& [qtKey, gameKey] : gameKeys) {
        if (event->key() == qtKey) {
            game_.FormKeyDown(gameKey);
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// Closing by the title bar comes straight here without a question; only exit() asks.
void GameWindow::closeEvent(QCloseEvent* event) {
    // A closed window's game ends: nothing goes on falling unseen.
    timer_->stop();
    event->accept();
}

void GameWindow::startTimer() {
    timer_->start();
}
void GameWindow::stopTimer() {
    timer_->stop();
}
void GameWindow::setTimerInterval(int milliseconds) {
    // On a running timer the new interval counts from now, and the wait already under way is
    // dropped.
    timer_->setInterval(milliseconds);
}

void GameWindow::showButtons(const game::Buttons& buttons) {
    start_->setEnabled(buttons.startEnabled);
    pause_->setEnabled(buttons.pauseEnabled);
    pause_->setText(buttons.paused ? QStringLiteral("继续") : QStringLiteral("暂停"));
}

void GameWindow::showLevel(int level) {
    level_->setText(QString::number(level));
}
void GameWindow::showScore(std::int32_t score) {
    score_->setText(QString::number(score));
}

void GameWindow::showGameOver() {
    GameMessageDialog message(this, QStringLiteral("不要难过,请重新再来!"));
    message.onlyOk();
    // exec() returns only when the box is closed. It serves events meanwhile, so timer_ would
    // still tick if it were running.
    message.exec();
}

void GameWindow::help() {
    game_.holdTimer();
    // Without a help window, or with one that is no QDialog, nothing is shown and the timer is
    // simply held and resumed.
    if (auto* dialog = qobject_cast<QDialog*>(helpWindow_)) dialog->exec();
    game_.resumeTimer();
}

// Asks before closing, with its own question for a game in progress. Then the timer is held first:
// 取消 resumes it, while 确定 leaves it held for closeEvent() to stop. The question is a local child
// of this window, which works because deletion on close is deferred until control is back in the
// event loop.
void GameWindow::exit() {
    if (!game_.inProgress()) {
        GameMessageDialog question(this, QStringLiteral("真的要退出Drovak吗?"));
        if (question.exec() == QDialog::Accepted) close();
        return;
    }
    game_.holdTimer();
    GameMessageDialog question(this, QStringLiteral("游戏正在进行,要退出吗?"));
    if (question.exec() == QDialog::Accepted) {
        close();
    } else {
        game_.resumeTimer();
    }
}

}  // namespace hestrel::ui
