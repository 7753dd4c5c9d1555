#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>

#include "app/command_line.h"
#include "app/report_commands.h"
#include "core/calculation.h"
#include "core/error.h"
#include "report/platform.h"
#include "report/report_file.h"
#include "ui/fonts.h"
#include "ui/language.h"
#include "ui/main_window.h"
#include "ui/print/pdf_export.h"
#include "ui/prompts.h"
#include "ui/report_controller.h"
#include "ui/start_windows.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace {

QStringList argumentList(int argc, char* argv[]) {
    QStringList arguments;
    for (const std::string& argument : hestrel::platform::commandLineArguments(argc, argv)) {
        arguments << QString::fromStdString(argument);
    }
    return arguments;
}

void print(FILE* stream, const QString& text) {
    std::fputs(text.toStdString().c_str(), stream);
}

// Qt ends a run whose window system answers not (no display named, or none running there)
// with English lines and an abort: the user reads why in Chinese instead, and nothing else.
void refuseWithoutDisplay(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    std::_Exit(hestrel::app::refused(hestrel::Error(hestrel::ErrorKind::NoDisplay)));
}

int runWindows(int argc, char* argv[], const QStringList& files) {
    using namespace hestrel::ui;
    const QtMessageHandler qtNotes = qInstallMessageHandler(refuseWithoutDisplay);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtNotes);
    loadResources();
    // Before anything keeps settings: Qt 6.4 would otherwise use "Unknown Organization".
    QApplication::setOrganizationName(QStringLiteral("Hestrel"));
    QApplication::setApplicationName(QStringLiteral("Hestrel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    // A game window left open does not keep the program running: closing the main window ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    applyProgramFont();
    // The file dialogs and the error box speak Chinese like the rest of the program.
    QtTexts qtTexts;
    qtTexts.loadCatalogue();
    QApplication::installTranslator(&qtTexts);

    hestrel::Calculation calculation;
    Prompts prompts;
    StartWindows windows(calculation, prompts);
    QObject::connect(&windows.main, &MainWindow::closed, &application, &QApplication::quit,
                     Qt::QueuedConnection);

    windows.main.show();
    // The keyboard goes to the new window, as a window manager gives it; a bare X server gives
    // it to none.
    windows.main.activateWindow();
    // Once the window stands on the screen, so that the questions stand over it.
    QTimer::singleShot(0, &windows.main, [&] {
        windows.main.controller().offerRecovery();
        if (!files.isEmpty()) windows.main.controller().OpenProject(files.constFirst());
    });
    return application.exec();
}

// Qt's own notes (no XDG_RUNTIME_DIR, a font substituted) are not for the user of a mode, whose
// standard error carries the program's messages only.
void dropQtNotes(QtMsgType, const QMessageLogContext&, const QString&) {}

// A mode that writes a file and opens no window: it needs no display, so it runs on the
// offscreen window system whatever the environment says. An error ends it with its kind's status
// and the message on standard error.
template <typename Job>
int runWithoutDisplay(int argc, char* argv[], Job&& job) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropQtNotes);
    QGuiApplication application(argc, argv);
    try {
        job();
        return 0;
    } catch (const hestrel::Error& failure) {
        return hestrel::app::refused(failure);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    using hestrel::app::CommandLine;
    hestrel::app::holdClosedStandardStreams();
    // Before anything reads the locale: Qt keeps the first reading for the whole run.
    hestrel::ui::chooseChineseLocale();
    // Every mode writes files: none leaves a temporary one behind.
    hestrel::platform::removeFilesOnInterrupt();
    hestrel::ui::QtTexts qtTexts;
    qtTexts.loadCatalogue();
    const CommandLine command = hestrel::app::parseCommandLine(argumentList(argc, argv), qtTexts);
    switch (command.mode) {
        case CommandLine::Mode::Help:
            print(stdout, hestrel::app::helpText());
            return hestrel::app::finishStandardOutput(0);
        case CommandLine::Mode::Version:
            print(stdout, hestrel::app::versionText());
            return hestrel::app::finishStandardOutput(0);
        case CommandLine::Mode::Invalid: {
            const hestrel::Error& problem = *command.problem;
            const int status = hestrel::app::refused(problem);
            if (hestrel::app::isUsageMistake(problem.kind())) {
                print(stderr, hestrel::app::helpText());
            }
            return status;
        }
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
        case CommandLine::Mode::Xlsx: {
            std::vector<std::string> paths;
            for (const QString& file : command.files) paths.push_back(hestrel::ui::localPath(file));
            const std::string output = paths.back();
            paths.pop_back();
            return hestrel::app::writeWorkbook(paths, output);
        }
        case CommandLine::Mode::Pdf:
            return runWithoutDisplay(argc, argv, [&] {
                const std::string report = hestrel::ui::localPath(command.files[0]);
                hestrel::refuseOutputOverInput(report, hestrel::ui::localPath(command.files[1]));
                const std::string text = hestrel::readNamedReport(report);
                if (command.summary) {
                    hestrel::ui::writeSummaryPdf(text, command.files[0], command.files[1]);
                } else {
                    hestrel::ui::writeReportPdf(text, command.files[0], command.files[1]);
                }
            });
        case CommandLine::Mode::Windows:
            break;
    }
    return runWindows(argc, argv, command.files);
}
