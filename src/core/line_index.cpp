/*
 * Keeps the byte offset of every line's start in step with a changing document, and beside it a
 * list of the lines that wrap over several screen rows. LineIndex::follow takes the changes since
 * its last mark and either rereads the text or patches the offsets. What it returns goes to
 * WrappedRows::follow, which must run afterwards because it measures lines through the updated
 * index. Lines of one row are not listed, and running sums over the rest let a binary search turn
 * lines into rows and back.
 */
#include "line_index.h"

#include <algorithm>
#include <cstring>

#include "core/gbk.h"

namespace hestrel {

LinesFollowed LineIndex::follow() {
    const TextChanges changes = document_.changesSince(seen_);
    // Moved on only after the changes are taken; the other way round, they would be compared with
    // the present state and lost.
    seen_ = document_.mark();
    LinesFollowed followed;
    if (changes.replaced) {
        followed.kind = LinesFollowed::Replaced;
        readAnew(changes.lineEnds);
    } else if (!changes.none()) {
        followed.kind = LinesFollowed::Edited;
        followed.edit = changes.combined(text());
        apply(followed.edit);
    }
    return followed;
}

// `lineEnds` only sizes the reservation; the starts come from the bytes. "ab\ncd\n" gives 0, 3 and
// 6, so a final LF opens one more, empty line.
void LineIndex::readAnew(int lineEnds) {
    const std::string& bytes = text();
    std::vector<size_t> starts;
    // With room for the lines of rooms appended later.
    const auto lines = static_cast<size_t>(lineEnds) + 1;
    starts.reserve(lines + lines / 4);
    starts.push_back(0);
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* at = begin;
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at))));) {
        ++at;
        starts.push_back(static_cast<size_t>(at - begin));
    }
    starts_ = std::move(starts);
}

// Example: in "a\nb\nc\nd" (starts 0, 2, 4, 6), "b\n" becomes "xx\n\n". Start 4 goes, 6 moves by 2
// to 8, and 5 and 6 come in, leaving 0, 2, 5, 6, 8.
void LineIndex::apply(const TextEdit& edit) {
    // The line starts that follow the line ends taken out go; those of the line ends put in
    // come in their place; the starts after the edit move by the bytes it added or took.
    const auto first = static_cast<std::ptrdiff_t>(edit.firstLine);
    // `firstLine` counts from 1, so as an index it points at the start after the edited line,
    // whose own start stays put.
    starts_.erase(starts_.begin() + first, starts_.begin() + first + edit.removedLines);
    const std::ptrdiff_t moved =
        static_cast<std::ptrdiff_t>(edit.inserted) - static_cast<std::ptrdiff_t>(edit.removed);
    for (auto later = starts_.begin() + first; later != starts_.end(); ++later) {
        *later = static_cast<size_t>(static_cast<std::ptrdiff_t>(*later) + moved);
    }
    std::vector<size_t> added;
    added.reserve(static_cast<size_t>(edit.insertedLines));
    // The document already holds the edit, so the new bytes are read from it at their final
    // offsets.
    const std::string_view inserted = std::string_view(text()).substr(edit.begin, edit.inserted);
    for (size_t at = inserted.find('\n'); at != std::string_view::npos;
         at = inserted.find('\n', at + 1)) {
        added.push_back(edit.begin + at + 1);
    }
    // Put in after the shift above, as these offsets are already final and must not move again.
    starts_.insert(starts_.begin() + first, added.begin(), added.end());
}

size_t LineIndex::nextLineStart(int line) const {
    return line + 1 < lineCount() ? lineStart(line + 1) : text().size();
}

size_t LineIndex::lineEnd(int line) const {
    // The last line has no LF, so a CR at its end stays part of it.
    if (line + 1 == lineCount()) return text().size();
    const size_t start = lineStart(line);
    size_t end = lineStart(line + 1) - 1;  // its LF
    if (end > start && text()[end - 1] == '\r') --end;
    return end;
}

std::string_view LineIndex::line(int line) const {
    const size_t start = lineStart(line);
    return std::string_view(text()).substr(start, lineEnd(line) - start);
}

int LineIndex::lineAt(size_t offset) const {
    return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                            starts_.begin()) -
           1;
}

// Ten letters in 4 columns give 0, 4, 8; eight give 0, 4, since a remainder that just fits opens
// no new row. An empty line still has one row.
std::vector<size_t> rowStarts(std::string_view line, size_t columns) {
    std::vector<size_t> starts{0};
    for (size_t at = 0; line.size() - at > columns;) {
        at += gbk::fittingLength(line.substr(at), columns);
        starts.push_back(at);
    }
    return starts;
}

