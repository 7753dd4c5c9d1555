/*
 * Prints the project summary: a table of rooms, with a row of sums at its end, over as many pages
 * as it needs, then a last page of charts. summaryPages turns the report text into rooms and
 * totals, paginate splits the rows into pages and paintBody draws one page at a time. paginate
 * must run first, since a table page looks up its rows in firstRows_.
 */
#include "summary_page_source.h"

#include <QFontMetricsF>
#include <QPainter>

#include "print_font.h"
#include "report_page_source.h"
#include "report_rooms.h"
#include "summary_charts.h"
#include "summary_model.h"
#include "text_bridge.h"

namespace hestrel::ui {
namespace {

// The table's columns in print columns (a Latin letter each, a Chinese character two): 80 in
// all, as the report's lines. The headings stand on two lines to fit.
struct TableColumn {
    int width;
    const char* heading[2];
    bool number;
};
// The order is shared with cellsOf and sumsOf: paintRow matches cells to columns by position, so a
// column added or moved here must change in both, and a longer list of cells would read past this
// table's end.
const TableColumn kColumns[] = {
    {5, {"房间", "编号"}, false},   {9, {"房间", "类型"}, false},  {5, {"室内", "温度"}, false},
    {8, {"面积", "(m²)"}, true},    {8, {"一层/", "底层"}, true},  {8, {"中间层", ""}, true},
    {8, {"二层/", "顶层"}, true},   {8, {"房间", "总负荷"}, true}, {5, {"计入", "层数"}, true},
    {9, {"全楼负荷", "(W)"}, true}, {7, {"热指标", ""}, true},
};

// The size is rounded to whole pixels and kept at 1 or more, as Qt refuses a pixel size of 0: an
// em of 12 at scale 0.9 gives 10.8, so 11.
QFont printFont(const PageFrame& frame, qreal scale = 1) {
    QFont font(printFontFamily());
    font.setPixelSize(std::max(1, qRound(frame.em * scale)));
    return font;
}

QStringList cellsOf(const RoomSummary& room) {
    return {fromGbk(room.roomNumber),
            fromGbk(room.roomType),
            fromGbk(room.indoorTemperature),
            shownNumber(room.area, 2),
            shownNumber(room.firstOrBottom, 0),
            shownNumber(room.middle, 0),
            shownNumber(room.secondOrTop, 0),
            shownNumber(room.whole, 0),
            QString::number(room.storeys),
            room.buildingLoad ? shownNumber(room.buildingLoad, 0) : QStringLiteral("未计算"),
            shownNumber(room.heatIndex, 0)};
}

// The empty texts hold the places of the columns without a sum, so that the figures after them
// stay under their headings.
QStringList sumsOf(const BuildingTotals& building) {
    return {QStringLiteral("合计"),
            QString(),
            QString(),
            shownNumber(building.area, 2),
            shownNumber(building.firstOrBottom, 0),
            shownNumber(building.middle, 0),
            shownNumber(building.secondOrTop, 0),
            shownNumber(building.whole, 0),
            QString(),
            shownNumber(building.buildingLoad, 0),
            shownNumber(building.heatIndex, 0)};
}

}  // namespace

// The parameter has been moved from by the time chart_ is set, so chart_ is worked out from
// rooms_, which must be declared before it in the class.
SummaryPageSource::SummaryPageSource(std::vector<RoomSummary> rooms, BuildingTotals building,
                                     PageHeading heading)
    : rooms_(std::move(rooms)),
      building_(building),
      chart_(chartData(rooms_)),
      heading_(std::move(heading)) {}

// firstRows_ gets the row each table page starts with. If 20 rows fit on the first page and 23 on
// the others, 50 rooms and the sums make 51 rows, and firstRows_ becomes 0, 20, 43.
int SummaryPageSource::paginate(const PageFrame& frame) {
    // Rows are the rooms and the sums.
    const size_t rows = rooms_.size() + 1;
    const auto lines = static_cast<size_t>(frame.bodyLines);
    // Compared before subtracting because the numbers are unsigned: a body shorter than its title
    // and headings would otherwise wrap round to a huge count.
    const size_t onFirst =
        lines > kTitleLines + kHeadingLines + 1 ? lines - kTitleLines - kHeadingLines : 1;
    // At least 1, or the loop below would never advance.
    rowsPerPage_ = lines > kHeadingLines + 1 ? lines - kHeadingLines : 1;
    firstRows_ = {0};
    for (size_t next = onFirst; next < rows; next += rowsPerPage_) firstRows_.push_back(next);
    return pageCount();
}

void SummaryPageSource::paintBody(QPainter& painter, const PageFrame& frame, int index) {
    if (index + 1 == pageCount()) {
        painter.setFont(printFont(frame, 0.9));
        paintCharts(painter, frame.body, chart_);
        return;
    }
    paintTablePage(painter, frame, index);
}

// Measures with the font already set on the painter. With a print column of 6 units, a cell 5
// columns wide is 27 units and the next starts at 30, which leaves a gap; longer text is cut with
// an ellipsis.
void SummaryPageSource::paintRow(QPainter& painter, const PageFrame& frame, int line,
                                 const QStringList& cells) {
    const QFontMetricsF metrics(painter.font());
    qreal left = frame.body.left();
    const qreal top = frame.body.top() + line * frame.pitch;
    for (int column = 0; column < cells.size(); ++column) {
        const TableColumn& shape = kColumns[column];
        const qreal width = shape.width * frame.column;
        const QRectF cell(left, top, width - frame.column / 2, frame.pitch);
        painter.drawText(cell, (shape.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         metrics.elidedText(cells[column], Qt::ElideRight, cell.width()));
        left += width;
    }
}

// line counts the body lines used so far. Title, headings and rows must take what paginate allowed
// for, or the last rows run off the page.
void SummaryPageSource::paintTablePage(QPainter& painter, const PageFrame& frame, int index) {
    painter.setFont(printFont(frame));
    painter.setPen(QPen(Qt::black, 0.5));
    int line = 0;
    if (index == 0) {
        QFont title = printFont(frame, 1.2);
        title.setBold(true);
        painter.setFont(title);
        painter.drawText(
            QRectF(frame.body.left(), frame.body.top(), frame.body.width(), frame.pitch),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("工程汇总"));
        painter.setFont(printFont(frame));
        const QString figures = QStringLiteral("全楼热负荷:%1 W    热指标:%2 W/m²    房间数:%3")
                                    .arg(shownNumber(building_.buildingLoad, 0),
                                         building_.heatIndex ? shownNumber(building_.heatIndex, 0)
                                                             : QStringLiteral("-"))
                                    .arg(rooms_.size());
        painter.drawText(QRectF(frame.body.left(), frame.body.top() + frame.pitch,
                                frame.body.width(), frame.pitch),
                         Qt::AlignLeft | Qt::AlignVCenter, figures);
        line = kTitleLines;
    }
    for (int part = 0; part < kHeadingLines; ++part) {
        QStringList headings;
        for (const TableColumn& column : kColumns)
            headings << QString::fromUtf8(column.heading[part]);
        paintRow(painter, frame, line++, headings);
    }
    const qreal rule = frame.body.top() + line * frame.pitch;
    painter.drawLine(QPointF(frame.body.left(), rule), QPointF(frame.body.right(), rule));

    const size_t first = firstRows_[static_cast<size_t>(index)];
    const size_t end = static_cast<size_t>(index) + 1 < firstRows_.size()
                           ? firstRows_[static_cast<size_t>(index) + 1]
                           : rooms_.size() + 1;
    for (size_t row = first; row < end; ++row) {
        // Row numbers run one past the rooms: the last one is the sums, which can stand alone on a
        // page under the headings.
        if (row == rooms_.size()) {
            const qreal above = frame.body.top() + line * frame.pitch;
            painter.drawLine(QPointF(frame.body.left(), above), QPointF(frame.body.right(), above));
            paintRow(painter, frame, line++, sumsOf(building_));
        } else {
            paintRow(painter, frame, line++, cellsOf(rooms_[row]));
        }
    }
}

SummaryPageSource summaryPages(const std::string& report, const QString& path) {
    const std::vector<RoomSummary> rooms = summarizeReport(readReport(report));
    return SummaryPageSource(rooms, sumBuilding(rooms), reportHeading(report, path));
}

}  // namespace hestrel::ui
