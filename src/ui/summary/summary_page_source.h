#pragma once

#include <array>
#include <vector>

#include "report/summary.h"
#include "ui/print/page_source.h"

namespace hestrel::ui {

// The summary's pages: the building's total and index, the rooms table across as many pages as
// it needs with its column headings on each, the sums at its end, and the two charts on a page
// of their own, drawn by the same painting as on screen.
class SummaryPageSource : public PageSource {
public:
    SummaryPageSource(std::vector<RoomSummary> rooms, BuildingTotals building, PageHeading heading);

    int paginate(const PageFrame& frame) override;
    int pageCount() const override { return static_cast<int>(firstRows_.size()) + 1; }
    PageHeading heading() const override { return heading_; }
    bool turned(int index) const override;
    void paintBody(QPainter& painter, const PageFrame& frame, int index) override;

    // Lines above the table on the first page: its title, the building's figures, a gap.
    static constexpr size_t kTitleLines = 3;
    // The column headings take two lines.
    static constexpr size_t kHeadingLines = 2;

private:
    void paintTablePage(QPainter& painter, const PageFrame& frame, int index);
    void paintRow(QPainter& painter, const PageFrame& frame, int line, const QStringList& cells);
    // The print columns the table takes across, the spaces between its columns included.
    int tableColumns() const;

    std::vector<RoomSummary> rooms_;
    BuildingTotals building_;
    ChartData chart_;
    PageHeading heading_;
    std::array<int, kSummaryColumnCount> widths_{};  // print columns of each table column
    bool turnTable_ = false;
    std::vector<size_t> firstRows_;  // the first row of the table on each table page
    size_t rowsPerPage_ = 0;
};

// The summary of a report file, for printing without the windows (the command line).
SummaryPageSource summaryPages(const std::string& report, const QString& path);

}  // namespace hestrel::ui
