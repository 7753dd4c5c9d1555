// The windows' costs with a large report, each against a bare Qt baseline in the same run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/calculation.h"
#include "report_maker.h"
#include "ratio_main.h"
#include "report/report_file.h"
#include "ui/about_box.h"
#include "ui/fonts.h"
#include "ui/game/game_help_window.h"
#include "ui/main_window.h"
#include "ui/prompts.h"
#include "ui/report_controller.h"
#include "ui/report_view/report_view.h"
#include "ui/settings_dialog.h"
#include "ui/start_windows.h"
#include "ui/summary/summary_model.h"
#include "ui/summary/summary_window.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::bench {
namespace {

using namespace hestrel::ui;

constexpr int kRooms = 20'000;

const std::string& largeReport() {
    static const std::string text = generatedReport(kRooms);
    return text;
}

const std::string& headerOnly() {
    static const std::string text = generatedReport(0);
    return text;
}

// A report written to a file in the temporary folder, as Open finds it.
QString writtenReport(const QString& name, const std::string& report) {
    const QString file = QDir::temp().filePath(name);
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(report.data(), static_cast<qint64>(report.size()));
    return file;
}

QString reportPath() {
    static const QString path =
        writtenReport(QStringLiteral("hestrel-bench-report.txt"), largeReport());
    return path;
}

// The four windows of the program's start over their own calculation, as main() makes them.
struct ProgramWindows {
    Calculation calculation;
    Prompts prompts;
    StartWindows windows{calculation, prompts};
    MainWindow& main = windows.main;
};

void OpenLargeReport(benchmark::State& state) {
    const QString path = reportPath();
    for (auto _ : state) {
        state.PauseTiming();
        auto windows = std::make_unique<ProgramWindows>();
        windows->main.show();
        QApplication::processEvents();
        state.ResumeTiming();
        windows->main.controller().OpenProject(path);
        QApplication::processEvents();
        state.PauseTiming();
        windows.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenLargeReport)->Unit(benchmark::kMillisecond)->MinTime(3);

// Baseline of opening: the file read and its decoded text set into a bare text view, painted.
void openInBareView(benchmark::State& state, const QString& path) {
    QString decoded;
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        decoded = fromGbk(file.readAll().toStdString()).remove(u'\r');
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<QPlainTextEdit>();
        view->show();
        QApplication::processEvents();
        state.ResumeTiming();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
        view->setPlainText(decoded);
        QApplication::processEvents();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

void OpenLargeReportBaseline(benchmark::State& state) {
    openInBareView(state, reportPath());
}
BENCHMARK(OpenLargeReportBaseline)->Unit(benchmark::kMillisecond)->MinTime(3);

// Closing one more room: next room appends the sheet to the report and to its view, which
// shows the whole report opened from `file`.
void closeRooms(benchmark::State& state, const QString& file, bool withSummary = false) {
    ProgramWindows windows;
    windows.main.show();
    windows.main.controller().OpenProject(file);
    if (withSummary) windows.main.ShowSummary();
    QApplication::processEvents();
    auto button = [&](const char* name) {
        return windows.main.findChild<QToolButton*>(QString::fromLatin1(name));
    };
    auto* kinds = windows.main.findChild<QComboBox*>(QStringLiteral("WHJGCmb"));
    const int firstRoom = windows.calculation.sheet.RoomNo;
    for (auto _ : state) {
        // A room of its infiltration line alone, entered through the panels' own buttons.
        state.PauseTiming();
        button("AddSbtn")->click();
        kinds->setCurrentIndex(kInfiltration);
        emit kinds->activated(kInfiltration);
        button("WHAddSbtn")->click();
        button("JSSbtn")->click();
        state.ResumeTiming();
        button("XYJSbtn")->click();
        QApplication::processEvents();
    }
    if (windows.calculation.sheet.RoomNo != firstRoom + static_cast<int>(state.iterations())) {
        state.SkipWithError("the rooms were not closed");
    }
    if (windows.calculation.report.text().size() <= largeReport().size() / 2 &&
        file == reportPath()) {
        state.SkipWithError("the large report was not open");
    }
    auto* summary = windows.main.findChild<SummaryWindow*>();
    if (withSummary && (!summary || summary->model().rowCount() != kRooms + state.iterations())) {
        state.SkipWithError("the summary did not follow");
    }
}

// Opening the summary over the opened report: the rooms read, the table and the window shown.
void OpenSummary(benchmark::State& state) {
    ProgramWindows windows;
    windows.main.show();
    windows.main.controller().OpenProject(reportPath());
    QApplication::processEvents();
    for (auto _ : state) {
        auto summary = std::make_unique<SummaryWindow>(&windows.main, windows.main.controller(),
                                                       windows.prompts);
        summary->show();
        QApplication::processEvents();
        if (summary->model().rowCount() != kRooms) state.SkipWithError("rooms missing");
        state.PauseTiming();
        summary.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenSummary)->Unit(benchmark::kMillisecond)->MinTime(3);

// Baseline of the summary: its own work done the plain way, every room of the report read and
// summed once, without a window.
void ReadRoomsOnce(benchmark::State& state) {
    const std::string& text = largeReport();
    for (auto _ : state) {
        const std::vector<RoomSummary> rooms = summarizeReport(readReport(text));
        benchmark::DoNotOptimize(sumBuilding(rooms).buildingLoad);
    }
}
BENCHMARK(ReadRoomsOnce)->Unit(benchmark::kMillisecond)->MinTime(3);

QString headerOnlyPath() {
    static const QString path =
        writtenReport(QStringLiteral("hestrel-bench-header.txt"), headerOnly());
    return path;
}

void AppendRoom(benchmark::State& state) {
    closeRooms(state, reportPath());
}
BENCHMARK(AppendRoom)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void AppendRoomBaseline(benchmark::State& state) {
    closeRooms(state, headerOnlyPath());
}
BENCHMARK(AppendRoomBaseline)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// A room in the middle of the large report corrected: entered again with another width and
// put in place of its block, in the report and its view.
void EditMiddleRoom(benchmark::State& state) {
    ProgramWindows windows;
    windows.main.show();
    windows.main.controller().OpenProject(reportPath());
    QApplication::processEvents();
    const std::string& report = windows.calculation.report.text();
    const std::string storeys = windows.calculation.JZCS.jzCengShu;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const RoomBlock block = indexRooms(report).blocks[kRooms / 2];
        RoomInput room = *editableRoom(report, block, storeys).input;
        room.lines[0].fields[0] = ++round % 2 ? "3.31" : "3.30";
        state.ResumeTiming();
        windows.main.controller().replaceRoom(block, roomBlockBytes(room, storeys));
        QApplication::processEvents();
    }
    if (windows.calculation.report.mark().changes !=
        static_cast<unsigned long>(state.iterations())) {
        state.SkipWithError("the room was not corrected");
    }
}
BENCHMARK(EditMiddleRoom)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Closing a room while the summary window shows the rooms table: its row is added.
void AppendRoomWithSummary(benchmark::State& state) {
    closeRooms(state, reportPath(), true);
}
BENCHMARK(AppendRoomWithSummary)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void SaveLargeReport(benchmark::State& state) {
    const std::string path = (QDir::temp().filePath("hestrel-bench-save.txt")).toStdString();
    for (auto _ : state) writeReportFile(path, largeReport());
}
BENCHMARK(SaveLargeReport)->Unit(benchmark::kMillisecond)->MinTime(2);

// Baseline: the same bytes with one write and fsync.
void SaveLargeReportBaseline(benchmark::State& state) {
    const std::string path = (QDir::temp().filePath("hestrel-bench-save-raw.txt")).toStdString();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, largeReport().data(), largeReport().size()));
        ::fsync(fd);
        ::close(fd);
    }
}
BENCHMARK(SaveLargeReportBaseline)->Unit(benchmark::kMillisecond)->MinTime(2);

