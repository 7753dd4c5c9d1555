#include "report_page_source.h"

#include <QFileInfo>

#include "text_bridge.h"

namespace hestrel::ui {

PageHeading reportHeading(const std::string& report, const QString& path) {
    PageHeading heading;
    heading.title = fromGbk(report.substr(0, report.find('\n'))).remove(u'\r');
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
