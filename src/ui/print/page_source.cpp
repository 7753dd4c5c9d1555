#include "page_source.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

#include "report/platform.h"
#include "ui/fonts.h"

namespace hestrel::ui {
namespace {

// Lines 1.1 times the type's size apart: dense enough for four rooms on an A4 page, with air
// between the Chinese characters of neighbouring lines.
constexpr qreal kPitch = 1.1;
// Where the baseline lies in a line of the print font: its ideographs stand on it and reach
// 0.88 of the type's size above it.
constexpr qreal kAscent = 0.88;

// Qt's PDF writer (through which Qt prints on Linux too) takes buffers of megabytes to compress
// every page. glibc gave them back to the system after each page and had them faulted in again
// for the next, which took two thirds of a PDF's time; now up to 64 MB of freed memory stay
// with the program, and the buffers come from its heap.
void keepPageBuffers() {
    static const bool kept = [] {
        platform::keepLargeAllocations();
        return true;
    }();
    Q_UNUSED(kept);
}

QFont headingFont(const PageFrame& frame) {
    QFont font(printFontFamily());
    font.setPixelSize(std::max(1, qRound(frame.em)));
    return font;
}

}  // namespace

PageFrame::PageFrame(const QPageLayout& layout)
    : PageFrame(layout, layout.paintRect(QPageLayout::Point).width() / kColumns) {}

PageFrame PageFrame::turned() const {
    QPageLayout other = layout;
    other.setOrientation(layout.orientation() == QPageLayout::Portrait ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    return PageFrame(other, column);
}

PageFrame::PageFrame(const QPageLayout& pageLayout, qreal columnWidth) : layout(pageLayout) {
    const QRectF inside = layout.paintRect(QPageLayout::Point);
    printable = QRectF(QPointF(0, 0), inside.size());
    paper = layout.fullRect(QPageLayout::Point).translated(-inside.topLeft());
    column = columnWidth;
    columns = static_cast<int>(std::floor(printable.width() / column + 1e-9));
    em = 2 * column;
    pitch = kPitch * em;
    header = QRectF(0, 0, printable.width(), pitch);
    footer = QRectF(0, printable.height() - pitch, printable.width(), pitch);
    const qreal top = header.bottom() + pitch / 2;
    const qreal room = footer.top() - pitch / 2 - top;
    bodyLines = std::max(1, static_cast<int>(std::floor(room / pitch + 1e-9)));
    body = QRectF(0, top, printable.width(), bodyLines * pitch);
}

qreal PageFrame::baseline(int row) const {
    return body.top() + row * pitch + (pitch - em) / 2 + kAscent * em;
}

QRawFont printColumnFont(const PageFrame& frame) {
    QFont font(printFontFamily());
    font.setHintingPreference(QFont::PreferNoHinting);
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(frame.em);
    return raw;
}

namespace {

// The header (the title at the left, the document at the right, a rule below) and the footer
// with the page's number.
void paintFrame(QPainter& painter, const PageFrame& frame, const PageHeading& heading,
                const QString& folio) {
    const QFont font = headingFont(frame);
    const QFontMetricsF metrics(font);
    const qreal header = frame.header.top() + (frame.pitch - frame.em) / 2 + kAscent * frame.em;
    const qreal footer = header + frame.footer.top() - frame.header.top();
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 0.5));
    const qreal documentWidth = metrics.horizontalAdvance(heading.document);
    const qreal titleRoom = std::max<qreal>(frame.header.width() - documentWidth - 2 * frame.em, 0);
    painter.drawText(QPointF(frame.header.left(), header),
                     metrics.elidedText(heading.title, Qt::ElideRight, titleRoom));
    painter.drawText(QPointF(frame.header.right() - documentWidth, header), heading.document);
    const qreal rule = frame.header.bottom() + frame.pitch / 4;
    painter.drawLine(QPointF(frame.header.left(), rule), QPointF(frame.header.right(), rule));
    painter.drawText(
        QPointF(frame.footer.center().x() - metrics.horizontalAdvance(folio) / 2, footer), folio);
}

}  // namespace

void paintPage(QPainter& painter, PageSource& source, const PageFrame& frame, int index) {
    painter.save();
    paintFrame(painter, frame, source.heading(),
               QStringLiteral("第 %1 页 共 %2 页").arg(index + 1).arg(source.pageCount()));
    painter.restore();
    painter.save();
    source.paintBody(painter, frame, index);
    painter.restore();
}

bool printPages(QPagedPaintDevice& device, PageSource& source, int first, int last) {
    keepPageBuffers();
    const PageFrame frame(device.pageLayout());
    const PageFrame turned = frame.turned();
    const int count = source.paginate(frame);
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    auto frameOf = [&](int index) -> const PageFrame& {
        return source.turned(index) ? turned : frame;
    };
    // Each page on its own paper; the device is left as it was given.
    const auto restore = qScopeGuard([&] { device.setPageLayout(frame.layout); });
    if (first <= last) device.setPageLayout(frameOf(first).layout);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Everything is laid out in points.
    painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
    for (int index = first; index <= last; ++index) {
        if (index > first) {
            device.setPageLayout(frameOf(index).layout);
            if (!device.newPage()) return false;
        }
        paintPage(painter, source, frameOf(index), index);
    }
    return painter.end();
}

QPageLayout defaultPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                       QPageLayout::Millimeter);
}

}  // namespace hestrel::ui
