/*
 * Carries a change of project parameters through a printed report, and turns typed settings into
 * such a change. changeProject reads the old report, prints the new header, then goes block by
 * block: RoomRecompute gives each room's new bytes or its old ones with a reason, and ChangedRooms
 * compares the two and adds up the building's load. Both helpers work with the one ProjectChange
 * being filled, so its two project records must be set before they are used. The text functions
 * then word the finished result in UTF-8, while room names and field texts stay in GBK until
 * printed.
 */
#include "project_change.h"

#include "core/climate_stations.h"
#include "core/element_kinds.h"
#include "core/error.h"
#include "core/gbk.h"
#include "core/report_format.h"
#include "report/report_header.h"
#include "report/report_rooms.h"
#include "report/room_corrections.h"
#include "report/summary.h"

namespace hestrel {
namespace {

std::string lineText(int line) {
    return "第 " + std::to_string(line) + " 行";
}

// A roomLine of zero means the block has no room line, so its first line stands in. lastLine is
// filled for blocks without a room and stays 0 otherwise, and changeListing chooses its wording by
// that. Number and type stay empty when the room's header did not read.
RoomMention mention(const RoomReading& room, size_t block) {
    RoomMention named;
    named.block = block;
    named.line = room.block.roomLine ? room.block.roomLine + 1 : room.block.firstLine;
    if (!room.block.hasRoom()) named.lastLine = room.lastLine;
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
    // Lines are paired by position, with no attempt to realign them: a, b, c against x, a, b, c
    // counts 4, since each pair differs and the last line has no partner.
    for (;;) {
        const bool inOld = old.next();
        const bool inNew = now.next();
        if (!inOld && !inNew) return count;
        // The two end tests come first, so the texts are compared only when both sides still have
        // a line.
        count += !inOld || !inNew || old.line() != now.line();
    }
}

// What entering one room again under the new project gives, or why it cannot.
class RoomRecompute {
public:
    RoomRecompute(std::string_view report, const ProjectChange& change,
                  const ProjectDefaults& before, const ProjectDefaults& after,
                  const std::set<size_t>& switchedOff)
        : report_(report),
          change_(change),
          before_(before),
          after_(after),
          switchedOff_(switchedOff) {}

    // The room's new block; its old bytes when it stays as it is (`left` tells why).
    std::string block(const RoomReading& room, size_t index, ProjectChange& into) {
        const std::string_view printed = room.block.bytes(report_);
        const RoomMention named = mention(room, index);
        const EditableRoom editable = editableRoom(report_, room, change_.before.jzCengShu);
        // A room that cannot be turned back into its input keeps its printed bytes, and the reason
        // goes to the list that makes the change incomplete.
        if (!editable.input) {
            into.notRecomputed.push_back({named, editable.reason});
            return std::string(printed);
        }
        RoomInput input = *editable.input;
        // Gathered here and handed over only after the room is entered, so a room refused halfway
        // leaves no kept values in the result.
        std::vector<KeptValue> kept;
        std::string bytes;
        try {
            // Judged on the room as printed, before any field follows the new project.
            const bool hidden = switchHidden(room, input, printed);
            for (size_t k = 0; k < input.lines.size(); ++k) {
                // The same index is used for the input line and the printed element, so the two
                // lists must run in parallel.
                follow(input, k, room.elements[k], named, kept);
            }
            const bool unknown = hidden && switchShows(input);
            // The user's answer replaces the switch only when the old report hides it and the new
            // one would show it. Otherwise the setting that came with the input stands, and an
            // index in switchedOff has no effect.
            if (unknown) input.considerStoreys = !switchedOff_.contains(index);
            EnteredBlock entered = enterRoomBlock(input, change_.after.jzCengShu);
            if (!entered.totalsError.empty()) {
                // Thrown inside the try so that failed totals meet the same handler as a refused
                // entry.
                throw Error(ErrorKind::TotalsNotComputed, entered.totalsError);
            }
            bytes = std::move(entered.bytes);
            // Recorded after the entry succeeded, so a refused room is listed as not recomputed
            // and not also as entered with a guessed switch.
            if (unknown) into.switchUnknown.push_back({named, input.considerStoreys});
        } catch (const Error& failure) {
            // Only refusals of the entered data leave the room as it was; another kind of error
            // ends the whole change.
            if (!isEntryRefusal(failure.kind())) throw;
            into.notRecomputed.push_back({named, failure.what()});
            return std::string(printed);
        }
        into.kept.insert(into.kept.end(), kept.begin(), kept.end());
        return bytes;
    }

private:
    // Works on the caller's input in place, so the later switch test and the entry both see the
    // followed fields. Fields reported as Kept are noted with their text.
    void follow(RoomInput& input, size_t k, const ElementLineReading& printed,
                const RoomMention& named, std::vector<KeptValue>& kept) const {
        RoomInput::Line& line = input.lines[k];
        std::array<FieldFollow, 6> follows;
        try {
            follows =
                followProject(before_, after_, line.kind, input.indoorTemperature, line.fields);
        } catch (const Error& failure) {
            // Adds the element's line in the old report, so the reason listed for the room says
            // where the entry was refused.
            if (isEntryRefusal(failure.kind())) throw failure.within(lineText(printed.lineNumber));
            throw;
        }
        for (size_t field = 0; field < 6; ++field) {
            if (follows[field] != FieldFollow::Kept) continue;
            // Fields are counted from 0 here and from 1 in the listing, so index 0 is reported as
            // field 1.
            kept.push_back({named, printed.lineNumber, line.kindText, static_cast<int>(field) + 1,
                            line.fields[field]});
        }
    }

