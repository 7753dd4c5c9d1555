#pragma once

#include <QDialog>
#include <functional>

#include "game/alt_key_buffer.h"
#include "game/game.h"

namespace hestrel::ui {

// 关于Hestrel: the product name, version and comment. Created once; showing and closing it only
// shows and hides it. Nothing in it takes the focus, so the box itself gets every key.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* mainWindow);
    void setVisible(bool visible) override;
    // The game's help window, made after the About box.
    void setGameHelp(QWidget* helpWindow) { gameHelp_ = helpWindow; }
    // Where new games take their pieces from: the time of day, or a seeded source in a test.
    void setGameRandom(std::function<game::RandomSource()> source) {
        gameRandom_ = std::move(source);
    }

protected:
    // Every key goes to the hidden key rule; Alt+P, L, U, M opens a new game. Esc, Enter and
    // Space close the box.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();

    game::AltKeyBuffer keys_;
    QWidget* gameHelp_ = nullptr;
    std::function<game::RandomSource()> gameRandom_ = game::timeOfDayRandom;
};

}  // namespace hestrel::ui
