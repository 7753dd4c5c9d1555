#include "text_doc.h"

namespace hestrel {

TextDoc& TextDoc::operator=(const TextDoc& other) {
    if (this != &other) restore(other.text_, other.modified_);
    return *this;
}

void TextDoc::restore(std::string text, bool modified) {
    text_ = std::move(text);
    modified_ = modified;
    ++replacements_;
}

void TextDoc::clear() {
    text_.clear();
    modified_ = false;
    ++replacements_;
}

void TextDoc::append(std::string_view item) {
    if (text_.empty() || text_.ends_with("\r\n")) {
        text_.append(item);
        text_.append("\r\n");
    } else {
        text_.append("\r\n");
        text_.append(item);
    }
    modified_ = true;
}

namespace {

int lineEnds(std::string_view text) {
    int count = 0;
    for (char c : text) count += c == '\n';
    return count;
}

}  // namespace

void TextDoc::replace(size_t begin, size_t end, std::string_view lines, int firstLine) {
    TextEdit edit;
    edit.begin = begin;
    edit.removed = end - begin;
    edit.inserted = lines.size();
    edit.sizeBefore = text_.size();
    edit.firstLine = firstLine;
    edit.removedLines = lineEnds(std::string_view(text_).substr(begin, end - begin));
    edit.insertedLines = lineEnds(lines);
    text_.replace(begin, end - begin, lines);
    lastEdit_ = edit;
    ++edits_;
    modified_ = true;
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
    ++replacements_;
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
        bool crlf =
            bytes[lineEnd] == '\r' && lineEnd + 1 < bytes.size() && bytes[lineEnd + 1] == '\n';
        start = lineEnd + (crlf ? 2 : 1);
    }
    text.append(bytes.substr(start));
    return text;
}

}  // namespace hestrel
