#pragma once

#include <QPageLayout>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <string_view>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace hestrel::ui {

// Where the parts of a printed page lie and the type that fills them. Every length is in points,
// measured from the top left corner of the printable area (inside the margins), whatever the
// resolution of the printer, the PDF or the screen, so that the preview shows the very pages
// that are printed. Across the width go 80 columns of the print font: a Latin letter takes one,
// a Chinese character two.
struct PageFrame {
    static constexpr int kColumns = 80;

    explicit PageFrame(const QPageLayout& layout);
    // The same paper turned a quarter, with type of the same size: more columns across a
    // landscape page, fewer across a portrait one.
    PageFrame turned() const;

    QPageLayout layout;
    int columns;       // whole columns across
    QRectF paper;      // the whole sheet
    QRectF printable;  // inside the margins; its corner is (0, 0)
    qreal column;      // the width of one column
    qreal em;          // the size of the type: two columns
    qreal pitch;       // from one line to the next
    QRectF header;     // the header line; a rule below it
    QRectF body;
    QRectF footer;
    int bodyLines;  // whole lines that fit in the body

    // The baseline of the body's line `row` (from 0).
    qreal baseline(int row) const;

private:
    PageFrame(const QPageLayout& layout, qreal columnWidth);
};

// The print font for drawing a frame's text by columns (ColumnText): without hinting, so that a
// page is the same at every resolution.
QRawFont printColumnFont(const PageFrame& frame);

// What the header of every page shows.
struct PageHeading {
    QString title;     // at the left: the project's description line
    QString document;  // at the right: the file name, or 未保存
};

// A document printed page by page: the report now, other documents (a summary's table and
// charts) the same way. Printing, the preview and the PDF take any page source; the header and
// the footer (第 x 页 共 y 页) are drawn around the body for every source alike.
class PageSource {
public:
    virtual ~PageSource() = default;

    // Lays the pages out for this frame and returns how many there are. Called again whenever
    // the paper changes, before any page is painted.
    virtual int paginate(const PageFrame& frame) = 0;
    virtual int pageCount() const = 0;
    virtual PageHeading heading() const = 0;
    // Whether page `index` is printed on the paper turned (PageFrame::turned): a table too wide
    // for the paper as it is set.
    virtual bool turned(int index) const {
        Q_UNUSED(index);
        return false;
    }
    // Paints the body of page `index` (from 0) inside frame.body; the painter's unit is the
    // point and its origin the printable area's corner.
    virtual void paintBody(QPainter& painter, const PageFrame& frame, int index) = 0;
};

// Paints page `index` whole, header and footer included, in the coordinates of paintBody.
void paintPage(QPainter& painter, PageSource& source, const PageFrame& frame, int index);

// Prints pages `first` to `last` (from 0) on a printer or PDF writer, laid out for its paper.
// Returns false when the device could not be written.
bool printPages(QPagedPaintDevice& device, PageSource& source, int first, int last);

// The paper of a new print job: A4 portrait with margins of 20 mm.
QPageLayout defaultPageLayout();

}  // namespace hestrel::ui
