#include "report_page_source.h"

#include <QFileInfo>
#include <algorithm>

#include "ui/text_bridge.h"

namespace hestrel::ui {

namespace {

// The page header shows one line of the description, never more than a page is wide: the
// description's first line cut once here, at a whole character, so that a long one costs
// nothing per page.
constexpr size_t kLongestTitle = 160;

std::string titleBytes(const std::string& report) {
    const size_t lineEnd = std::min(report.find_first_of("\r\n"), report.size());
    size_t end = 0;
    while (end < lineEnd && end < kLongestTitle) {
        const auto byte = static_cast<unsigned char>(report[end]);
        end += byte >= 0x81 && byte <= 0xFE && end + 1 < lineEnd ? 2 : 1;
    }
    return report.substr(0, std::min(end, lineEnd));
}

}  // namespace

PageHeading reportHeading(const std::string& report, const QString& path) {
    PageHeading heading;
    heading.title = fromGbk(titleBytes(report));
    heading.document = path.isEmpty() ? QStringLiteral("未保存") : QFileInfo(path).fileName();
    return heading;
}

ReportPageSource::ReportPageSource(const std::string& report, const QString& path)
    : report_(report), heading_(reportHeading(report, path)) {}

int ReportPageSource::paginate(const PageFrame& frame) {
    shape_.columns = PageFrame::kColumns;
    shape_.lines = static_cast<size_t>(frame.bodyLines);
    pages_.emplace(report_, shape_);
    text_.emplace(printColumnFont(frame), frame.column);
    return pageCount();
}

int ReportPageSource::pageCount() const {
    return pages_ ? static_cast<int>(pages_->pageCount()) : 0;
}

void ReportPageSource::paintBody(QPainter& painter, const PageFrame& frame, int index) {
    int row = 0;
    for (const PrintLine& line : pages_->page(static_cast<size_t>(index))) {
        const qreal indent =
            line.continuation ? static_cast<qreal>(shape_.indent) * frame.column : 0;
        text_->draw(painter, QPointF(frame.body.left() + indent, frame.baseline(row++)), line.text);
    }
}

}  // namespace hestrel::ui
