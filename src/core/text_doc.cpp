/*
 * Keeps a text together with a numbered log of its edits, so that followers can update in place
 * instead of reading everything again. Each edit passes through record, which keeps the line count
 * and numbering in step; each replacement of the whole text passes through wholeTextReplaced,
 * which starts a new generation. A follower hands its mark to changesSince and may fold the edits
 * it gets into one with combined.
 */
#include "text_doc.h"

#include <algorithm>

namespace hestrel {
namespace {

// A follower this many changes behind reads the text anew; the log keeps no more.
constexpr size_t kKeptChanges = 1024;

int lineEndsIn(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

// The other document's generation and log are not taken over: its numbers could match a mark made
// on this one. Self-assignment changes nothing, so marks stay valid.
TextDoc& TextDoc::operator=(const TextDoc& other) {
    if (this != &other) restore(other.text_, other.modified_);
    return *this;
}

// Call this after text_ has its new content, since the line ends are counted from it.
void TextDoc::wholeTextReplaced() {
    lineEnds_ = lineEndsIn(text_);
    ++generation_;
    changes_ = 0;
    firstKept_ = 0;
    log_.clear();
}

TextEdit TextChanges::combined(std::string_view text) const {
    TextEdit net = edits.front();
    for (size_t k = 1; k < edits.size(); ++k) {
        const TextEdit& next = edits[k];
        // The bytes outside both ranges are the same before and after; the range grows to
        // cover the next edit, measured before it in the old text and after it in the new.
        const size_t newEnd = net.begin + net.inserted;
        const size_t oldEnd = net.begin + net.removed;
        const size_t begin = std::min(net.begin, next.begin);
        const size_t end = std::max(newEnd, next.begin + next.removed);
        if (next.begin < net.begin) net.firstLine = next.firstLine;
        // Example: 5 bytes at 10 became 8, then 10 bytes at 12 became 2. The new end is 18, the
        // old end 15 and the joint end 22, so 15 + 4 - 10 = 9 bytes became 22 + 2 - 10 - 10 = 4.
        net.removed = oldEnd + (end - newEnd) - begin;
        net.inserted = end + next.inserted - next.removed - begin;
        net.begin = begin;
    }
    net.insertedLines = lineEndsIn(text.substr(net.begin, net.inserted));
    // Line ends outside the range are unchanged, so the removed ones follow from the totals: 20
    // before, 22 now and 5 in the range mean 3 were removed. This needs `text` to be the text
    // lineEnds was counted in.
    net.removedLines = net.lineEndsBefore - lineEnds + net.insertedLines;
    return net;
}

void TextDoc::record(TextEdit edit) {
    edit.lineEndsBefore = lineEnds_;
    lineEnds_ += edit.insertedLines - edit.removedLines;
    // Dropping half of a full log at once spares moving it on each edit. firstKept_ moves along,
    // so that firstKept_ + log_.size() stays equal to changes_.
    if (log_.size() == 2 * kKeptChanges) {
        log_.erase(log_.begin(), log_.begin() + kKeptChanges);
        firstKept_ += kKeptChanges;
    }
    log_.push_back(edit);
    ++changes_;
    modified_ = true;
}

TextChanges TextDoc::changesSince(const Mark& seen) const {
    TextChanges changes;
    changes.lineEnds = lineEnds_;
    if (seen.generation != generation_ || seen.changes < firstKept_ || seen.changes > changes_) {
        changes.replaced = true;
        return changes;
    }
    // A mark equal to changes_ gives an empty list: nothing new.
    changes.edits.assign(log_.begin() + static_cast<std::ptrdiff_t>(seen.changes - firstKept_),
                         log_.end());
    return changes;
}

void TextDoc::restore(std::string text, bool modified) {
    text_ = std::move(text);
    modified_ = modified;
    wholeTextReplaced();
}

void TextDoc::clear() {
    text_.clear();
    modified_ = false;
    wholeTextReplaced();
}

void TextDoc::append(std::string_view item) {
    TextEdit edit;
    edit.begin = edit.sizeBefore = text_.size();
    edit.firstLine = lineEnds_ + 1;
    if (text_.empty() || text_.ends_with("\r\n")) {
        text_.append(item);
        text_.append("\r\n");
    } else {
        text_.append("\r\n");
        text_.append(item);
    }
    edit.inserted = text_.size() - edit.sizeBefore;
    edit.insertedLines = lineEndsIn(std::string_view(text_).substr(edit.begin));
    record(edit);
}

void TextDoc::replace(size_t begin, size_t end, std::string_view lines, int firstLine) {
    TextEdit edit;
    edit.begin = begin;
    edit.removed = end - begin;
    edit.inserted = lines.size();
    edit.sizeBefore = text_.size();
    edit.firstLine = firstLine;
    // Count before text_ changes; afterwards the removed bytes are gone.
    edit.removedLines = lineEndsIn(std::string_view(text_).substr(begin, end - begin));
    edit.insertedLines = lineEndsIn(lines);
    text_.replace(begin, end - begin, lines);
    record(edit);
}

namespace {

// Whether every CR is followed by LF and every LF preceded by CR.
bool allLineBreaksCrLf(std::string_view bytes) {
    for (size_t at = bytes.find_first_of("\r\n"); at != std::string_view::npos;
         at = bytes.find_first_of("\r\n", at + 2)) {
        if (bytes[at] != '\r' || at + 1 == bytes.size() || bytes[at + 1] != '\n') return false;
    }
    return true;
}

}  // namespace

void TextDoc::load(std::string bytes) {
    text_ = allLineBreaksCrLf(bytes) ? std::move(bytes) : withCrLf(bytes);
    modified_ = false;
    wholeTextReplaced();
}

std::string TextDoc::withCrLf(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 32);
    size_t start = 0;
    for (;;) {
        size_t lineEnd = bytes.find_first_of("\r\n", start);
        if (lineEnd == std::string_view::npos) break;
        text.append(bytes.substr(start, lineEnd - start));
        text.append("\r\n");
        // Only CR directly followed by LF is one break; CR CR LF counts as two and becomes CR LF
        // CR LF.
        bool crlf =
            bytes[lineEnd] == '\r' && lineEnd + 1 < bytes.size() && bytes[lineEnd + 1] == '\n';
        start = lineEnd + (crlf ? 2 : 1);
    }
    text.append(bytes.substr(start));
    return text;
}

}  // namespace hestrel