void StartUp(benchmark::State& state) {
    for (auto _ : state) {
        auto windows = std::make_unique<ProgramWindows>();
        windows->main.show();
        QApplication::processEvents();
        state.PauseTiming();
        windows.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond);

// Baseline: a bare main window with a tool bar and a status bar.
void StartUpBaseline(benchmark::State& state) {
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        window->addToolBar(QStringLiteral("tools"));
        window->setStatusBar(new QStatusBar);
        window->show();
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(StartUpBaseline)->Unit(benchmark::kMillisecond);

// The report view with the 50,000-room report of the load test (30 MB).
constexpr int kManyRooms = 50'000;

QString manyRoomsPath() {
    static const QString path =
        writtenReport(QStringLiteral("hestrel-bench-50000.txt"), generatedReport(kManyRooms));
    return path;
}

QString hundredRoomsPath() {
    static const QString path =
        writtenReport(QStringLiteral("hestrel-bench-100.txt"), generatedReport(100));
    return path;
}

ReportView& reportView(MainWindow& window) {
    return *window.findChild<ReportView*>(QStringLiteral("FHMemo"));
}

// From the start of reading the report's bytes to the end of the view's first paint; the
// window and its panels are up before.
void OpenManyRooms(benchmark::State& state) {
    const QString path = manyRoomsPath();
    for (auto _ : state) {
        state.PauseTiming();
        auto windows = std::make_unique<ProgramWindows>();
        windows->main.show();
        windows->main.ShowEntryPanels();
        QApplication::processEvents();
        state.ResumeTiming();
        windows->main.controller().OpenProject(path);
        QApplication::processEvents();
        state.PauseTiming();
        if (reportView(windows->main).verticalScrollBar()->maximum() < kManyRooms) {
            state.SkipWithError("the report is not shown");
        }
        windows.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenManyRooms)->Unit(benchmark::kMillisecond)->Iterations(5);

void OpenManyRoomsBaseline(benchmark::State& state) {
    openInBareView(state, manyRoomsPath());
}
BENCHMARK(OpenManyRoomsBaseline)->Unit(benchmark::kMillisecond)->Iterations(2);

// The main window with the 50,000-room report open, its view at the top or at the end. The
// window fills a screen of 1280 × 1024, as it would with a report this long.
struct ManyRoomsShown {
    ProgramWindows windows;
    ReportView* view = nullptr;

    explicit ManyRoomsShown(bool atEnd) {
        windows.main.resize(1280, 960);
        windows.main.show();
        windows.main.controller().OpenProject(manyRoomsPath());
        view = &reportView(windows.main);
        QApplication::processEvents();
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(atEnd ? bar->maximum() : 0);
        QApplication::processEvents();
    }
};

void PaintScreen(benchmark::State& state, bool atEnd) {
    ManyRoomsShown shown(atEnd);
    for (auto _ : state) shown.view->viewport()->repaint();
    if (shown.view->caretLine() != 1 || (atEnd && shown.view->verticalScrollBar()->value() == 0)) {
        state.SkipWithError("not the screen meant");
    }
}

BENCHMARK_CAPTURE(PaintScreen, Last, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaintScreen, First, false)->Unit(benchmark::kMicrosecond);

void AppendRoomTo(benchmark::State& state, QString (*path)()) {
    closeRooms(state, path());
}
BENCHMARK_CAPTURE(AppendRoomTo, ManyRooms, &manyRoomsPath)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(AppendRoomTo, HundredRooms, &hundredRoomsPath)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);

// A room type that no room has, looked for through the view as the find bar does.
void FindAbsentText(benchmark::State& state) {
    ManyRoomsShown shown(false);
    for (auto _ : state) shown.view->find(QStringLiteral("游泳池"));
    if (shown.view->matchCount() != 0) state.SkipWithError("found");
}
BENCHMARK(FindAbsentText)->Unit(benchmark::kMillisecond);

// Baseline: the report's lines counted with memchr.
void FindAbsentTextBaseline(benchmark::State& state) {
    ManyRoomsShown shown(false);
    const std::string& text = shown.windows.calculation.report.text();
    for (auto _ : state) {
        size_t lines = 0;
        const char* const end = text.data() + text.size();
        for (const char* at = text.data();
             (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at))));
             ++at) {
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(FindAbsentTextBaseline)->Unit(benchmark::kMillisecond);

const RegisterRatio openManyRatio({"open to first paint, 50,000", "OpenManyRooms/iterations:5",
                                   "OpenManyRoomsBaseline/iterations:2", 0.1});
const RegisterRatio paintEndRatio({"paint the end, 50,000 rooms", "PaintScreen/Last",
                                   "PaintScreen/First", 1.5});
const RegisterRatio appendManyRatio({"append to 50,000 rooms",
                                     "AppendRoomTo/ManyRooms/iterations:100",
                                     "AppendRoomTo/HundredRooms/iterations:100", 1.2});
const RegisterRatio findRatio({"find absent text, 50,000", "FindAbsentText",
                               "FindAbsentTextBaseline", 3.0});
const RegisterRatio openRatio({"open, 20,000 rooms", "OpenLargeReport/min_time:3.000",
                               "OpenLargeReportBaseline/min_time:3.000", 1.5});
const RegisterRatio appendRatio({"append a room", "AppendRoom/iterations:2000",
                                 "AppendRoomBaseline/iterations:2000", 2.0});
// The summary window may cost as much again as reading the rooms: its table, totals and labels.
const RegisterRatio summaryRatio({"summary, 20,000 rooms", "OpenSummary/min_time:3.000",
                                  "ReadRoomsOnce/min_time:3.000", 2.0});
// With the summary open, a closed room's row, the totals and their labels are painted too: the
// summary may add twice what the append itself costs (about a millisecond here), well within a
// frame.
const RegisterRatio appendSummaryRatio({"append, summary open",
                                        "AppendRoomWithSummary/iterations:2000",
                                        "AppendRoom/iterations:2000", 3.0});
const RegisterRatio editRatio({"edit a room, 20,000 rooms", "EditMiddleRoom/iterations:200",
                               "AppendRoom/iterations:2000", 3.0});
const RegisterRatio saveRatio({"save, 20,000 rooms", "SaveLargeReport/min_time:2.000",
                               "SaveLargeReportBaseline/min_time:2.000", 1.3});
const RegisterRatio startRatio({"start-up", "StartUp", "StartUpBaseline", 5.0});

}  // namespace
}  // namespace hestrel::bench

