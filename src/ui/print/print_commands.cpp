/*
 * Runs printing, preview and PDF export for a window. A menu action asks for the pages at the
 * moment it is triggered, records the report's path and then calls the matching command. Printing
 * and PDF export run inside Prompts::run and compare the chosen output with the report's file
 * before they write. All three commands work from the same layout, which only an accepted print
 * dialog changes.
 */
#include "print_commands.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <climits>

#include "core/error.h"
#include "report/report_file.h"
#include "ui/print/page_source.h"
#include "ui/print/pdf_export.h"
#include "ui/print/print_preview.h"
#include "ui/prompts.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::ui {

PrintCommands::PrintCommands(QWidget* owner, Prompts& prompts)
    : owner_(owner),
      prompts_(prompts),
      layout_(defaultPageLayout()),
      pdfDialog_(owner, QStringLiteral("MyPdfDlg"), QStringLiteral("导出PDF"),
                 QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf"), LazyFileDialog::Save) {}

PrintCommands::~PrintCommands() = default;

// The actions capture `this`, so this object must outlive the menu, which belongs to `button`.
// Each action keeps its own copy of `printed`.
QMenu* PrintCommands::menu(QWidget* button, const QString& prefix,
                           std::function<Printed()> printed) {
    auto* menu = new QMenu(button);
    menu->setObjectName(prefix + QStringLiteral("PrintMenu"));
    enum class How { Paper, Preview, Pdf };
    const std::tuple<const char*, const char*, How> items[] = {
        {"PrintAct", "打印...", How::Paper},
        {"PreviewAct", "打印预览...", How::Preview},
        {"PdfAct", "导出PDF...", How::Pdf},
    };
    for (const auto& [name, caption, how] : items) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(prefix + QString::fromLatin1(name));
        QObject::connect(action, &QAction::triggered, menu, [this, printed, how = how] {
            // Holds the pages until the command returns; the commands take them by reference and
            // their dialogs are modal.
            const Printed what = printed();
            // Set before the command runs, since refuseOverDocument compares against it.
            setReportPath(what.reportPath);
            switch (how) {
                case How::Paper:
                    print(*what.pages);
                    break;
                case How::Preview:
                    preview(*what.pages);
                    break;
                case How::Pdf:
                    exportPdf(*what.pages, what.suggestedPdf);
                    break;
            }
        });
    }
    return menu;
}

QPrinter& PrintCommands::printer() {
    // Made when first needed, as it asks the print system for its printers; then kept, so that
    // the printer chosen stays chosen.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void PrintCommands::refuseOverDocument(const QString& output) const {
    // A report never saved has no file to protect.
    if (!reportPath_.isEmpty()) refuseOutputOverInput(localPath(reportPath_), localPath(output));
}

void PrintCommands::print(PageSource& source) {
    prompts_.run(owner_, [&] {
        QPrinter& target = printer();
        target.setPageLayout(layout_);
        QPrintDialog dialog(&target, owner_);
        dialog.setObjectName(QStringLiteral("PrintDlg"));
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                          QAbstractPrintDialog::PrintCollateCopies |
                          QAbstractPrintDialog::PrintShowPageSize);
        // The source is laid out on the current paper just to bound the page range the dialog
        // accepts.
        dialog.setMinMax(1, source.paginate(PageFrame(layout_)));
        // Cancelling leaves before `layout_` is touched, so the earlier paper stays.
        if (!prompts_.choosePrinter(dialog)) return;
        // The name is set only when printing to a file. A refusal leaves as an Error, before the
        // new paper is taken over.
        if (!target.outputFileName().isEmpty()) refuseOverDocument(target.outputFileName());
        layout_ = target.pageLayout();
        // The dialog counts pages from 1 and printPages from 0: pages 2 to 4 become 1 to 3.
        // Without a range, INT_MAX asks for everything to the end.
        const bool range = target.printRange() == QPrinter::PageRange;
        if (!printPages(target, source, range ? target.fromPage() - 1 : 0,
                        range ? target.toPage() - 1 : INT_MAX)) {
            // With no output file the printer is at fault; otherwise the error names the file.
            if (target.outputFileName().isEmpty()) throw Error(ErrorKind::PrinterFailed);
            throw Error(ErrorKind::CannotCreate, localPath(target.outputFileName()));
        }
    });
}

void PrintCommands::preview(PageSource& source) {
    // exec() blocks until the preview closes, so the dialog can live on the stack and refer to
    // `source`. Its print button calls back into print().
    PrintPreviewDlg dialog(source, *this, owner_);
    dialog.exec();
}

void PrintCommands::exportPdf(PageSource& source, const QString& suggestedPdf) {
    prompts_.run(owner_, [&] {
        QFileDialog& dialog = pdfDialog_.get();
        if (suggestedPdf.isEmpty()) {
            dialog.selectFile(QStringLiteral("计算书.pdf"));
        } else {
            const QFileInfo suggested(suggestedPdf);
            dialog.setDirectory(suggested.absolutePath());
            dialog.selectFile(suggested.fileName());
        }
        const QString path = prompts_.chooseFile(dialog);
        // An empty path means that no file was chosen.
        if (path.isEmpty()) return;
        refuseOverDocument(path);
        writePdf(source, layout_, path, source.heading().document);
    });
}

}  // namespace hestrel::ui
