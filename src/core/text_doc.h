#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hestrel {

// Bytes of a document replaced by others: what a follower needs to follow a change in place.
// An append is an edit at the end that removes nothing.
struct TextEdit {
    size_t begin = 0;     // the first byte replaced: a line start, except for an append to a
                          // last line that had no line end
    size_t removed = 0;   // bytes taken out from `begin`
    size_t inserted = 0;  // bytes put in their place
    size_t sizeBefore = 0;
    int firstLine = 0;     // the line at `begin`, counted from 1
    int removedLines = 0;  // line ends taken out and put in
    int insertedLines = 0;
    int lineEndsBefore = 0;  // in the whole text

    bool isAppend() const { return begin == sizeBefore && removed == 0; }
};

// What changed in a document since a follower last looked: the edits in the order they were
// made, each against the text the one before it left; or, when the whole text was replaced
// (emptied, loaded, restored) or the follower is too far behind, that it must read it anew.
struct TextChanges {
    bool replaced = false;
    std::vector<TextEdit> edits;
    int lineEnds = 0;  // in the whole text now

    bool none() const { return !replaced && edits.empty(); }
    // The edits as one: the bytes from the first one changed to the last one changed, as the
    // follower saw them and as they are now in `text`. Only when there are edits.
    TextEdit combined(std::string_view text) const;
};

// A growing GBK text with CR LF line ends and a modified flag: the report and the room sheet.
// Its bytes are authoritative; the views only show them.
class TextDoc {
public:
    // Where a follower last looked; a default mark has seen nothing, so its first look reads
    // the whole text.
    struct Mark {
        unsigned long generation = 0;  // 0: nothing seen yet
        unsigned long changes = 0;
        bool operator==(const Mark&) const = default;
    };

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

    // The one way a follower (a view, the summary, the recovery copy) learns what changed:
    // it keeps the mark it last saw and asks what happened since.
    Mark mark() const { return {generation_, changes_}; }
    TextChanges changesSince(const Mark& seen) const;
    // Whether the whole text was replaced since `seen`: what was said of the old text (the
    // corrections to undo) no longer applies.
    bool replacedSince(const Mark& seen) const { return seen.generation != generation_; }

private:
    static std::string withCrLf(std::string_view bytes);
    void wholeTextReplaced();
    void record(TextEdit edit);

    std::string text_;
    bool modified_ = false;
    int lineEnds_ = 0;  // line ends in text_
    unsigned long generation_ = 1;
    // The edits since the whole text was last replaced; the oldest are let go when there are
    // many (rooms appended one by one are kept as one edit).
    unsigned long changes_ = 0;
    unsigned long firstKept_ = 0;  // the number of the change log_[0] is
    std::vector<TextEdit> log_;
};

}  // namespace hestrel