// Measurements that need a process of their own, printed as one number for bench.sh:
//   --first-paint program|bare   milliseconds from the start of main to the first paint done
//   --peak-memory program|bare   peak resident kilobytes with the 20,000-room report open
//   --peak-memory many|empty     the same with the 50,000-room report open or nothing open, and
//                                the report file's kilobytes
// "program" makes the four start windows (and opens the report), "bare" a bare main window
// (or a bare text view holding the same text).
namespace {

int firstPaint(const QString& mode, QElapsedTimer& sinceStart) {
    std::unique_ptr<QWidget> shown;
    std::unique_ptr<hestrel::bench::ProgramWindows> windows;
    if (mode == QStringLiteral("program")) {
        windows = std::make_unique<hestrel::bench::ProgramWindows>();
        windows->main.show();
    } else {
        auto window = std::make_unique<QMainWindow>();
        window->addToolBar(QStringLiteral("tools"));
        window->setStatusBar(new QStatusBar);
        window->show();
        shown = std::move(window);
    }
    QWidget* window = windows ? static_cast<QWidget*>(&windows->main) : shown.get();
    window->repaint();
    QApplication::processEvents();
    std::printf("%.3f\n", sinceStart.nsecsElapsed() / 1e6);
    return 0;
}

// The peak so far forgotten: what made the report file before is not measured.
void forgetPeak() {
    malloc_trim(0);
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs) return;
    std::fputs("5", refs);
    std::fclose(refs);
}

