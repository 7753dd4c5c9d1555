/*
 * Turns a page source into a PDF file. The pages are painted by printPages onto a QPdfWriter,
 * whose bytes pass through a small QIODevice into the file that replaceFile supplies. The status
 * returned from the lambda tells replaceFile how the writing went. The report and summary
 * functions build their page source on the stack and share this one path.
 */
#include "pdf_export.h"

#include <QFileInfo>
#include <QIODevice>
#include <QPdfWriter>
#include <climits>
#include <optional>

#include "core/text_doc.h"
#include "report/report_file.h"
#include "ui/print/page_source.h"
#include "ui/print/report_page_source.h"
#include "ui/summary/summary_page_source.h"
#include "ui/text_bridge.h"

namespace hestrel::ui {
namespace {

// The PDF writer's bytes straight into the file being written, keeping the first failure.
class FileDevice : public QIODevice {
public:
    // Opened here because QIODevice refuses writes until it is open; the file is only referenced,
    // so it must outlive the device.
    explicit FileDevice(platform::File& file) : file_(file) { open(QIODevice::WriteOnly); }
    const std::optional<platform::SystemError>& failure() const { return failure_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // Once a write has failed, later ones are refused, so the first error is kept and no bytes
        // follow a gap.
        if (failure_) return -1;
        platform::Status wrote = file_.write(std::string_view(data, static_cast<size_t>(size)));
        if (!wrote) {
            failure_ = wrote.error();
            return -1;
        }
        return size;
    }

private:
    platform::File& file_;
    std::optional<platform::SystemError> failure_;
};

}  // namespace

void writePdf(PageSource& source, const QPageLayout& layout, const QString& path,
              const QString& title) {
    replaceFile(localPath(path), [&](platform::HeldFile& file) -> platform::Status {
        // Declared before the writer, so that it is destroyed after it.
        FileDevice device(file);
        QPdfWriter writer(&device);
        writer.setPageLayout(layout);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Hestrel"));
        const bool painted = printPages(writer, source, 0, INT_MAX);
        // Checked before `painted`, as the device knows the system's error while printPages gives
        // only a bool.
        if (device.failure()) return *device.failure();
        if (!painted) return platform::SystemError{platform::Cause::Other, "无法绘制页面"};
        return platform::Done{};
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
