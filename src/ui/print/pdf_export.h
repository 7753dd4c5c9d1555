#pragma once

#include <QPageLayout>
#include <QString>
#include <string>

namespace hestrel::ui {

class PageSource;

// Writes the pages of `source`, laid out on `layout`, as a PDF file: to a temporary file in the
// same folder first, renamed over `path` only when all of it is written, so that a failure never
// damages the file that was there. Throws ErrorKind::CannotCreate or ErrorKind::WriteFailed.
void writePdf(PageSource& source, const QPageLayout& layout, const QString& path,
              const QString& title);

// The PDF of a report (its text as read from `reportPath`) on A4 with margins of 20 mm, as the
// command line makes it.
void writeReportPdf(const std::string& report, const QString& reportPath, const QString& pdfPath);
// The PDF of the summary of a report, the same way.
void writeSummaryPdf(const std::string& report, const QString& reportPath, const QString& pdfPath);

}  // namespace hestrel::ui
