/*
 * Lays the rooms' summary out on paper, counted in character columns and lines rather than in
 * pixels. The constructor measures every table column once; paginate then turns the table if it is
 * too wide and notes the first row of each page, and must run before a page is painted. paintBody
 * sends the last page to the charts and the others to paintTablePage, which puts down its lines
 * one by one through paintRow. summaryPages makes the whole from a report's text.
 */
#include "summary_page_source.h"

#include <QFontMetricsF>
#include <QPainter>
#include <numeric>

#include "report/report_rooms.h"
#include "ui/fonts.h"
#include "ui/print/report_page_source.h"
#include "ui/summary/summary_charts.h"
#include "ui/summary/summary_model.h"
#include "ui/text_bridge.h"

namespace hestrel::ui {
namespace {

// At least one pixel, since QFont takes no pixel size of zero or less.
QFont printFont(const PageFrame& frame, qreal scale = 1) {
    QFont font(printFontFamily());
    font.setPixelSize(std::max(1, qRound(frame.em * scale)));
    return font;
}

// The print columns a text takes: one a Latin letter, two a Chinese character.
int printColumns(const QString& text) {
    int columns = 0;
    // A character stored as a surrogate pair counts 2 at its first half and 0 at its second. W/m²
    // takes 5: three Latin signs, and 2 for the ², which is above 0x80.
    for (QChar c : text) columns += c.unicode() < 0x80 ? 1 : c.isLowSurrogate() ? 0 : 2;
    return columns;
}

// One text per SummaryColumn in its order, as in sumsOf and headingsOf, so that a place in the
// list is also the place in widths_ and summaryColumns().
QStringList cellsOf(const RoomSummary& room) {
    QStringList cells;
    for (size_t column = 0; column < kSummaryColumnCount; ++column) {
        cells << QString::fromStdString(roomCell(room, SummaryColumn(column), CellStyle::Shown));
    }
    return cells;
}

QStringList sumsOf(const BuildingTotals& building) {
    QStringList cells;
    for (size_t column = 0; column < kSummaryColumnCount; ++column) {
        cells << QString::fromStdString(
            totalCell(building, SummaryColumn(column), CellStyle::Shown));
    }
    return cells;
}

QStringList headingsOf(size_t part) {
    QStringList headings;
    for (const SummaryColumnSpec& column : summaryColumns()) {
        headings << QString::fromUtf8(column.printHeading[part]);
    }
    return headings;
}

}  // namespace

// chart_ is made from the member rooms_, as the parameter has been moved from by then; this needs
// rooms_ declared before chart_.
SummaryPageSource::SummaryPageSource(std::vector<RoomSummary> rooms, BuildingTotals building,
                                     PageHeading heading)
    : rooms_(std::move(rooms)),
      building_(building),
      chart_(chartData(rooms_)),
      heading_(std::move(heading)) {
    // Every column as wide as its widest entry, the sums and the headings included, so that no
    // figure is ever cut.
    auto widen = [this](const QStringList& cells) {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            int& width = widths_[static_cast<size_t>(c)];
            width = std::max(width, printColumns(cells[c]));
        }
    };
    widen(headingsOf(0));
    widen(headingsOf(1));
    widen(sumsOf(building_));
    for (const RoomSummary& room : rooms_) widen(cellsOf(room));
}

// Widths of 6, 8 and 5 would take 19 + 3 - 1 = 21.
int SummaryPageSource::tableColumns() const {
    // A column of space between neighbours.
    return std::accumulate(widths_.begin(), widths_.end(), 0) + static_cast<int>(widths_.size()) -
           1;
}

int SummaryPageSource::paginate(const PageFrame& frame) {
    // A table wider than the paper goes across the paper turned.
    turnTable_ = tableColumns() > frame.columns;
    const PageFrame table = turnTable_ ? frame.turned() : frame;
    // Rows are the rooms and the sums.
    const size_t rows = rooms_.size() + 1;
    const auto lines = static_cast<size_t>(table.bodyLines);
    // With 40 lines and 100 rooms there are 101 rows: 35 on the first page and up to 38 on the
    // next ones, so the pages begin at rows 0, 35 and 73. At least one row is put on a page,
    // however short the paper, or the loop would not move on.
    const size_t onFirst =
        lines > kTitleLines + kHeadingLines + 1 ? lines - kTitleLines - kHeadingLines : 1;
    rowsPerPage_ = lines > kHeadingLines + 1 ? lines - kHeadingLines : 1;
    // Begun anew, so that paginate can be called again for another paper. Without rooms the one
    // table page still holds the sums.
    firstRows_ = {0};
    for (size_t next = onFirst; next < rows; next += rowsPerPage_) firstRows_.push_back(next);
    return pageCount();
}