    // Whether the old report hides the room's storey switch: on and off print the same lines
    // under the old project. Off prints 房间总负荷 alone, so only such a room can hide it.
    bool switchHidden(const RoomReading& room, RoomInput input, std::string_view printed) const {
        const bool wholeOnly = room.totals.size() == 1 && room.totals[0].label == TotalLabel::Whole;
        if (!wholeOnly) return false;
        input.considerStoreys = !input.considerStoreys;
        // Drops the bytes of the block that come before the room itself, since the comparison is
        // with the room's own lines.
        const std::string_view entered = printed.substr(room.block.roomBegin - room.block.begin);
        // Only the flipped setting is printed: the input is taken to reproduce the report as it
        // stands, so a match means both settings give the same bytes.
        return roomBlockBytes(input, change_.before.jzCengShu) == entered;
    }

    // Whether on and off print different lines under the new project, the fields followed.
    bool switchShows(RoomInput input) const {
        // Sets both states explicitly on its own copy, so the result does not depend on the
        // setting the input came with.
        input.considerStoreys = true;
        const std::string on = roomBlockBytes(input, change_.after.jzCengShu);
        input.considerStoreys = false;
        return roomBlockBytes(input, change_.after.jzCengShu) != on;
    }

    std::string_view report_;
    // Refers to the same object that block() receives as `into`; only its two project records are
    // read through this member, while the lists are written through the parameter.
    const ProjectChange& change_;
    const ProjectDefaults& before_;
    const ProjectDefaults& after_;
    const std::set<size_t>& switchedOff_;
};

// Follows the rooms' figures through the change, block by block: the rooms whose lines or
// whole-building load change, and the building's load before and after.
class ChangedRooms {
public:
    // The summary projects are worked out once, here, so before and after must already be in the
    // change when this is constructed.
    ChangedRooms(const ProjectChange& change)
        : before_(summaryProject(change.before)), after_(summaryProject(change.after)) {}

