#pragma once

#include <QDialog>

namespace hestrel::ui {

// 帮助 of the falling-block game: which key moves the piece how. Created once at start and
// shown modally by the game's Help button.
class GameHelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit GameHelpWindow(QWidget* parent = nullptr);
};

}  // namespace hestrel::ui
