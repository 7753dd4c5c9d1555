#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "calculation.h"
#include "main_window.h"
#include "prompts.h"
#include "start_windows.h"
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
    StartWindows windows(calculation, prompts);
    QObject::connect(&windows.main, &MainWindow::closed, &application, &QApplication::quit,
                     Qt::QueuedConnection);

    windows.main.show();
    return application.exec();
}
