#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/numbers.h"
#include "core/project_record.h"
#include "core/report_format.h"
#include "core/text_doc.h"

// Reading a report's rooms back from its text. Every reading points into the report's bytes
// (string_view), so the report must outlive it; nothing is copied and nothing is guessed: a line
// that does not read is kept as unreadable with its reason.
namespace hestrel {

// A room block of the report: the room's line of "*" up to and including the empty line that
// follows its total lines. Lines that an unfinished room left on the sheet stand in front of the
// room's line of "*" and belong to its block.
struct RoomBlock {
    size_t begin = 0;  // the block's bytes in the report, its empty line included
    size_t end = 0;
    int firstLine = 0;       // line number of the block's first line, counted from 1
    size_t roomBegin = 0;    // the room's line of "*"; `begin` when nothing stands in front of it
    int roomLine = 0;        // its line number; 0 when the block holds no line of "*" at all
    size_t headerBegin = 0;  // the room header line (without its CR LF), when there is one
    size_t headerEnd = 0;

    bool hasRoom() const { return roomLine != 0; }
    bool hasLeftovers() const { return roomBegin != begin; }
    std::string_view bytes(std::string_view report) const {
        return report.substr(begin, end - begin);
    }
};

// Where the project header ends and each room block lies. The header and the blocks, put
// together, are the report byte for byte.
struct RoomIndex {
    size_t headerEnd = 0;  // the header is the report's bytes before this
    int headerLines = 0;
    std::vector<RoomBlock> blocks;
};

// Finds the header and the room blocks in one pass over the lines, without reading the fields.
RoomIndex indexRooms(std::string_view report);
// Where the project header ends (the first room's line of "*", or the report's end): read from
// the start, so it costs the header's length.
size_t headerEnd(std::string_view report);
// The block that holds a line (counted from 1), by its position in `index`; none in the header.
std::optional<size_t> blockAtLine(const RoomIndex& index, int line);
// The blocks that begin at `from` (a block's first byte, or the header's end), the line there
// being `line`: for reading what was appended to a report already indexed up to there.
std::vector<RoomBlock> indexBlocks(std::string_view report, size_t from, int line);

// Follows lines of the report replaced by others (a room corrected, removed or put back): the
// blocks of the replaced bytes are taken out, those of the new bytes put in, and the blocks after
// them moved. Returns the blocks that changed, or none when the edit does not fall on whole
// blocks (then the report must be indexed anew).
struct IndexChange {
    size_t first = 0;     // the first block changed
    size_t removed = 0;   // blocks taken out there
    size_t inserted = 0;  // blocks put in their place
};
std::optional<IndexChange> applyEdit(RoomIndex& index, std::string_view report,
                                     const TextEdit& edit);

// The room header line's three texts as typed.
struct RoomHeaderTexts {
    std::string_view roomType;
    std::string_view roomNumber;
    std::string_view indoorTemperature;
};
std::optional<RoomHeaderTexts> readRoomHeader(std::string_view line);

// The blocks (positions in `index`) of the rooms whose header gives `number` as the room number,
// in the report's order; spaces around `number` are not part of it.
std::vector<size_t> roomsNumbered(const RoomIndex& index, std::string_view report,
                                  std::string_view number);

// Parses a number in the number style with no decimals ("-1,234"): the loads and heat indices
// of the report. None when the text is not exactly such a number.
std::optional<Extended> readPrintedWhole(std::string_view text);

struct ElementLineReading {
    int lineNumber = 0;
    std::string_view text;  // the whole line
    std::string_view kindText;
    std::array<std::string_view, 6> fields;  // as typed; field 6 without the padding after it
    bool infiltration = false;               // its fields end in "×0.281/" and field 6
    std::string_view loadText;
    Extended load = 0;
};
// An element line, or the reason why the line is none.
struct ElementLineResult {
    std::optional<ElementLineReading> reading;
    std::string reason;
};
ElementLineResult readElementLine(std::string_view line);

using report_format::TotalLabel;
using report_format::totalLabelText;  // "房间总负荷:" ... in GBK

struct TotalLineReading {
    int lineNumber = 0;
    std::string_view text;
    TotalLabel label = TotalLabel::Whole;
    std::string_view loadText;
    std::string_view indexText;
    Extended load = 0;
    Extended heatIndex = 0;
};
std::optional<TotalLineReading> readTotalLine(std::string_view line);

struct UnreadableLine {
    int lineNumber = 0;
    std::string_view text;
    std::string reason;  // UTF-8, for the screen
};

// Everything a room block says: the header texts, the element lines, the separator and the
// total lines, and every line that does not read.
struct RoomReading {
    RoomBlock block;
    std::optional<RoomHeaderTexts> header;
    std::vector<ElementLineReading> elements;
    bool separator = false;  // the line of "-" that the compute command writes
    std::vector<TotalLineReading> totals;
    std::vector<UnreadableLine> unreadable;
    // In front of the room's line of "*": the rooms that unfinished ones left on the sheet, each
    // read as a room of its own, and the first line before them that no room wrote (0: none).
    std::vector<RoomReading> leftovers;
    int strayLine = 0;
    // A block of no room: its last line, and whether its lines are all empty (they change no
    // figure). Of its other lines only the first is kept as unreadable, whatever their number.
    int lastLine = 0;
    bool emptyLinesOnly = false;

    // The lines that an unfinished room left in front of the room's line of "*".
    int leftoverLineCount() const { return block.roomLine ? block.roomLine - block.firstLine : 0; }
    const ElementLineReading* infiltrationLine() const;
    const TotalLineReading* total(TotalLabel label) const;
};
RoomReading readRoom(std::string_view report, const RoomBlock& block);

// Lines as the lists name them: "第 2031–2040 行", or "第 42 行" for one (UTF-8).
std::string linesText(int first, int last);
// What a run of lines of no room is: "10 个空行" when they are all empty, otherwise
// kNoRoomReason (UTF-8).
std::string emptyLinesReason(size_t lines);
inline constexpr std::string_view kNoRoomReason = "这些行不属于任何房间";
// A block of no room as the lists name it: "第 2031–2040 行: 10 个空行" (UTF-8).
std::string noRoomText(const RoomReading& block);

// Empty lines between or after rooms, a run of them: they change no figure.
struct EmptyLines {
    size_t block = 0;  // their block, or the first room's when they follow the header
    int firstLine = 0;
    int lastLine = 0;
    size_t count() const { return static_cast<size_t>(lastLine - firstLine + 1); }
};
// "第 2031–2040 行: 10 个空行" (UTF-8).
std::string emptyLinesText(const EmptyLines& lines);

// A whole report: the project as Open restores it from the header, and every room block read.
struct ReportReading {
    std::string_view header;  // the report's text before its first room
    ProjectRecord project;
    std::string headerError;  // why the header's factors did not read, if they did not
    RoomIndex index;
    std::vector<RoomReading> rooms;  // one per block, in report order
};
ReportReading readReport(std::string_view report);

}  // namespace hestrel
