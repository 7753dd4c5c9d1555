/*
 * Works out whether a printed room block can be reproduced by entering its room again, builds the
 * block for a changed room, and swaps text in the report with undo and redo. editableRoom reads
 * and checks the block, then compares bytes; only an exact match yields the input for editing.
 * enterRoomBlock validates that input and replays it into new bytes, which RoomCorrections puts in
 * the report. Its steps hold byte offsets, so they are valid only against the text they were
 * recorded on and must be taken back in reverse order.
 */
#include "room_corrections.h"

#include "core/error.h"
#include "core/numbers.h"
#include "report/report_check.h"

namespace hestrel {
namespace {

std::string lineText(int line) {
    return "第 " + std::to_string(line) + " 行";
}

// The first line where two texts of whole lines differ, counted from `firstLine`.
int firstDifferentLine(std::string_view printed, std::string_view entered, int firstLine) {
    int line = firstLine;
    for (size_t i = 0; i < printed.size() && i < entered.size() && printed[i] == entered[i]; ++i) {
        line += printed[i] == '\n';
    }
    return line;
}

}  // namespace

EditableRoom editableRoom(std::string_view report, const RoomBlock& block,
                          const std::string& storeys) {
    return editableRoom(report, readRoom(report, block), storeys);
}

EditableRoom editableRoom(std::string_view report, const RoomReading& room,
                          const std::string& storeys) {
    // The empty check is never looked at, because the overload below returns for these same three
    // conditions first. Keep the two lists in step, or an unchecked room would be compared with an
    // empty sheet.
    if (!room.block.hasRoom() || room.block.hasLeftovers() || !room.unreadable.empty()) {
        return editableRoom(report, room, RoomCheck{});
    }
    return editableRoom(report, room, checkRoom(room, storeys));
}

EditableRoom editableRoom(std::string_view report, const RoomReading& room,
                          const RoomCheck& check) {
    const RoomBlock& block = room.block;
    EditableRoom editable;
    // The input is set only at the very end, so every refusal returns without one.
    auto cannot = [&](int line, std::string reason) {
        editable.line = line;
        editable.reason = lineText(line) + ": " + reason;
        return editable;
    };
    if (!block.hasRoom()) return cannot(block.firstLine, std::string(kNoRoomReason));
    if (block.hasLeftovers()) {
        return cannot(block.firstLine,
                      "房间前面有一间未完成的房间留下的行, 重新输入得不到这一段文字");
    }
    if (!room.unreadable.empty()) {
        return cannot(room.unreadable.front().lineNumber,
                      "这一行无法读取 (" + room.unreadable.front().reason + ")");
    }
    if (!check.findings.empty()) {
        const CheckFinding& finding = check.findings.front();
        return cannot(finding.lineNumber,
                      "重算得 " + finding.computed + ", 印出的是 " + finding.printed);
    }
    if (check.unchecked) return cannot(check.unchecked->lineNumber, check.unchecked->reason);
    // The block is the sheet that the check entered and its empty line.
    const std::string_view printed = report.substr(block.roomBegin, block.end - block.roomBegin);
    const std::string_view sheet = check.sheet;
    // Size, prefix and suffix together prove equality without building the joined text: a sheet of
    // 500 bytes needs a block of exactly 502.
    const bool same = printed.size() == sheet.size() + 2 && printed.starts_with(sheet) &&
                      printed.ends_with("\r\n");
    if (!same) {
        const std::string entered = check.sheet + "\r\n";
        return cannot(firstDifferentLine(printed, entered, block.roomLine),
                      "重新输入得到的文字与这一行不同");
    }
    editable.input = check.input;
    return editable;
}

EnteredBlock enterRoomBlock(const RoomInput& room, const std::string& storeys) {
    // All fields are validated before the replay, and the first bad one stops it. Positions in the
    // message count from 1, so index 2 is reported as 第 3 项.
    for (size_t line = 0; line < room.lines.size(); ++line) {
        for (size_t field = 0; field < 6; ++field) {
            const std::string& text = room.lines[line].fields[field];
            const std::string where =
                room.lines[line].where(line + 1) + "第 " + std::to_string(field + 1) + " 项";
            if (text.empty()) throw Error(ErrorKind::FieldEmpty, where);
            if (const Result<Extended> value = convertFloat(text); !value) {
                throw value.error().within(where);
            }
        }
    }
    const RoomReplay replay = replayRoom(room, storeys);
    return {replay.sheet.RoomSheet.text() + "\r\n", replay.totalsError};
}

std::string roomBlockBytes(const RoomInput& room, const std::string& storeys) {
    return enterRoomBlock(room, storeys).bytes;
}

void RoomCorrections::forgetOtherReports(const TextDoc& report) {
    if (!report.replacedSince(seen_)) return;
    done_.clear();
    undone_.clear();
}

void RoomCorrections::change(TextDoc& report, const RoomBlock& block, std::string bytes,
                             std::string name) {
    forgetOtherReports(report);
    // The old bytes are copied before the replacement, while the block's offsets still fit the
    // text.
    Step step{block.begin,      block.firstLine, std::string(block.bytes(report.text())),
              std::move(bytes), std::nullopt,    std::nullopt,
              std::move(name)};
    report.replace(block.begin, block.end, step.after, block.firstLine);
    done(report, std::move(step));
}

void RoomCorrections::done(const TextDoc& report, Step step) {
    // Undo and redo do not renew this mark; it moves only when a new step is recorded.
    seen_ = report.mark();
    done_.push_back(std::move(step));
    // Undone steps hold offsets into text that the new step has just changed, so they cannot be
    // redone.
    undone_.clear();
}

void RoomCorrections::changeProject(TextDoc& report, std::string text, const ProjectRecord& before,
                                    const ProjectRecord& after) {
    forgetOtherReports(report);
    Step step{0, 1, report.text(), std::move(text), before, after, "修改工程参数"};
    report.replace(0, step.before.size(), step.after, 1);
    done(report, std::move(step));
}

void RoomCorrections::replaceRoom(TextDoc& report, const RoomBlock& block, const std::string& bytes,
                                  std::string name) {
    change(report, block, bytes, std::move(name));
}

void RoomCorrections::deleteRoom(TextDoc& report, const RoomBlock& block, std::string name) {
    change(report, block, {}, std::move(name));
}

bool RoomCorrections::canUndo(const TextDoc& report) const {
    // Being const, this cannot clear an outdated history, so it reports it as empty; the next
    // change drops it.
    return !report.replacedSince(seen_) && !done_.empty();
}

bool RoomCorrections::canRedo(const TextDoc& report) const {
    return !report.replacedSince(seen_) && !undone_.empty();
}

std::string RoomCorrections::undoName(const TextDoc& report) const {
    return canUndo(report) ? done_.back().name : std::string();
}

std::string RoomCorrections::redoName(const TextDoc& report) const {
    return canRedo(report) ? undone_.back().name : std::string();
}

const ProjectRecord* RoomCorrections::undo(TextDoc& report) {
    if (!canUndo(report)) return nullptr;
    // The step moves first, so the returned pointer refers into undone_ and holds only until the
    // history next changes.
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    const Step& step = undone_.back();
    // The report now holds the step's new bytes, so their length sets the range. With 500 bytes
    // replaced by 520 at offset 1000, undo replaces 1000 to 1520 and redo 1000 to 1500. After a
    // deletion the range is empty and undo inserts.
    report.replace(step.begin, step.begin + step.after.size(), step.before, step.firstLine);
    return step.projectBefore ? &*step.projectBefore : nullptr;
}

const ProjectRecord* RoomCorrections::redo(TextDoc& report) {
    if (!canRedo(report)) return nullptr;
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    const Step& step = done_.back();
    report.replace(step.begin, step.begin + step.before.size(), step.after, step.firstLine);
    return step.projectAfter ? &*step.projectAfter : nullptr;
}

}  // namespace hestrel
