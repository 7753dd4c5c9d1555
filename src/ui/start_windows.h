#pragma once

#include "ui/about_box.h"
#include "ui/game/game_help_window.h"
#include "ui/main_window.h"
#include "ui/prompts.h"
#include "ui/report_controller.h"

namespace hestrel::ui {

// The windows that live for the whole run, made in this order at start: the main window (with
// the open report's controller and its settings dialogs), the About box and the game's help
// window.
struct StartWindows {
    explicit StartWindows(Prompts& prompts, MainWindow::Clock clock = &QDateTime::currentDateTime)
        : main(prompts, std::move(clock)), about(&main), gameHelp(&main) {
        main.setAboutBox(&about);
        about.setGameHelp(&gameHelp);
    }

    MainWindow main;
    AboutBox about;
    GameHelpWindow gameHelp;
};

}  // namespace hestrel::ui
