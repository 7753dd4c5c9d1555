#include "pdf_export.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <climits>

#include "core/text_doc.h"
#include "report/report_file.h"
#include "ui/print/page_source.h"
#include "ui/print/report_page_source.h"
#include "ui/summary/summary_page_source.h"
#include "ui/text_bridge.h"

namespace hestrel::ui {

void writePdf(PageSource& source, const QPageLayout& layout, const QString& path,
              const QString& title) {
    replaceFile(localPath(path), [&](int fd) {
        QFile file;
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return false;
        QPdfWriter writer(&file);
        writer.setPageLayout(layout);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Hestrel"));
        const bool painted = printPages(writer, source, 0, INT_MAX);
        return painted && file.flush() && file.error() == QFileDevice::NoError;
    });
}

void writeReportPdf(const std::string& report, const QString& reportPath, const QString& pdfPath) {
    ReportPageSource source(report, reportPath);
    writePdf(source, defaultPageLayout(), pdfPath, QFileInfo(reportPath).fileName());
}

void writeSummaryPdf(const std::string& report, const QString& reportPath, const QString& pdfPath) {
    SummaryPageSource source = summaryPages(report, reportPath);
    writePdf(source, defaultPageLayout(), pdfPath, QFileInfo(reportPath).fileName());
}

}  // namespace hestrel::ui
