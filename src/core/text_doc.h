#pragma once

#include <string>
#include <string_view>

namespace hestrel {

// Whole lines of a document replaced by others: what a view needs to follow the change in place.
struct TextEdit {
    size_t begin = 0;     // the first byte replaced, at the start of a line
    size_t removed = 0;   // bytes taken out from `begin`
    size_t inserted = 0;  // bytes put in their place
    size_t sizeBefore = 0;
    int firstLine = 0;  // the line at `begin`, counted from 1
    int removedLines = 0;  // line ends taken out and put in
    int insertedLines = 0;
};

// A growing GBK text with CR LF line ends and a modified flag: the report and the room sheet.
// Its bytes are authoritative; the views only show them.
class TextDoc {
public:
    TextDoc() = default;
    TextDoc(const TextDoc&) = default;
    // Taking another document's text replaces the whole text, as a view sees it.
    TextDoc& operator=(const TextDoc& other);

    // Empties the text and clears the flag.
    void clear();

    // Adds an item (which may hold CR LF itself) as the next line: the item and CR LF. After a
    // loaded file whose last line has no line end, CR LF and the item instead, with nothing
    // after it. Sets the flag.
    void append(std::string_view item);

    // Takes a file's bytes with every line break (CR, LF or CR LF) made CR LF. Clears the flag.
    // A file whose line breaks are all CR LF already (every report the program wrote) is
    // taken as it is, without a copy.
    void load(std::string bytes);

    // Replaces the whole lines from `begin` (a line start, the line numbered `firstLine`) up to
    // `end` (a line start or the text's end) by `lines`, a room's block corrected or removed.
    // Sets the flag.
    void replace(size_t begin, size_t end, std::string_view lines, int firstLine);
    // Takes a text exactly as it was kept, with its flag: a recovered report or room sheet.
    void restore(std::string text, bool modified);

    void clearModified() { modified_ = false; }

    const std::string& text() const { return text_; }
    bool isModified() const { return modified_; }
    // Counts the times the whole text was replaced (emptied or loaded): a view that has shown
    // the text up to some length can append the rest while this stays the same.
    unsigned long replacements() const { return replacements_; }
    // Counts the replacements of lines; `lastEdit` tells the latest, so a view that has shown
    // the text as it was before can follow it in place.
    unsigned long edits() const { return edits_; }
    const TextEdit& lastEdit() const { return lastEdit_; }

private:
    static std::string withCrLf(std::string_view bytes);

    std::string text_;
    bool modified_ = false;
    unsigned long replacements_ = 0;
    unsigned long edits_ = 0;
    TextEdit lastEdit_;
};

}  // namespace hestrel
