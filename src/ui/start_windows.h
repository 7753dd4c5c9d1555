#pragma once

#include "core/calculation.h"
#include "report/open_report.h"
#include "ui/about_box.h"
#include "ui/game/game_help_window.h"
#include "ui/main_window.h"
#include "ui/prompts.h"
#include "ui/report_controller.h"
#include "ui/settings_dialog.h"

namespace hestrel::ui {

// The windows that live for the whole run, made in this order at start over one calculation:
// the main window (with the open report's controller), the settings dialog, the About box and
// the game's help window.
struct StartWindows {
    StartWindows(Calculation& calculation, Prompts& prompts,
                 MainWindow::Clock clock = &QDateTime::currentDateTime)
        : report(calculation),
          main(report, prompts, std::move(clock)),
          settings(prompts, &main,
                   [this](const ProjectEntries& entries) { report.fillProject(entries); }),
          about(&main),
          gameHelp(&main) {
        main.controller().setSettings(&settings);
        main.setAboutBox(&about);
        about.setGameHelp(&gameHelp);
    }

    OpenReport report;
    MainWindow main;
    SettingsDialog settings;
    AboutBox about;
    GameHelpWindow gameHelp;
};

}  // namespace hestrel::ui
