#include "report_check.h"

#include <cmath>

#include "core/element_line.h"
#include "core/error.h"
#include "core/gbk.h"
#include "core/report_format.h"
#include "report/report_header.h"

namespace hestrel {
namespace {

// Each 地板 or 屋顶 line doubles the readings to try; a room printed by the program has one of
// each at most, so a few more than that is plenty.
constexpr size_t kMostFloorRoofLines = 8;

std::optional<int> listPosition(std::string_view kindText) {
    for (int position = kNorthWall; position < kInfiltration; ++position) {
        if (kindText == hestrel::kindText(position)) return position;
    }
    return std::nullopt;
}

std::string totalFigures(const TotalLineReading& line) {
    return gbk::toUtf8(totalLabelText(line.label)) + std::string(line.loadText) +
           " 热指标:" + std::string(line.indexText);
}

// The total lines that entering the room again wrote, after its separator.
std::vector<TotalLineReading> replayedTotals(const RoomReplay& replay, size_t elementLines) {
    std::vector<TotalLineReading> totals;
    report_format::Lines lines(replay.sheet.RoomSheet.text());
    while (lines.next()) {
        // The line of "*", the header, the line of "-", the element lines and the separator.
        if (static_cast<size_t>(lines.number()) <= elementLines + 4) continue;
        if (auto total = readTotalLine(lines.line())) totals.push_back(*total);
    }
    return totals;
}

std::vector<CheckFinding> compareTotals(const RoomReading& room, const RoomReplay& replay) {
    std::vector<CheckFinding> findings;
    const std::vector<TotalLineReading> computed = replayedTotals(replay, room.elements.size());
    const size_t count = std::max(computed.size(), room.totals.size());
    for (size_t i = 0; i < count; ++i) {
        const TotalLineReading* printed = i < room.totals.size() ? &room.totals[i] : nullptr;
        const TotalLineReading* expected = i < computed.size() ? &computed[i] : nullptr;
        if (printed && expected && printed->label == expected->label &&
            printed->loadText == expected->loadText && printed->indexText == expected->indexText) {
            continue;
        }
        CheckFinding finding;
        if (printed) {
            finding.lineNumber = printed->lineNumber;
            finding.line = printed->text;
            finding.printed = totalFigures(*printed);
        } else {
            // A total line that should be there: named by the room's last line.
            finding.lineNumber =
                room.totals.empty() ? room.block.roomLine : room.totals.back().lineNumber;
            finding.printed = "(无)";
        }
        finding.computed = expected ? totalFigures(*expected)
                                    : (replay.totalsError.empty() ? "(无)" : replay.totalsError);
        findings.push_back(std::move(finding));
    }
    return findings;
}

// Each element line computed again from its inputs; false when one gives no load at all.
bool checkElementLines(const RoomReading& room, std::vector<CheckFinding>& findings) {
    bool linesConvert = true;
    for (const ElementLineReading& element : room.elements) {
        std::string computed;
        try {
            const float load = element.infiltration ? infiltrationLoad(element.fields)
                                                    : ordinaryLoad(element.fields);
            // A load well away from halfway between two whole watts prints as the whole number
            // nearest it, which the printed text was read as: no need to print it again.
            const Extended nearest = std::round(Extended{load});
            if (std::fabs(load) < 1e6f && std::fabs(load - nearest) < 0.49L &&
                nearest == element.load) {
                continue;
            }
            computed = formatNumber(load, 0);
            if (computed == element.loadText) continue;
        } catch (const Error& failure) {
            if (!isEntryRefusal(failure.kind())) throw;
            computed = failure.what();
            linesConvert = false;
        }
        findings.push_back(
            {0, element.lineNumber, element.text, std::string(element.loadText), computed});
    }
    return linesConvert;
}

UncheckedRoom strayLines(size_t block, int firstLine, int lastLine) {
    UncheckedRoom stray;
    stray.block = block;
    stray.lineNumber = firstLine;
    stray.lastLine = lastLine;
    stray.reason = kNoRoomReason;
    return stray;
}

// A run of lines that belong to no room: empty ones change no figure, any other leaves the
// report unchecked there.
void linesOfNoRoom(ReportCheck& result, size_t block, int firstLine, int lastLine,
                   bool emptyLinesOnly) {
    if (emptyLinesOnly) {
        result.emptyLines.push_back({block, firstLine, lastLine});
    } else {
        result.unchecked.push_back(strayLines(block, firstLine, lastLine));
    }
}

// A room that an unfinished one left in front of the next: its lines, and its totals when it
// got so far.
RoomCheck checkLeftover(const RoomReading& room, const std::string& storeys) {
    if (room.separator || !room.unreadable.empty()) return checkRoom(room, storeys);
    RoomCheck check;
    checkElementLines(room, check.findings);
    return check;
}

}  // namespace

namespace {

// The ways a room may have been entered, made one at a time as the check tries them: most rooms
// give their figures at the first.
class InputChoices {
public:
    explicit InputChoices(const RoomReading& room) {
        if (room.header) {
            base_.roomType = room.header->roomType;
            base_.roomNumber = room.header->roomNumber;
            base_.indoorTemperature = room.header->indoorTemperature;
        }
        for (const ElementLineReading& element : room.elements) {
            RoomInput::Line line;
            line.kindText = element.kindText;
            line.lineNumber = element.lineNumber;
            for (size_t i = 0; i < 6; ++i) line.fields[i] = element.fields[i];
            line.kind = element.infiltration ? std::optional<int>(kInfiltration)
                                             : listPosition(element.kindText);
            if (line.kind == kFloor || line.kind == kRoof)
                floorOrRoof_.push_back(base_.lines.size());
            base_.lines.push_back(std::move(line));
        }
        // 房间总负荷 alone is what the switch off gives, and also what it on gives for one
        // storey or a room of more storeys without floor and roof: try on first.
        wholeOnly_ = room.totals.size() == 1 && room.totals[0].label == TotalLabel::Whole;
    }