void WrappedRows::layOut(const LineIndex& lines, size_t columns) {
    // Two columns at least, so that a double-byte character fits in a row.
    columns_ = std::max<size_t>(columns, 2);
    lineCount_ = lines.lineCount();
    wrapped_.clear();
    addWrapped(lines, 0, lineCount_, wrapped_);
    sumFrom(0);
}

void WrappedRows::addWrapped(const LineIndex& lines, int from, int to,
                             std::vector<Wrapped>& into) const {
    for (int line = from; line < to; ++line) {
        // A line no longer than the width with its line end needs no closer look.
        if (lines.nextLineStart(line) - lines.lineStart(line) <= columns_) continue;
        const int rows = static_cast<int>(rowStarts(lines.line(line), columns_).size());
        // The 0 is a placeholder until sumFrom fills in the rows before.
        if (rows > 1) into.push_back({line, 0, rows - 1});
    }
}

void WrappedRows::follow(const LineIndex& lines, const LinesFollowed& change) {
    if (change.kind == LinesFollowed::Nothing) return;
    if (change.kind == LinesFollowed::Replaced) {
        layOut(lines, columns_);
        return;
    }
    // The lines from the edit's first to the one after its last line end, before and after.
    const TextEdit& edit = change.edit;
    const int first = edit.firstLine - 1;
    const int oldLast = first + edit.removedLines;
    const int newLast = first + edit.insertedLines;
    const auto byLine = [](const Wrapped& entry, int line) { return entry.line < line; };
    const auto from = std::lower_bound(wrapped_.begin(), wrapped_.end(), first, byLine);
    const auto to = std::lower_bound(from, wrapped_.end(), oldLast + 1, byLine);
    for (auto later = to; later != wrapped_.end(); ++later) later->line += newLast - oldLast;
    std::vector<Wrapped> added;
    addWrapped(lines, first, newLast + 1, added);
    // Kept as an index because the next statement invalidates the iterators.
    const size_t entry = static_cast<size_t>(from - wrapped_.begin());
    wrapped_.insert(wrapped_.erase(from, to), added.begin(), added.end());
    lineCount_ = lines.lineCount();
    // Entries before the edit keep their sums, so adding up starts at the first one replaced.
    sumFrom(entry);
}

// Extras of 2, 1 and 3 give 0, 2 and 3 rows before, and 6 in total. Entries before `entry` must
// already be right.
void WrappedRows::sumFrom(size_t entry) {
    int before = entry == 0 ? 0 : wrapped_[entry - 1].extraBefore + wrapped_[entry - 1].extra;
    for (size_t i = entry; i < wrapped_.size(); ++i) {
        wrapped_[i].extraBefore = before;
        before += wrapped_[i].extra;
    }
}

int WrappedRows::extraTotal() const {
    return wrapped_.empty() ? 0 : wrapped_.back().extraBefore + wrapped_.back().extra;
}

int WrappedRows::firstRow(int line) const {
    const auto after =
        std::lower_bound(wrapped_.begin(), wrapped_.end(), line,
                         [](const Wrapped& entry, int wanted) { return entry.line < wanted; });
    if (after == wrapped_.begin()) return line;
    const Wrapped& last = *(after - 1);
    return line + last.extraBefore + last.extra;
}

int WrappedRows::rowsOf(int line) const {
    const auto found =
        std::lower_bound(wrapped_.begin(), wrapped_.end(), line,
                         [](const Wrapped& entry, int wanted) { return entry.line < wanted; });
    return found != wrapped_.end() && found->line == line ? 1 + found->extra : 1;
}

WrappedRows::Place WrappedRows::placeOf(int row) const {
    // A row outside the text is taken as the nearest existing one.
    row = std::clamp(row, 0, rowCount() - 1);
    // The last wrapped line that begins at or before the row.
    const auto after = std::upper_bound(
        wrapped_.begin(), wrapped_.end(), row,
        [](int wanted, const Wrapped& entry) { return wanted < entry.line + entry.extraBefore; });
    if (after == wrapped_.begin()) return {row, 0};
    const Wrapped& last = *(after - 1);
    const int begins = last.line + last.extraBefore;
    if (row <= begins + last.extra) return {last.line, row - begins};
    return {row - last.extraBefore - last.extra, 0};
}

}  // namespace hestrel
