#pragma once

#include <QImage>
#include <QWidget>

#include "game/game.h"

class QLabel;
class QTimer;
class QToolButton;

namespace hestrel::ui {

// Drovak, the falling-block game: the board on the left, the next piece, the buttons and the
// level and score on the right. Each window plays its own game. The board is drawn into a
// picture of its own, cell by cell as the game changes it, and only the changed cells are
// brought to the screen.
class GameWindow : public QWidget, private game::GameView {
    Q_OBJECT
public:
    GameWindow(QWidget* owner, QWidget* helpWindow,
               game::RandomSource random = game::timeOfDayRandom());
    ~GameWindow() override;

    game::Game& rules() { return game_; }
    // The board as drawn, for a look at single pixels.
    const QImage& drawing() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void drawCells(const std::vector<game::CellChange>& cells, int nextKind,
                   std::uint8_t nextColor) override;
    void startTimer() override;
    void stopTimer() override;
    void setTimerInterval(int milliseconds) override;
    void showButtons(const game::Buttons& buttons) override;
    void showLevel(int level) override;
    void showScore(std::int32_t score) override;
    void showGameOver() override;

    void drawPreview(int kind, std::uint8_t color);
    void help();
    void exit();

    QWidget* helpWindow_;
    QImage picture_;
    QTimer* timer_;
    QToolButton* start_;
    QToolButton* pause_;
    QLabel* level_;
    QLabel* score_;
    game::Game game_;
};

}  // namespace hestrel::ui
