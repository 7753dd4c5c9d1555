#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/text_doc.h"

namespace hestrel {

// What a document's lines went through since their index last followed it.
struct LinesFollowed {
    enum Kind { Nothing, Replaced, Edited };
    Kind kind = Nothing;
    TextEdit edit;  // when Edited: the edits since the last look as one

    bool isAppend() const { return kind == Edited && edit.isAppend(); }
};

// Where each line of a document begins, for showing a long report a line at a time without a
// copy of it. Lines end with LF (a CR before it is the line end's too); a text that ends with
// a line end has an empty last line. Built in one pass when the whole text is new, extended
// when rooms are appended and moved when a room is corrected or removed: it follows the
// document only through what the document says changed.
class LineIndex {
public:
    // The document must outlive the index. Until the first follow() the index knows one empty
    // line.
    explicit LineIndex(const TextDoc& document) : document_(document) {}

    LinesFollowed follow();

    int lineCount() const { return static_cast<int>(starts_.size()); }
    // Lines are counted from 0 here.
    size_t lineStart(int line) const { return starts_[static_cast<size_t>(line)]; }
    // Where the line's text ends, before its CR LF.
    size_t lineEnd(int line) const;
    // Where the next line begins, or the text's end for the last line.
    size_t nextLineStart(int line) const;
    std::string_view line(int line) const;
    // The line that holds byte `offset` (the text's end is in the last line).
    int lineAt(size_t offset) const;
    const std::string& text() const { return document_.text(); }

private:
    void readAnew(int lineEnds);
    void apply(const TextEdit& edit);

    const TextDoc& document_;
    TextDoc::Mark seen_;
    std::vector<size_t> starts_{0};
};

// Where each line's rows begin when lines wrap at a width in columns: the screen's rows of a
// document. Only lines wider than the width take more than one row; they are few, and kept
// with the rows they add, so that a row is found from a line and a line from a row quickly.
class WrappedRows {
public:
    struct Place {
        int line = 0;
        int row = 0;  // within the line, from 0
    };

    // Lays every line out anew for rows `columns` wide (at least 2, a double-byte character).
    void layOut(const LineIndex& lines, size_t columns);
    // Follows what the index followed; the index has followed it already.
    void follow(const LineIndex& lines, const LinesFollowed& change);

    size_t columns() const { return columns_; }
    int rowCount() const { return lineCount_ + extraTotal(); }
    int firstRow(int line) const;
    int rowsOf(int line) const;
    Place placeOf(int row) const;

private:
    struct Wrapped {
        int line;
        int extraBefore;  // rows that the wrapped lines before this one add
        int extra;        // rows this line takes beyond its first
    };
    void addWrapped(const LineIndex& lines, int from, int to, std::vector<Wrapped>& into) const;
    void sumFrom(size_t entry);
    int extraTotal() const;

    size_t columns_ = 80;
    int lineCount_ = 1;
    std::vector<Wrapped> wrapped_;
};

// Where the rows of a line begin (the first at 0) when it wraps at `columns` columns.
std::vector<size_t> rowStarts(std::string_view line, size_t columns);

}  // namespace hestrel
