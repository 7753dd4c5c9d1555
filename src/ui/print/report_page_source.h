#pragma once

#include <optional>
#include <string>

#include "report/report_pages.h"
#include "ui/column_text.h"
#include "ui/print/page_source.h"

namespace hestrel::ui {

// The header of a report's printed pages: its first line (the project's description) and its
// file's name, or 未保存 for a report without a file.
PageHeading reportHeading(const std::string& report, const QString& path);

// The report's pages: its lines exactly as they are, by columns, laid out by ReportPages. The
// header shows the report's first line (the project's description) and its file's name.
class ReportPageSource : public PageSource {
public:
    // `report` (GBK) must outlive the source; `path` is the report's file, empty when it has none.
    ReportPageSource(const std::string& report, const QString& path);
    ReportPageSource(std::string&& report, const QString& path) = delete;

    int paginate(const PageFrame& frame) override;
    int pageCount() const override;
    PageHeading heading() const override { return heading_; }
    void paintBody(QPainter& painter, const PageFrame& frame, int index) override;

private:
    const std::string& report_;
    PageHeading heading_;
    PageShape shape_;
    std::optional<ReportPages> pages_;
    std::optional<ColumnText> text_;
};

}  // namespace hestrel::ui
