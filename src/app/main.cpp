#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

#include "calculation.h"
#include "command_line.h"
#include "error.h"
#include "main_window.h"
#include "pdf_export.h"
#include "prompts.h"
#include "report_commands.h"
#include "start_windows.h"
#include "text_bridge.h"
#include "widgets.h"

namespace {

QStringList argumentList(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

int runWindows(int argc, char* argv[], const QStringList& files) {
    using namespace hestrel::ui;
    QApplication application(argc, argv);
    loadResources();
    // Before anything keeps settings: Qt 6.4 would otherwise use "Unknown Organization".
    QApplication::setOrganizationName(QStringLiteral("Hestrel"));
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
    windows.main.offerRecovery();
    if (!files.isEmpty()) windows.main.OpenProject(files.constFirst());
    return application.exec();
}

// A mode that writes a file and opens no window: it needs no display, so it runs on the
// offscreen window system whatever the environment says. An error ends it with status 2 and the
// message on standard error.
template <typename Job>
int runWithoutDisplay(int argc, char* argv[], Job&& job) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    try {
        job();
        return 0;
    } catch (const hestrel::Error& failure) {
        // The message as Open and Save show it in the error box.
        print(stderr,
              QString::fromUtf8(hestrel::withFullStop(failure.what())) + QStringLiteral("\n"));
        return 2;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    using hestrel::app::CommandLine;
    const CommandLine command = hestrel::app::parseCommandLine(argumentList(argc, argv));
    switch (command.mode) {
        case CommandLine::Mode::Help:
            print(stdout, hestrel::app::helpText());
            return 0;
        case CommandLine::Mode::Version:
            print(stdout, hestrel::app::versionText());
            return 0;
        case CommandLine::Mode::Invalid:
            print(stderr, command.problem + QStringLiteral("\n") + hestrel::app::helpText());
            return 2;
        case CommandLine::Mode::Summary:
            return hestrel::app::printSummary(hestrel::ui::localPath(command.files[0]));
        case CommandLine::Mode::Check:
            return hestrel::app::printCheck(hestrel::ui::localPath(command.files[0]));
        case CommandLine::Mode::Recompute: {
            std::vector<std::string> settings;
            for (const QString& setting : command.settings)
                settings.push_back(setting.toStdString());
            return hestrel::app::recomputeReport(hestrel::ui::localPath(command.files[0]),
                                                 hestrel::ui::localPath(command.files[1]),
                                                 settings);
        }
        case CommandLine::Mode::Compare:
            return hestrel::app::printComparison(hestrel::ui::localPath(command.files[0]),
                                                 hestrel::ui::localPath(command.files[1]));
        case CommandLine::Mode::Pdf:
            return runWithoutDisplay(argc, argv, [&] {
                if (command.summary) {
                    hestrel::ui::writeSummaryPdf(command.files[0], command.files[1]);
                } else {
                    hestrel::ui::writeReportPdf(command.files[0], command.files[1]);
                }
            });
        case CommandLine::Mode::Windows:
            break;
    }
    return runWindows(argc, argv, command.files);
}
