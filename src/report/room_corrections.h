#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project_record.h"
#include "core/room_replay.h"
#include "core/text_doc.h"
#include "report/report_rooms.h"

// Correcting finished rooms: a room block is replaced by the bytes that entering the corrected
// room gives, or removed; each change can be undone and redone.
namespace hestrel {

struct RoomCheck;

// How a room block was entered, when entering it so again gives its bytes exactly; otherwise
// why it cannot be corrected, naming the line (UTF-8).
struct EditableRoom {
    std::optional<RoomInput> input;
    std::string reason;
    int line = 0;
};
EditableRoom editableRoom(std::string_view report, const RoomBlock& block,
                          const std::string& storeys);
// The same for a room block already read.
EditableRoom editableRoom(std::string_view report, const RoomReading& room,
                          const std::string& storeys);
// The same for a room already checked.
EditableRoom editableRoom(std::string_view report, const RoomReading& room, const RoomCheck& check);

// The block that entering the room gives, as the report receives it: the room sheet and its
// empty line. A field that is empty or no number stops it with an Error naming the line and the
// field; so does a line too many.
// When computing the totals failed, as the compute command can, `totalsError` tells why: the
// block then ends with the separator, as the room panels would have written it.
struct EnteredBlock {
    std::string bytes;
    std::string totalsError;  // UTF-8; empty when the totals were computed
};
EnteredBlock enterRoomBlock(const RoomInput& room, const std::string& storeys);
// Its bytes alone.
std::string roomBlockBytes(const RoomInput& room, const std::string& storeys);

// The corrections made to one report, with their undo and redo: each keeps only the bytes it
// replaced and their place. A report emptied or loaded has no history.
class RoomCorrections {
public:
    // Each step is named for the user (UTF-8: "修改房间 101 客厅"), as undo and redo report it.
    // Puts `bytes` (a block from roomBlockBytes) in place of the room's block.
    void replaceRoom(TextDoc& report, const RoomBlock& block, const std::string& bytes,
                     std::string name = {});
    // Removes the room's block with its empty line.
    void deleteRoom(TextDoc& report, const RoomBlock& block, std::string name = {});

    // Puts `text` (a whole report that a change of the project gave) in place of the report, as
    // one step that undo takes back to the old bytes and to `before`.
    void changeProject(TextDoc& report, std::string text, const ProjectRecord& before,
                       const ProjectRecord& after);

    bool canUndo(const TextDoc& report) const;
    bool canRedo(const TextDoc& report) const;
    // The name of the step that undo or redo would take; empty when there is none.
    std::string undoName(const TextDoc& report) const;
    std::string redoName(const TextDoc& report) const;
    // Each returns the project that the report holds afterwards when the step changed the
    // project, and nothing otherwise.
    const ProjectRecord* undo(TextDoc& report);
    const ProjectRecord* redo(TextDoc& report);

private:
    struct Step {
        size_t begin;
        int firstLine;
        std::string before;
        std::string after;
        // Set for a change of the project, whose step holds the whole report.
        std::optional<ProjectRecord> projectBefore;
        std::optional<ProjectRecord> projectAfter;
        std::string name;
    };
    void forgetOtherReports(const TextDoc& report);
    void change(TextDoc& report, const RoomBlock& block, std::string bytes, std::string name);
    void done(const TextDoc& report, Step step);

    TextDoc::Mark seen_;  // the report the history belongs to
    std::vector<Step> done_;
    std::vector<Step> undone_;
};

}  // namespace hestrel