// The program's windows with the 50,000-room report open ("many") or nothing open ("empty"):
// the peak resident kilobytes, and the report file's.
int manyRoomsMemory(const QString& mode) {
    const QString path = hestrel::bench::manyRoomsPath();
    auto windows = std::make_unique<hestrel::bench::ProgramWindows>();
    windows->main.show();
    if (mode == QStringLiteral("many")) windows->main.controller().OpenProject(path);
    QApplication::processEvents();
    std::printf("%ld %lld\n", hestrel::bench::peakResidentKilobytes(),
                QFileInfo(path).size() / 1024);
    return 0;
}

int peakMemory(const QString& mode) {
    if (mode == QStringLiteral("many") || mode == QStringLiteral("empty")) {
        return manyRoomsMemory(mode);
    }
    const QString path = hestrel::bench::reportPath();
    std::unique_ptr<hestrel::bench::ProgramWindows> windows;
    std::unique_ptr<QPlainTextEdit> view;
    if (mode == QStringLiteral("program")) {
        windows = std::make_unique<hestrel::bench::ProgramWindows>();
        windows->main.show();
        windows->main.controller().OpenProject(path);
    } else {
        view = std::make_unique<QPlainTextEdit>();
        view->show();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        view->setPlainText(hestrel::ui::fromGbk(file.readAll().toStdString()).remove(u'\r'));
    }
    QApplication::processEvents();
    std::printf("%ld\n", hestrel::bench::peakResidentKilobytes());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The recent reports and recovery copies of the measured windows stay out of the user's home.
    const QByteArray home =
        QDir::temp().filePath(QStringLiteral("hestrel-bench-home")).toLocal8Bit();
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_STATE_HOME", home + "/state");
    const bool separate = argc == 3 && (std::strcmp(argv[1], "--first-paint") == 0 ||
                                        std::strcmp(argv[1], "--peak-memory") == 0);
    if (separate && std::strcmp(argv[1], "--peak-memory") == 0) {
        // The report file is written before anything is measured.
        if (std::strcmp(argv[2], "many") == 0 || std::strcmp(argv[2], "empty") == 0) {
            hestrel::bench::manyRoomsPath();
            forgetPeak();
        } else {
            hestrel::bench::reportPath();
        }
    }
    QApplication application(argc, argv);
    hestrel::ui::loadResources();
    hestrel::ui::applyProgramFont();
    if (separate) {
        const QString mode = QString::fromLatin1(argv[2]);
        return std::strcmp(argv[1], "--first-paint") == 0 ? firstPaint(mode, sinceStart)
                                                          : peakMemory(mode);
    }
    return hestrel::bench::runWithRatios(argc, argv);
}
