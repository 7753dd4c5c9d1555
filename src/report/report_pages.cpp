#include "report_pages.h"

#include <algorithm>
#include <optional>

#include "core/gbk.h"
#include "core/report_format.h"

namespace hestrel {
namespace {

// One line of the report: where it begins, where its text ends (before CR LF) and where the
// next line begins.
struct Line {
    size_t begin;
    size_t end;
    size_t next;
};

Line lineAt(std::string_view text, size_t begin) {
    report_format::Lines lines(text, begin);
    if (!lines.next()) return {text.size(), text.size(), text.size()};
    return {lines.begin(), lines.end(), lines.nextBegin()};
}

struct Piece {
    size_t begin;
    size_t length;
    bool continuation;
};

// The printed lines of a report one after another, from any place where one begins.
class Pieces {
public:
    Pieces(std::string_view text, const PageShape& shape, size_t from)
        : text_(text), shape_(shape), position_(from) {
        // A page may begin in the middle of a wrapped line, with one of its continuations.
        if (from > 0 && from < text.size() && text[from - 1] != '\n') {
            line_ = lineAt(text, from);
            continuation_ = true;
        }
    }

    std::optional<Piece> next() {
        if (position_ >= text_.size()) return std::nullopt;
        if (!line_) {
            line_ = lineAt(text_, position_);
            continuation_ = false;
        }
        const size_t width = continuation_
                                 ? shape_.columns - std::min(shape_.indent, shape_.columns - 1)
                                 : shape_.columns;
        const Piece piece{
            position_, gbk::fittingLength(text_.substr(position_, line_->end - position_), width),
            continuation_};
        position_ += piece.length;
        continuation_ = true;
        if (position_ >= line_->end) {
            position_ = line_->next;
            line_.reset();
        }
        return piece;
    }

private:
    std::string_view text_;
    const PageShape& shape_;
    size_t position_;
    std::optional<Line> line_;
    bool continuation_ = false;
};

// Where the segment that begins at `begin` ends: at the next room's first line, or at the end.
size_t segmentEnd(std::string_view text, size_t begin) {
    report_format::Lines lines(text, begin);
    lines.next();
    while (lines.next()) {
        if (report_format::isStarLine(lines.line())) return lines.begin();
    }
    return text.size();
}

}  // namespace

ReportPages::ReportPages(std::string_view report, PageShape shape)
    : report_(report), shape_(shape) {
    shape_.lines = std::max<size_t>(shape_.lines, 1);
    shape_.columns = std::max<size_t>(shape_.columns, 2);
    starts_.push_back(0);
    for (size_t begin = 0; begin < report.size();) {
        const size_t end = segmentEnd(report, begin);
        placeSegment(begin, end);
        begin = end;
    }
}

void ReportPages::startPage(size_t offset) {
    starts_.push_back(offset);
    used_ = 0;
}

void ReportPages::placeSegment(size_t begin, size_t end) {
    // Its height leaves out the empty lines at its end, which may fall off the page.
    size_t height = 0;
    size_t count = 0;
    Pieces measure(report_, shape_, begin);
    for (auto piece = measure.next(); piece && piece->begin < end; piece = measure.next()) {
        ++count;
        if (piece->length > 0) height = count;
    }
    if (used_ > 0 && height > shape_.lines - used_) startPage(begin);

    Pieces place(report_, shape_, begin);
    for (auto piece = place.next(); piece && piece->begin < end; piece = place.next()) {
        if (used_ == shape_.lines) {
            if (piece->length == 0) continue;
            startPage(piece->begin);
        }
        ++used_;
    }
}

std::vector<PrintLine> ReportPages::page(size_t index) const {
    std::vector<PrintLine> lines;
    if (index >= starts_.size()) return lines;
    const size_t end = index + 1 < starts_.size() ? starts_[index + 1] : report_.size();
    Pieces pieces(report_, shape_, starts_[index]);
    while (lines.size() < shape_.lines) {
        const auto piece = pieces.next();
        if (!piece || piece->begin >= end) break;
        lines.push_back({report_.substr(piece->begin, piece->length), piece->continuation});
    }
    return lines;
}

}  // namespace hestrel
