#pragma once

#include <QPageLayout>
#include <QString>
#include <functional>
#include <memory>

#include "ui/widgets.h"

class QFileDialog;
class QMenu;
class QPrinter;
class QWidget;

namespace hestrel::ui {

class PageSource;
class Prompts;

// The three print commands of a window, for any page source: print through the print dialog,
// the preview, and the PDF file. They share the page setup of the run, A4 portrait with margins
// of 20 mm until the user changes the paper in the print dialog. An error is shown in the error
// box; nothing is thrown.
class PrintCommands {
public:
    PrintCommands(QWidget* owner, Prompts& prompts);
    ~PrintCommands();

    // The report printed (empty for one never saved): no output may take its file's place.
    void setReportPath(const QString& reportPath) { reportPath_ = reportPath; }
    void print(PageSource& source);
    void preview(PageSource& source);
    // Asks where to write the PDF, suggesting `suggestedPdf` (its folder and name), or
    // 计算书.pdf when it is empty.
    void exportPdf(PageSource& source, const QString& suggestedPdf);

    QPageLayout pageLayout() const { return layout_; }

    // What a window prints, as it stands when a command runs: its pages, the report's file and
    // the name the PDF is offered under.
    struct Printed {
        std::unique_ptr<PageSource> pages;
        QString reportPath;
        QString suggestedPdf;
    };
    // The three commands as a menu for a window's print button: 打印..., 打印预览... and
    // 导出PDF..., named `prefix` + PrintMenu, PrintAct, PreviewAct and PdfAct.
    QMenu* menu(QWidget* button, const QString& prefix, std::function<Printed()> printed);

private:
    QPrinter& printer();
    // Refuses, as an Error, an output that names the document's own file.
    void refuseOverDocument(const QString& output) const;

    QWidget* owner_;
    Prompts& prompts_;
    QPageLayout layout_;
    std::unique_ptr<QPrinter> printer_;
    LazyFileDialog pdfDialog_;
    QString reportPath_;
};

}  // namespace hestrel::ui