bool SummaryPageSource::turned(int index) const {
    return turnTable_ && index + 1 < pageCount();
}

void SummaryPageSource::paintBody(QPainter& painter, const PageFrame& frame, int index) {
    if (index + 1 == pageCount()) {
        painter.setFont(printFont(frame, 0.9));
        paintCharts(painter, frame.body, chart_);
        return;
    }
    paintTablePage(painter, frame, index);
}

void SummaryPageSource::paintRow(QPainter& painter, const PageFrame& frame, int line,
                                 const QStringList& cells) {
    const QFontMetricsF metrics(painter.font());
    // Texts (room types typed long) give way when even the turned paper is too narrow; the
    // figures never do.
    int excess = std::max(0, tableColumns() - frame.columns);
    qreal left = frame.body.left();
    const qreal top = frame.body.top() + line * frame.pitch;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        const SummaryColumnSpec& spec = summaryColumns()[static_cast<size_t>(column)];
        int columns = widths_[static_cast<size_t>(column)];
        // Text columns shrink from the left, none being cut below 4, until the excess is used up:
        // 6 too many and a text column of 12 leaves it 6 wide. Each row works out the same widths,
        // so the columns stay in line.
        if (!spec.number && excess > 0) {
            const int given = std::min(excess, std::max(0, columns - 4));
            columns -= given;
            excess -= given;
        }
        const QRectF cell(left, top, columns * frame.column, frame.pitch);
        // Half a column of slack keeps a text whose drawn width is slightly over its counted
        // columns from being cut.
        const QString text = spec.number ? cells[column]
                                         : metrics.elidedText(cells[column], Qt::ElideRight,
                                                              cell.width() + frame.column / 2);
        painter.drawText(cell, (spec.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         text);
        left += (columns + 1) * frame.column;
    }
}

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
        // An empty note would leave the space before it at the end, which trimmed() takes off.
        const QString figures =
            QStringLiteral("全楼热负荷:%1 W    热指标:%2 W/m²    房间数:%3 %4")
                .arg(QString::fromStdString(buildingFigure(building_, SummaryColumn::BuildingLoad)),
                     QString::fromStdString(buildingFigure(building_, SummaryColumn::HeatIndex)))
                .arg(rooms_.size())
                .arg(QString::fromStdString(uncountedNote(building_)));
        painter.drawText(QRectF(frame.body.left(), frame.body.top() + frame.pitch,
                                frame.body.width(), frame.pitch),
                         Qt::AlignLeft | Qt::AlignVCenter, figures.trimmed());
        line = kTitleLines;
    }
    for (size_t part = 0; part < kHeadingLines; ++part) {
        paintRow(painter, frame, line++, headingsOf(part));
    }
    const qreal rule = frame.body.top() + line * frame.pitch;
    painter.drawLine(QPointF(frame.body.left(), rule), QPointF(frame.body.right(), rule));

    const size_t first = firstRows_[static_cast<size_t>(index)];
    // The last table page ends after row rooms_.size(), which stands for the sums.
    const size_t end = static_cast<size_t>(index) + 1 < firstRows_.size()
                           ? firstRows_[static_cast<size_t>(index) + 1]
                           : rooms_.size() + 1;
    for (size_t row = first; row < end; ++row) {
        if (row == rooms_.size()) {
            const qreal above = frame.body.top() + line * frame.pitch;
            painter.drawLine(QPointF(frame.body.left(), above), QPointF(frame.body.right(), above));
            paintRow(painter, frame, line++, sumsOf(building_));
        } else {
            paintRow(painter, frame, line++, cellsOf(rooms_[row]));
        }
    }
}

// The rooms are copied into the argument, not moved, as sumBuilding reads them in the same call
// and arguments are evaluated in no fixed order.
SummaryPageSource summaryPages(const std::string& report, const QString& path) {
    const std::vector<RoomSummary> rooms = summarizeReport(readReport(report));
    return SummaryPageSource(rooms, sumBuilding(rooms), reportHeading(report, path));
}

}  // namespace hestrel::ui
