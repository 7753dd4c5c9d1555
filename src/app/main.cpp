#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "about_box.h"
#include "calculation.h"
#include "game_help_window.h"
#include "main_window.h"
#include "prompts.h"
#include "settings_dialog.h"
#include "widgets.h"

int main(int argc, char* argv[]) {
    using namespace hestrel::ui;
    QApplication application(argc, argv);
    loadResources();
    QApplication::setApplicationName(QStringLiteral("Hestrel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    // A game window left open does not keep the program running: closing the main window ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    applyProgramFont();
    // The file dialogs and the error box speak Chinese like the rest of the program.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    hestrel::Calculation calculation;
    Prompts prompts;
    MainWindow mainForm(calculation, prompts);
    SettingsDialog pagesDlg(calculation.JZCS, prompts, &mainForm);
    AboutBox aboutBox(&mainForm);
    GameHelpWindow gaoutForm(&mainForm);
    mainForm.setDialogs(&pagesDlg, &aboutBox);
    aboutBox.setGameHelp(&gaoutForm);
    QObject::connect(&mainForm, &MainWindow::closed, &application, &QApplication::quit,
                     Qt::QueuedConnection);

    mainForm.show();
    return application.exec();
}
