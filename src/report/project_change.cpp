#include "project_change.h"

#include "error.h"
#include "gbk.h"
#include "report_format.h"
#include "report_header.h"
#include "report_rooms.h"
#include "room_corrections.h"
#include "summary.h"

namespace hestrel {
namespace {

std::string lineText(int line) {
    return "第 " + std::to_string(line) + " 行";
}

RoomMention mention(const RoomReading& room, size_t block) {
    RoomMention named;
    named.block = block;
    named.line = room.block.roomLine ? room.block.roomLine + 1 : room.block.firstLine;
    if (room.header) {
        named.roomNumber = room.header->roomNumber;
        named.roomType = room.header->roomType;
    }
    return named;
}

// The lines of two texts that differ, by position; a line in one only counts.
size_t differentLines(std::string_view before, std::string_view after) {
    report_format::Lines old(before);
    report_format::Lines now(after);
    size_t count = 0;
    for (;;) {
        const bool inOld = old.next();
        const bool inNew = now.next();
        if (!inOld && !inNew) return count;
        count += !inOld || !inNew || old.line() != now.line();
    }
}

// What entering one room again under the new project gives, or why it cannot.
class RoomRecompute {
public:
    RoomRecompute(std::string_view report, const ProjectChange& change,
                  const ProjectDefaults& before, const ProjectDefaults& after)
        : report_(report), change_(change), before_(before), after_(after) {}

    // The room's new block; its old bytes when it stays as it is (`left` tells why).
    std::string block(const RoomReading& room, size_t index, ProjectChange& into) {
        const std::string_view printed = room.block.bytes(report_);
        const RoomMention named = mention(room, index);
        const EditableRoom editable = editableRoom(report_, room, change_.before.jzCengShu);
        if (!editable.input) {
            into.notRecomputed.push_back({named, editable.reason});
            return std::string(printed);
        }
        RoomInput input = *editable.input;
        std::vector<KeptValue> kept;
        std::string bytes;
        try {
            for (size_t k = 0; k < input.lines.size(); ++k) {
                follow(input, k, room.elements[k], named, kept);
            }
            const bool unknown = switchUnknown(room, input, printed);
            std::string totalsError;
            bytes = roomBlockBytes(input, change_.after.jzCengShu, &totalsError);
            if (!totalsError.empty()) throw Error("新的合计无法计算: " + totalsError);
            if (unknown) into.switchUnknown.push_back(named);
        } catch (const Error& failure) {
            into.notRecomputed.push_back({named, failure.what()});
            return std::string(printed);
        }
        into.kept.insert(into.kept.end(), kept.begin(), kept.end());
        return bytes;
    }

private:
    void follow(RoomInput& input, size_t k, const ElementLineReading& printed,
                const RoomMention& named, std::vector<KeptValue>& kept) const {
        RoomInput::Line& line = input.lines[k];
        std::array<FieldFollow, 6> follows;
        try {
            follows =
                followProject(before_, after_, line.kind, input.indoorTemperature, line.fields);
        } catch (const Error& failure) {
            throw Error(lineText(printed.lineNumber) + ": " + failure.what());
        }
        for (size_t field = 0; field < 6; ++field) {
            if (follows[field] != FieldFollow::Kept) continue;
            kept.push_back({named, printed.lineNumber, line.kindText, static_cast<int>(field) + 1,
                            line.fields[field]});
        }
    }

    // A room that prints 房间总负荷 alone may have been entered with the switch on or off when
    // both give that line; it matters when the new storey count makes them differ.
    bool switchUnknown(const RoomReading& room, const RoomInput& input,
                       std::string_view printed) const {
        const bool wholeOnly = room.totals.size() == 1 && room.totals[0].label == TotalLabel::Whole;
        if (!wholeOnly || !input.considerStoreys) return false;
        RoomInput off = input;
        off.considerStoreys = false;
        const std::string_view entered = printed.substr(room.block.roomBegin - room.block.begin);
        if (roomBlockBytes(off, change_.before.jzCengShu) != entered) return false;
        return roomBlockBytes(off, change_.after.jzCengShu) !=
               roomBlockBytes(input, change_.after.jzCengShu);
    }

    std::string_view report_;
    const ProjectChange& change_;
    const ProjectDefaults& before_;
    const ProjectDefaults& after_;
};

// The rooms whose lines or whole-building load the change moves, and the building's loads. The
// blocks are the same before and after: the change replaces each one by one.
void listChangedRooms(std::string_view oldText, const ReportReading& before,
                      const ReportReading& after, ProjectChange& change) {
    const std::vector<RoomSummary> old = summarizeReport(before);
    const std::vector<RoomSummary> now = summarizeReport(after);
    for (size_t i = 0; i < old.size() && i < now.size(); ++i) {
        const std::string_view oldBlock = before.index.blocks[old[i].block].bytes(oldText);
        const std::string_view newBlock = after.index.blocks[now[i].block].bytes(change.report);
        const size_t lines = oldBlock == newBlock ? 0 : differentLines(oldBlock, newBlock);
        change.changedLines += lines;
        if (lines == 0 && old[i].buildingLoad == now[i].buildingLoad) continue;
        change.changedRooms.push_back({now[i].roomNumber, now[i].roomType, old[i].buildingLoad,
                                       now[i].buildingLoad, LoadChange::Side::Both});
    }
    change.buildingBefore = sumBuilding(old).buildingLoad;
    change.buildingAfter = sumBuilding(now).buildingLoad;
}

}  // namespace

ProjectChange changeProject(std::string_view report, const ProjectRecord& after) {
    ProjectChange change;
    const ReportReading reading = readReport(report);
    if (!reading.headerError.empty()) {
        throw Error("计算书的工程参数无法读取: " + reading.headerError);
    }
    change.before = reading.project;
    change.after = after;
    {
        TextDoc header;
        RoomLoadSheet sheet;
        WriteProjectHeader(header, after, sheet);
        change.report = header.text();
    }
    const ProjectDefaults before(change.before);
    const ProjectDefaults now(after);
    RoomRecompute recompute(report, change, before, now);
    change.report.reserve(report.size() + report.size() / 8);
    for (size_t i = 0; i < reading.rooms.size(); ++i) {
        change.report += recompute.block(reading.rooms[i], i, change);
    }
    listChangedRooms(report, reading, readReport(change.report), change);
    return change;
}

std::string changeCountsText(const ProjectChange& change) {
    return std::to_string(change.changedRooms.size()) + " 个房间," +
           std::to_string(change.changedLines) + " 行随工程参数改变," +
           std::to_string(change.kept.size()) + " 个自填数值保留";
}

void setProjectValue(ProjectRecord& project, std::string_view name, std::string_view value) {
    const std::string key(name);
    if (name == "工程信息") {
        // Lines of the description end with CR LF, as the dialog's description gives them.
        std::string text;
        for (char c : value) {
            if (c == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
            text += c;
        }
        project.jzXinXi = gbk::fromUtf8(text);
        return;
    }
    const HeaderValue field = headerValue(name);
    if (field.factor) {
        try {
            project.*field.factor = orientationFactor(std::string(value));
        } catch (const Error& failure) {
            throw Error(key + ": " + failure.what());
        }
        return;
    }
    if (!field.text) throw Error("未知的工程参数: " + key);
    // What the dialog's number fields let the user type.
    if (value.empty()) throw Error(key + " 不能为空");
    if (value.find_first_not_of("0123456789-.") != std::string_view::npos) {
        throw Error(key + " 只能含数字、“-”和“.”: " + std::string(value));
    }
    project.*field.text = std::string(value);
}

}  // namespace hestrel