    void add(const RoomReading& room, std::string_view oldBytes, std::string_view newBytes,
             ProjectChange& change) {
        if (!room.block.hasRoom()) return;
        const RoomSummary old = summarizeRoom(room, before_);
        RoomSummary now;
        size_t lines = 0;
        if (oldBytes == newBytes) {
            // Unchanged bytes can still give another building load, because the summary also
            // depends on the project; the old summary is reused only when the two summary projects
            // are equal.
            now = before_ == after_ ? old : summarizeRoom(room, after_);
        } else {
            lines = differentLines(oldBytes, newBytes);
            // The new bytes are indexed as a text of their own, with line numbers starting at the
            // old block's first line, and the room is read back from what was printed.
            const std::vector<RoomBlock> entered = indexBlocks(newBytes, 0, room.block.firstLine);
            now = summarizeRoom(readRoom(newBytes, entered.front()), after_);
        }
        totalBefore_.add(old);
        totalAfter_.add(now);
        change.changedLines += lines;
        // Overwritten with the running totals after each room, so the values left by the last room
        // are the building's. A report without rooms keeps the zeros.
        change.buildingBefore = totalBefore_.buildingLoad;
        change.buildingAfter = totalAfter_.buildingLoad;
        change.uncounted = totalAfter_.uncounted;
        // A room is listed if either its lines or its load differ, so one with identical text but
        // another load still appears, adding 0 changed lines.
        if (lines == 0 && old.buildingLoad == now.buildingLoad) return;
        change.changedRooms.push_back({now.roomNumber, now.roomType, old.buildingLoad,
                                       now.buildingLoad, LoadChange::Side::Both,
                                       now.counted() ? old.uncounted : now.uncounted});
    }

private:
    SummaryProject before_;
    SummaryProject after_;
    BuildingTotals totalBefore_;
    BuildingTotals totalAfter_;
};

}  // namespace

ProjectChange changeProject(std::string_view report, const ProjectRecord& after,
                            const std::set<size_t>& switchedOff) {
    // Checked before the report is read, so a project whose header would not open again is refused
    // before any work is done.
    checkHeaderReopens(after).value();
    ProjectChange change;
    const ReportReading reading = readReport(report);
    if (!reading.headerError.empty()) {
        throw Error(ErrorKind::HeaderUnreadable, reading.headerError);
    }
    change.before = reading.project;
    change.after = after;
    {
        // The header is printed from the new record with a default sheet; the room blocks are
        // appended to this text below.
        TextDoc header;
        RoomLoadSheet sheet;
        WriteProjectHeader(header, after, sheet);
        change.report = header.text();
    }
    const ProjectDefaults before(change.before);
    const ProjectDefaults now(after);
    RoomRecompute recompute(report, change, before, now, switchedOff);
    // Leaves an eighth for growth: a report of 80,000 bytes reserves 90,000. This saves
    // reallocations and sets no limit.
    change.report.reserve(report.size() + report.size() / 8);
    ChangedRooms changed(change);
    for (size_t i = 0; i < reading.rooms.size(); ++i) {
        const RoomReading& room = reading.rooms[i];
        // Lines of no room stay as they are: empty ones change no figure, others are listed
        // once a run.
        if (!room.block.hasRoom()) {
            // Empty runs go to a list of their own that complete() does not look at, while other
            // lines without a room make the change incomplete.
            if (room.emptyLinesOnly) {
                change.emptyLines.push_back({i, room.block.firstLine, room.lastLine});
            } else {
                change.notRecomputed.push_back({mention(room, i), std::string(kNoRoomReason)});
            }
            change.report += room.block.bytes(report);
            continue;
        }
        if (room.header) {
            // Tested apart from the recomputation and without skipping it, so a room may be listed
            // here and still be entered again, or be listed as not recomputed too.
            if (auto why = nonPositiveDifference(room.header->indoorTemperature, after.wWenDu)) {
                change.nonPositive.push_back({mention(room, i), *why});
            }
        }
        // The position i is also what switchedOff is matched against, so it counts all blocks,
        // including those without a room.
        const std::string bytes = recompute.block(room, i, change);
        changed.add(room, room.block.bytes(report), bytes, change);
        change.report += bytes;
    }
    return change;
}

std::string parametersText(const ProjectChange& change) {
    std::string text;
    for (const HeaderChange& line : headerChanges(change.before, change.after)) {
        if (!text.empty()) text += "; ";
        // Values go through oneLine because the project description may span several lines.
        text += line.label + ": " + oneLine(line.before) + " → " + oneLine(line.after);
    }
    return text;
}

size_t ProjectChange::emptyLineCount() const {
    size_t count = 0;
    for (const EmptyLines& run : emptyLines) count += run.count();
    return count;
}

std::string changeCountsText(const ProjectChange& change) {
    const size_t empty = change.emptyLineCount();
    return std::to_string(change.changedRooms.size()) + " 个房间," +
           std::to_string(change.changedLines) + " 行随工程参数改变," +
           std::to_string(change.kept.size()) + " 个自填数值保留" +
           (empty ? "," + emptyLinesReason(empty) : "");
}

std::string incompleteCountsText(const ProjectChange& change) {
    std::string text;
    // These are the four conditions complete() tests, so the text is empty exactly when the change
    // is complete. With 1 uncounted and 4 non-positive rooms it gives "未计算 1 个房间,温差不大于零 4 个房间". A
    // room in two lists is counted in both.
    for (const auto& [what, count] :
         {std::pair{"未计算", change.uncounted}, std::pair{"未重算", change.notRecomputed.size()},
          std::pair{"楼层开关不明", change.switchUnknown.size()},
          std::pair{"温差不大于零", change.nonPositive.size()}}) {
        if (count == 0) continue;
        if (!text.empty()) text += ",";
        text += std::string(what) + " " + std::to_string(count) + " 个房间";
    }
    return text;
}

std::string switchUnknownReason(const SwitchUnknown& room) {
    return std::string("只印有房间总负荷, 看不出当初是否考虑楼层, 新的建筑层数下两者不同; ") +
           (room.considerStoreys ? "按考虑楼层重算" : "按不考虑楼层重算");
}

std::string changeListing(const ProjectChange& change, const std::vector<std::string>& notes) {
    // A nonzero lastLine marks lines of no room, named by their range; a room is named by number,
    // type and header line.
    auto room = [](const RoomMention& named) {
        if (named.lastLine) return linesText(named.line, named.lastLine);
        return "房间 " + gbk::toUtf8(named.roomNumber) + " " + gbk::toUtf8(named.roomType) +
               " (第 " + std::to_string(named.line) + " 行)";
    };
    const std::string parameters = parametersText(change);
    std::string text = (parameters.empty() ? "工程参数没有改变" : "修改: " + parameters) + "\n";
    for (const std::string& note : notes) text += note + "\n";
    text += changeCountsText(change) + "\n";
    if (!change.complete()) text += incompleteCountsText(change) + "\n";
    for (const KeptValue& value : change.kept) {
        // The kind and the value are GBK from the report and need converting; the reasons in the
        // lists below are UTF-8 already.
        text += "保留: " + room(value.room) + " 第 " + std::to_string(value.line) + " 行 " +
                gbk::toUtf8(value.kindText) + " 第 " + std::to_string(value.field) +
                " 项: " + gbk::toUtf8(value.text) + "\n";
    }
    for (const RoomLeft& left : change.notRecomputed) {
        text += "未重算: " + room(left.room) + ": " + left.reason + "\n";
    }
    for (const SwitchUnknown& unknown : change.switchUnknown) {
        text += "楼层开关不明: " + room(unknown.room) + ": " + switchUnknownReason(unknown) + "\n";
    }
    for (const RoomLeft& cold : change.nonPositive) {
        text += "温差不大于零: " + room(cold.room) + ": " + cold.reason + "\n";
    }
    for (const EmptyLines& lines : change.emptyLines) text += emptyLinesText(lines) + "\n";
    return text + buildingChangeText(change.buildingBefore, change.buildingAfter) + "\n";
}

namespace {

// Whether a text typed in UTF-8 holds a full-width form of an ASCII character ("０.４５",
// "－5") or the ideographic space, as a Chinese input method gives them.
bool hasFullWidth(std::string_view utf8) {
    // Written as at + 2 < size so that texts shorter than three bytes, the empty one included,
    // skip the loop without the subtraction wrapping round.
    for (size_t at = 0; at + 2 < utf8.size(); ++at) {
        // Plain char may be signed, and a negative value would never equal 0xEF.
        const auto a = static_cast<unsigned char>(utf8[at]);
        const auto b = static_cast<unsigned char>(utf8[at + 1]);
        const auto c = static_cast<unsigned char>(utf8[at + 2]);
        // The forms run from U+FF01 (EF BC 81) to U+FF5E (EF BD 9E), across two second bytes. "０"
        // is EF BC 90 and matches the first half.
        const bool forms = a == 0xEF && ((b == 0xBC && c >= 0x81) || (b == 0xBD && c <= 0x9E));
        if (forms || (a == 0xE3 && b == 0x80 && c == 0x80)) return true;
    }
    return false;
}

}  // namespace

std::string setProjectValue(ProjectRecord& project, std::string_view name, std::string_view value) {
    const std::string key(name);
    if (name == "城市") {
        // The outdoor temperature and the air density at it, as the city's station gives them.
        const ClimateStation& station = stationNamed(gbk::fromUtf8(value));
        if (takeOutdoorClimate(project, station) == DensityRange::InTable) return {};
        return "城市 " + gbk::toUtf8(stationName(station)) + ": " + densityBeyondTableNote(station);
    }
    // The keys are the header's labels, as the user reads them in the report.
    const ProjectField* field = projectField(name);
    // The found field's label must equal the name exactly, so a looser match by the lookup is
    // still refused.
    if (!field || name != field->label) throw Error(ErrorKind::UnknownParameter, key);
    // Must run on the UTF-8 text, before any conversion to GBK. Descriptions are exempt, as
    // full-width characters are ordinary there.
    if (field->kind != FieldKind::Text && hasFullWidth(value)) {
        throw Error(ErrorKind::FullWidthText, key, std::string(value));
    }
    switch (field->kind) {
        case FieldKind::Text: {
            // Lines of the description end with CR LF, as the dialog's description gives them.
            std::string text;
            for (char c : value) {
                // Adds a CR only where one is lacking: "a\nb" becomes "a\r\nb", and "a\r\nb" stays
                // as it is.
                if (c == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
                text += c;
            }
            project.*field->text = gbk::fromUtf8(text);
            return {};
        }
        case FieldKind::Addition:
            try {
                project.*field->factor = orientationFactor(std::string(value));
            } catch (const Error& failure) {
                if (!isEntryRefusal(failure.kind())) throw;
                // Replaces the refusal with one that names the parameter and quotes the value as
                // typed. The factor is assigned only once the parse has returned, so the project
                // is untouched.
                throw Error(ErrorKind::AdditionNotPercent, key, std::string(value));
            }
            return {};
        case FieldKind::Number: {
            // Quoted back as typed: the check reads GBK, as the dialog's fields give it.
            const std::string text = gbk::fromUtf8(value);
            // The check comes before the assignment, so a refused number leaves the old text in
            // place.
            checkParameter(*field, text).value();
            project.*field->text = text;
            return {};
        }
    }
    return {};
}

std::vector<std::string> setProjectValues(ProjectRecord& project,
                                          const std::vector<std::string>& settings) {
    // Each parameter takes one value; 城市 sets two of them.
    auto parameters = [](std::string_view key) -> std::vector<std::string_view> {
        if (key == "城市") return {"城市", "室外计算温度", "室外空气密度"};
        return {key};
    };
    // Holds views and pointers into the strings of settings, which stay unchanged throughout the
    // call.
    std::vector<std::pair<std::string_view, const std::string*>> given;
    for (const std::string& setting : settings) {
        // Splits at the first equals sign, so a value may contain more of them: "工程信息=a=b" sets
        // "a=b".
        const size_t equals = setting.find('=');
        if (equals == std::string::npos) throw Error(ErrorKind::SettingWithoutEquals, setting);
        const std::string_view key = std::string_view(setting).substr(0, equals);
        for (std::string_view parameter : parameters(key)) {
            for (const auto& [earlier, by] : given) {
                if (earlier != parameter) continue;
                // Tells a repeat from a clash: 城市 given twice meets itself under the same key,
                // while 城市 followed by 室外空气密度 meets that parameter under another key. The order of
                // the two does not matter.
                const bool sameKey = std::string_view(*by).substr(0, by->find('=')) == key;
                throw Error(sameKey ? ErrorKind::RepeatedSetting : ErrorKind::CityWithClimate, *by,
                            setting);
            }
        }
        for (std::string_view parameter : parameters(key)) given.emplace_back(parameter, &setting);
    }
    // Values are set on a copy that replaces the project only after the last one is accepted, so a
    // refusal in the middle discards the earlier ones too.
    ProjectRecord changed = project;
    std::vector<std::string> notes;
    for (const std::string& setting : settings) {
        const size_t equals = setting.find('=');
        std::string note = setProjectValue(changed, std::string_view(setting).substr(0, equals),
                                           std::string_view(setting).substr(equals + 1));
        if (!note.empty()) notes.push_back(std::move(note));
    }
    project = changed;
    return notes;
}

}  // namespace hestrel