    size_t size() const {
        if (floorOrRoof_.size() > kMostFloorRoofLines) return 0;
        return (size_t{1} << floorOrRoof_.size()) * (wholeOnly_ ? 2 : 1);
    }

    // The list entries come first, the storey switch on before off.
    RoomInput operator[](size_t choice) const {
        const size_t switches = wholeOnly_ ? 2 : 1;
        const size_t typed = choice / switches;
        RoomInput input = base_;
        input.considerStoreys = choice % switches == 0;
        for (size_t k = 0; k < floorOrRoof_.size(); ++k) {
            if (typed & (size_t{1} << k)) input.lines[floorOrRoof_[k]].kind.reset();
        }
        return input;
    }

private:
    RoomInput base_;
    std::vector<size_t> floorOrRoof_;
    bool wholeOnly_ = false;
};

}  // namespace

std::vector<RoomInput> possibleInputs(const RoomReading& room) {
    const InputChoices choices(room);
    std::vector<RoomInput> inputs;
    for (size_t choice = 0; choice < choices.size(); ++choice) inputs.push_back(choices[choice]);
    return inputs;
}

RoomCheck checkRoom(const RoomReading& room, const std::string& storeys) {
    RoomCheck check;
    auto cannot = [&](int lineNumber, std::string reason) {
        UncheckedRoom unchecked;
        unchecked.lineNumber = lineNumber;
        if (room.header) {
            unchecked.roomNumber = room.header->roomNumber;
            unchecked.roomType = room.header->roomType;
        }
        unchecked.reason = std::move(reason);
        check.unchecked = std::move(unchecked);
        return check;
    };
    if (!room.block.hasRoom()) {
        return cannot(room.block.firstLine, std::string(kNoRoomReason));
    }
    if (!room.unreadable.empty()) {
        const UnreadableLine& line = room.unreadable.front();
        return cannot(line.lineNumber, "这一行无法读取: " + line.reason);
    }

    // Totals follow from the lines only when every line gives a load.
    if (!checkElementLines(room, check.findings)) return check;
    if (!room.separator) return cannot(room.block.roomLine, "房间没有计算合计");
    if (!room.infiltrationLine()) {
        if (room.totals.empty()) return cannot(room.block.roomLine, "房间没有冷风行");
        return cannot(room.totals.front().lineNumber, "热指标所用的房间长宽来自本房间以外的冷风行");
    }
    const InputChoices choices(room);
    if (choices.size() == 0) return cannot(room.block.roomLine, "地板和屋顶行太多, 无法逐一试算");

    std::vector<CheckFinding> firstFindings;
    for (size_t choice = 0; choice < choices.size(); ++choice) {
        RoomInput input = choices[choice];
        std::vector<CheckFinding> findings;
        try {
            RoomReplay replay = replayRoom(input, storeys);
            findings = compareTotals(room, replay);
            if (findings.empty() || choice == 0) {
                check.lineSlots = std::move(replay.lineSlots);
                check.floorLoad = replay.sheet.slot(kFloorSlot);
                check.roofLoad = replay.sheet.slot(kRoofSlot);
            }
            if (findings.empty()) {
                if (check.findings.empty()) {
                    check.input = std::move(input);
                    check.sheet = replay.sheet.RoomSheet.text();
                }
                return check;
            }
            if (choice == 0) firstFindings = std::move(findings);
        } catch (const Error& failure) {
            if (!isEntryRefusal(failure.kind())) throw;
            return cannot(room.block.roomLine, failure.what());
        }
    }
    check.findings.insert(check.findings.end(), firstFindings.begin(), firstFindings.end());
    return check;
}

ReportCheck checkReport(const ReportReading& report) {
    const std::string_view header = report.header;
    ReportCheck result;
    if (const Result<int> headerLines = checkHeader(header); !headerLines) {
        result.headerProblem = headerLines.error().what();
    } else {
        // Lines after the header's last separator and before the first room.
        report_format::Lines lines(header);
        int first = 0;
        int last = 0;
        bool empty = true;
        while (lines.next()) {
            if (lines.number() <= *headerLines) continue;
            if (!first) first = lines.number();
            last = lines.number();
            empty = empty && lines.line().empty();
        }
        if (first) linesOfNoRoom(result, 0, first, last, empty);
    }
    const std::string& storeys = report.project.jzCengShu;
    auto take = [&](RoomCheck room, size_t block) {
        for (CheckFinding& finding : room.findings) {
            finding.block = block;
            result.findings.push_back(std::move(finding));
        }
        if (room.unchecked) {
            room.unchecked->block = block;
            result.unchecked.push_back(std::move(*room.unchecked));
        }
        return !room.unchecked;
    };
    for (size_t i = 0; i < report.rooms.size(); ++i) {
        const RoomReading& room = report.rooms[i];
        if (!room.block.hasRoom()) {
            linesOfNoRoom(result, i, room.block.firstLine, room.lastLine, room.emptyLinesOnly);
            continue;
        }
        if (room.strayLine) {
            // Up to the first room an unfinished one left, or the block's own room.
            const int end = room.leftovers.empty() ? room.block.roomLine
                                                   : room.leftovers.front().block.roomLine;
            result.unchecked.push_back(strayLines(i, room.strayLine, end - 1));
        }
        for (const RoomReading& leftover : room.leftovers)
            take(checkLeftover(leftover, storeys), i);
        result.checkedRooms += take(checkRoom(room, storeys), i);
    }
    return result;
}

std::string findingText(const CheckFinding& finding) {
    return "第 " + std::to_string(finding.lineNumber) + " 行: " + gbk::toUtf8(finding.line) +
           "    印出 " + finding.printed + ", 计算得 " + finding.computed;
}

size_t ReportCheck::emptyLineCount() const {
    size_t count = 0;
    for (const EmptyLines& run : emptyLines) count += run.count();
    return count;
}

std::string checkCountsText(const ReportCheck& check) {
    const size_t empty = check.emptyLineCount();
    return "已校核 " + std::to_string(check.checkedRooms) + " 个房间," +
           std::to_string(check.unchecked.size()) + " 个无法校核," +
           std::to_string(check.findings.size()) + " 处不符" +
           (empty ? "," + emptyLinesReason(empty) : "");
}

std::string uncheckedText(const UncheckedRoom& room) {
    if (room.lastLine) return linesText(room.lineNumber, room.lastLine) + ": " + room.reason;
    if (room.roomNumber.empty() && room.roomType.empty()) {
        return "第 " + std::to_string(room.lineNumber) + " 行起: " + room.reason;
    }
    return "房间 " + gbk::toUtf8(room.roomNumber) + " " + gbk::toUtf8(room.roomType) +
           " 无法校核 (第 " + std::to_string(room.lineNumber) + " 行): " + room.reason;
}

}  // namespace hestrel
