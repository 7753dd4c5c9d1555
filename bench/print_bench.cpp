// The report's PDF and the print preview against Qt's own way of printing a long text, each in
// the same run: the PDF of the 2,000-room report against the same text printed as one
// QTextDocument, the 20,000-room PDF against the 2,000-room one (its time should grow with its
// size), and the preview's first page of the 20,000-room report against that report's PDF.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTextDocument>
#include <cstdio>
#include <cstring>

#include "report_maker.h"
#include "ratio_main.h"
#include "ui/print/page_source.h"
#include "ui/print/pdf_export.h"
#include "ui/print/print_commands.h"
#include "ui/fonts.h"
#include "ui/print/print_preview.h"
#include "ui/print/report_page_source.h"
#include "ui/prompts.h"
#include "ui/text_bridge.h"

namespace hestrel::bench {
namespace {

using namespace hestrel::ui;

// Each report made once, when first needed.
const std::string& report(int rooms) {
    if (rooms == 2'000) {
        static const std::string small = generatedReport(rooms);
        return small;
    }
    static const std::string large = generatedReport(rooms);
    return large;
}

QString outputFile(const char* name) {
    return QDir::temp().filePath(QString::fromLatin1(name));
}

// The pages of a PDF file, as its page objects say.
double pagesOf(const QString& file) {
    QFile pdf(file);
    pdf.open(QIODevice::ReadOnly);
    return static_cast<double>(pdf.readAll().count("/Type /Page\n"));
}

void writeReportPdf(int rooms, const QString& file) {
    ReportPageSource source(report(rooms), QStringLiteral("rooms.txt"));
    writePdf(source, defaultPageLayout(), file, QStringLiteral("rooms.txt"));
}

// Qt's way: the whole text one QTextDocument in the print font, printed by Qt.
void printTextDocument(int rooms, const QString& file) {
    QTextDocument document;
    QFont font(printFontFamily());
    font.setPointSizeF(12);
    document.setDefaultFont(font);
    document.setPlainText(fromGbk(report(rooms)).remove(u'\r'));
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(defaultPageLayout());
    document.print(&printer);
}

// Writes the PDF of the report with state.range(0) rooms one way or the other, and counts its
// pages.
void measurePdf(benchmark::State& state, void (*write)(int rooms, const QString& file),
                const char* name) {
    const int rooms = static_cast<int>(state.range(0));
    report(rooms);
    const QString file = outputFile(name);
    for (auto _ : state) write(rooms, file);
    state.counters["pages"] = pagesOf(file);
}

void PdfExport(benchmark::State& state) {
    measurePdf(state, writeReportPdf, "hestrel-bench-report.pdf");
}
BENCHMARK(PdfExport)->Arg(2'000)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(PdfExport)->Arg(20'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void TextDocumentPdf(benchmark::State& state) {
    measurePdf(state, printTextDocument, "hestrel-bench-textdocument.pdf");
}
BENCHMARK(TextDocumentPdf)->Arg(2'000)->Unit(benchmark::kMillisecond)->MinTime(3);

// From the command to the first page painted on screen.
void PreviewFirstPage(benchmark::State& state) {
    const std::string& text = report(20'000);
    Prompts prompts;
    QWidget owner;
    PrintCommands commands(&owner, prompts);
    for (auto _ : state) {
        ReportPageSource source(text, QStringLiteral("rooms.txt"));
        PrintPreviewDlg dialog(source, commands, &owner);
        dialog.show();
        dialog.view()->viewport()->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        dialog.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(PreviewFirstPage)->Unit(benchmark::kMillisecond)->MinTime(2);

const RegisterRatio pdfRatio({"PDF, 2,000 rooms", "PdfExport/2000/min_time:3.000",
                              "TextDocumentPdf/2000/min_time:3.000", 0.5});
const RegisterRatio growthRatio({"PDF, 20,000 / 2,000 rooms", "PdfExport/20000/iterations:1",
                                 "PdfExport/2000/min_time:3.000", 12.0});
const RegisterRatio previewRatio({"preview's first page, 20,000", "PreviewFirstPage/min_time:2.000",
                                  "PdfExport/20000/iterations:1", 0.1});

// The peak resident kilobytes of a process that writes the 2,000-room PDF one way or the other.
int peakMemory(const char* way) {
    report(2'000);
    if (std::strcmp(way, "pdf") == 0) {
        writeReportPdf(2'000, outputFile("hestrel-bench-memory.pdf"));
    } else {
        printTextDocument(2'000, outputFile("hestrel-bench-memory.pdf"));
    }
    std::printf("%ld\n", peakResidentKilobytes());
    return 0;
}

}  // namespace
}  // namespace hestrel::bench

// `--peak-memory pdf|textdocument` measures one process's peak memory for bench.sh.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen window system says for every preview that it cannot do what a desktop does.
    static const QtMessageHandler report = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.startsWith(QStringLiteral("This plugin does not support")))
                report(type, context, text);
        });
    QApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0) {
        return hestrel::bench::peakMemory(argv[2]);
    }
    return hestrel::bench::runWithRatios(argc, argv);
}
