#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/text_doc.h"
#include "report/report_rooms.h"
#include "report/room_corrections.h"

namespace {

bool sameBlocks(const hestrel::RoomIndex& a, const hestrel::RoomIndex& b) {
    if (a.blocks.size() != b.blocks.size()) return false;
    for (size_t i = 0; i < a.blocks.size(); ++i) {
        const hestrel::RoomBlock& x = a.blocks[i];
        const hestrel::RoomBlock& y = b.blocks[i];
        if (x.begin != y.begin || x.end != y.end || x.firstLine != y.firstLine ||
            x.roomBegin != y.roomBegin || x.roomLine != y.roomLine ||
            x.headerBegin != y.headerBegin || x.headerEnd != y.headerEnd) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The first byte counts the steps, three bytes each (what, which block, which other block);
// the rest is a report, loaded as Open loads it. Rooms are corrected (one put in another's
// place), removed, undone and redone at random; an index that follows each change in place is
// the one made afresh, and undoing every step gives the report back byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const size_t steps = std::min<size_t>(data[0] % 16, (size - 1) / 3);
    const std::uint8_t* script = data + 1;
    hestrel::TextDoc report;
    report.load(
        std::string(reinterpret_cast<const char*>(script + 3 * steps), size - 1 - 3 * steps));
    const std::string original = report.text();
    hestrel::RoomCorrections corrections;
    hestrel::RoomIndex followed = hestrel::indexRooms(report.text());
    hestrel::TextDoc::Mark seen = report.mark();
    for (size_t step = 0; step < steps; ++step) {
        const std::uint8_t what = script[3 * step] % 4;
        const hestrel::RoomIndex index = hestrel::indexRooms(report.text());
        if (what == 2) {
            corrections.undo(report);
        } else if (what == 3) {
            corrections.redo(report);
        } else if (!index.blocks.empty()) {
            const hestrel::RoomBlock& block =
                index.blocks[script[3 * step + 1] % index.blocks.size()];
            if (what == 0) {
                corrections.deleteRoom(report, block);
            } else {
                const hestrel::RoomBlock& other =
                    index.blocks[script[3 * step + 2] % index.blocks.size()];
                corrections.replaceRoom(report, block, std::string(other.bytes(report.text())));
            }
        }
        const hestrel::TextChanges changes = report.changesSince(seen);
        seen = report.mark();
        if (changes.none()) continue;
        const bool inPlace =
            !changes.replaced &&
            hestrel::applyEdit(followed, report.text(), changes.combined(report.text()));
        const hestrel::RoomIndex fresh = hestrel::indexRooms(report.text());
        if (inPlace && !sameBlocks(followed, fresh)) std::abort();
        followed = fresh;
    }
    while (corrections.canUndo(report)) corrections.undo(report);
    if (report.text() != original) std::abort();
    return 0;
}
