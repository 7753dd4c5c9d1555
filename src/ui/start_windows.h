#pragma once

#include "about_box.h"
#include "calculation.h"
#include "game_help_window.h"
#include "main_window.h"
#include "prompts.h"
#include "settings_dialog.h"

namespace hestrel::ui {

// The windows that live for the whole run, made in this order at start over one calculation:
// the main window, the settings dialog, the About box and the game's help window.
struct StartWindows {
    explicit StartWindows(Calculation& calculation, Prompts& prompts)
        : main(calculation, prompts),
          settings(calculation.JZCS, prompts, &main),
          about(&main),
          gameHelp(&main) {
        main.setDialogs(&settings, &about);
        about.setGameHelp(&gameHelp);
    }

    MainWindow main;
    SettingsDialog settings;
    AboutBox about;
    GameHelpWindow gameHelp;
};

}  // namespace hestrel::ui
