#include "report_rooms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/error.h"
#include "core/gbk.h"
#include "core/room_entry.h"
#include "report/report_header.h"

namespace hestrel {
namespace {

using report_format::isStarLine;
using report_format::Lines;

bool startsWith(std::string_view text, const std::string& prefix) {
    // The first byte decides most comparisons without a call.
    return text.size() >= prefix.size() && text[0] == prefix[0] &&
           std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The fixed texts of a room block as the reader looks for them, with the spaces in front of a
// label that belong to it.
struct Labels {
    const report_format::Texts& text = report_format::texts();
    std::string roomType = text.roomType;
    std::string roomNumber = text.beforeNumber + text.roomNumber;
    std::string indoorTemperature = text.beforeTemperature + text.indoorTemperature;
    std::string load = text.load;
    std::string times = text.times;
    std::string heatIndex = text.beforeHeatIndex + text.heatIndex;
};

const Labels& labels() {
    static const Labels made;
    return made;
}

}  // namespace

namespace {

// Lines of no room one after another make one block, however many there are: a report with a
// million empty lines appended costs one block more, not a million.
void addBlock(std::vector<RoomBlock>& blocks, const RoomBlock& block) {
    if (!block.hasRoom() && !blocks.empty() && !blocks.back().hasRoom()) {
        blocks.back().end = block.end;
        return;
    }
    blocks.push_back(block);
}

}  // namespace

std::vector<RoomBlock> indexBlocks(std::string_view report, size_t from, int line) {
    std::vector<RoomBlock> blocks;
    Lines lines(report, from, line);
    RoomBlock block;
    bool open = false;
    bool headerNext = false;
    while (lines.next()) {
        if (!open) {
            block = RoomBlock{};
            block.begin = block.roomBegin = lines.begin();
            block.firstLine = lines.number();
            open = true;
        }
        const std::string_view text = lines.line();
        if (headerNext) {
            block.headerBegin = lines.begin();
            block.headerEnd = lines.end();
            headerNext = false;
        }
        if (text.empty()) {
            block.end = lines.nextBegin();
            addBlock(blocks, block);
            open = false;
        } else if (isStarLine(text)) {
            // The last line of "*" in a block starts its room; any before it are an unfinished
            // room's leftovers.
            block.roomBegin = lines.begin();
            block.roomLine = lines.number();
            block.headerBegin = block.headerEnd = lines.nextBegin();
            headerNext = true;
        }
    }
    if (open) {
        block.end = report.size();
        addBlock(blocks, block);
    }
    return blocks;
}

RoomIndex indexRooms(std::string_view report) {
    RoomIndex index;
    Lines lines(report, 0, 1);
    index.headerEnd = report.size();
    while (lines.next()) {
        if (isStarLine(lines.line())) {
            index.headerEnd = lines.begin();
            index.headerLines = lines.number() - 1;
            index.blocks = indexBlocks(report, lines.begin(), lines.number());
            return index;
        }
    }
    index.headerLines = lines.number();
    return index;
}

size_t headerEnd(std::string_view report) {
    Lines lines(report, 0, 1);
    while (lines.next()) {
        if (isStarLine(lines.line())) return lines.begin();
    }
    return report.size();
}

std::optional<size_t> blockAtLine(const RoomIndex& index, int line) {
    const auto after =
        std::upper_bound(index.blocks.begin(), index.blocks.end(), line,
                         [](int at, const RoomBlock& block) { return at < block.firstLine; });
    if (after == index.blocks.begin()) return std::nullopt;
    return static_cast<size_t>(after - index.blocks.begin()) - 1;
}

std::optional<IndexChange> applyEdit(RoomIndex& index, std::string_view report,
                                     const TextEdit& edit) {
    std::vector<RoomBlock>& blocks = index.blocks;
    if (edit.begin < index.headerEnd || blocks.empty()) return std::nullopt;
    const size_t removedEnd = edit.begin + edit.removed;
    auto first =
        std::lower_bound(blocks.begin(), blocks.end(), edit.begin,
                         [](const RoomBlock& block, size_t at) { return block.begin < at; });
    auto last = first;
    while (last != blocks.end() && last->begin < removedEnd) ++last;
    // Only whole blocks: the edit starts where a block starts (or where the last one ends) and
    // ends where one ends.
    const bool startsOnBlock =
        first != blocks.end() ? first->begin == edit.begin : blocks.back().end == edit.begin;
    const bool endsOnBlock = last == first ? edit.removed == 0 : (last - 1)->end == removedEnd;
    const bool closesItsLastBlock =
        edit.inserted == 0 ||
        (edit.inserted >= 4 && report.substr(edit.begin + edit.inserted - 4, 4) == "\r\n\r\n");
    if (!startsOnBlock || !endsOnBlock || (last != blocks.end() && !closesItsLastBlock)) {
        return std::nullopt;
    }
    const std::vector<RoomBlock> added =
        indexBlocks(report.substr(0, edit.begin + edit.inserted), edit.begin, edit.firstLine);
    // The header runs up to the first room's line of "*": a first block that no longer starts
    // with one moves where the header ends.
    if (first == blocks.begin()) {
        const RoomBlock* newFirst = !added.empty()         ? &added.front()
                                    : last != blocks.end() ? &*last
                                                           : nullptr;
        if (newFirst && newFirst->roomLine != newFirst->firstLine) return std::nullopt;
    }
    // Lines of no room that come to stand together are one block: the index is made anew.
    const RoomBlock* before = first == blocks.begin() ? nullptr : &*(first - 1);
    const RoomBlock* after = last == blocks.end() ? nullptr : &*last;
    auto joined = [](const RoomBlock* a, const RoomBlock* b) {
        return a && b && !a->hasRoom() && !b->hasRoom();
    };
    if (added.empty() ? joined(before, after)
                      : joined(before, &added.front()) || joined(&added.back(), after)) {
        return std::nullopt;
    }
    const auto bytes =
        static_cast<std::ptrdiff_t>(edit.inserted) - static_cast<std::ptrdiff_t>(edit.removed);
    const int lines = edit.insertedLines - edit.removedLines;
    for (auto block = last; block != blocks.end(); ++block) {
        auto shift = [bytes](size_t& at) {
            at = static_cast<size_t>(static_cast<std::ptrdiff_t>(at) + bytes);
        };
        for (size_t* at : {&block->begin, &block->end, &block->roomBegin}) shift(*at);
        // A block of no room has no header line to move.
        if (block->hasRoom()) {
            shift(block->headerBegin);
            shift(block->headerEnd);
        }
        block->firstLine += lines;
        if (block->roomLine) block->roomLine += lines;
    }
    IndexChange change{static_cast<size_t>(first - blocks.begin()),
                       static_cast<size_t>(last - first), added.size()};
    first = blocks.erase(first, last);
    blocks.insert(first, added.begin(), added.end());
    return change;
}

std::optional<RoomHeaderTexts> readRoomHeader(std::string_view line) {
    const std::string& typeLabel = labels().roomType;
    const std::string& numberLabel = labels().roomNumber;
    const std::string& temperatureLabel = labels().indoorTemperature;
    if (!line.starts_with(typeLabel)) return std::nullopt;
    // The labels begin with spaces, which no double-byte character holds, so a match is always a
    // whole label. The number field takes no spaces: the first number label followed by a
    // space-free number and the temperature label is the real one.
    for (size_t at = line.find(numberLabel, typeLabel.size()); at != std::string_view::npos;
         at = line.find(numberLabel, at + 1)) {
        const size_t number = at + numberLabel.size();
        const size_t temperature = line.find(temperatureLabel, number);
        if (temperature == std::string_view::npos) break;
        const std::string_view numberText = line.substr(number, temperature - number);
        if (numberText.find(' ') != std::string_view::npos) continue;
        return RoomHeaderTexts{line.substr(typeLabel.size(), at - typeLabel.size()), numberText,
                               line.substr(temperature + temperatureLabel.size())};
    }
    return std::nullopt;
}

std::vector<size_t> roomsNumbered(const RoomIndex& index, std::string_view report,
                                  std::string_view number) {
    const size_t first = number.find_first_not_of(' ');
    number = first == std::string_view::npos
                 ? std::string_view()
                 : number.substr(first, number.find_last_not_of(' ') + 1 - first);
    std::vector<size_t> found;
    if (number.empty()) return found;
    for (size_t block = 0; block < index.blocks.size(); ++block) {
        const RoomBlock& room = index.blocks[block];
        if (!room.hasRoom()) continue;
        const std::optional<RoomHeaderTexts> header =
            readRoomHeader(report.substr(room.headerBegin, room.headerEnd - room.headerBegin));
        if (header && header->roomNumber == number) found.push_back(block);
    }
    return found;
}

std::optional<Extended> readPrintedWhole(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // Groups of three digits after the first, which has one to three and no leading zero.
    const size_t firstGroup = (text.size() - 1) % 4 + 1;
    if (firstGroup > 3 || (text[0] == '0' && text.size() > 1)) return std::nullopt;
    // Whole numbers up to 19 digits add up exactly in 64 bits; longer ones (up to a float's 39)
    // in extended precision, which rounds as the printed value was rounded from.
    std::uint64_t whole = 0;
    Extended value = 0;
    size_t digits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i >= firstGroup && (i - firstGroup) % 4 == 0) {
            if (c != ',') return std::nullopt;
        } else if (c >= '0' && c <= '9') {
            if (++digits <= 19) {
                whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
                value = static_cast<Extended>(whole);
            } else {
                value = value * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    // A load that rounds to zero prints as "0", never "-0"; one beyond the extended range was
    // never printed by a calculation.
    if ((negative && value == 0) || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

ElementLineResult readElementLine(std::string_view line) {
    ElementLineResult result;
    const Labels& text = labels();
    const size_t equals = line.rfind('=');
    if (equals == std::string_view::npos) {
        result.reason = "没有“=”";
        return result;
    }
    // One walk over the characters before "=": the last "耗热量:" ends the kind (a typed kind may
    // hold that text, "×" and "=" itself; an input cannot), and the "×" after it part the inputs.
    // Only whole characters count, never the second byte of one and the first of the next.
    size_t label = std::string_view::npos;
    std::array<size_t, 6> times{};
    size_t count = 0;
    for (size_t i = 0; i < equals;) {
        const char c = line[i];
        if (static_cast<unsigned char>(c) < 0x81) {
            ++i;
        } else if (c == text.load[0] && startsWith(line.substr(i, equals - i), text.load)) {
            label = i;
            count = 0;
            i += text.load.size();
        } else {
            if (c == text.times[0] && i + 1 < equals && line[i + 1] == text.times[1] &&
                label != std::string_view::npos) {
                if (count < times.size()) times[count] = i;
                ++count;
            }
            i += 2;
        }
    }
    if (label == std::string_view::npos) {
        result.reason = "没有“耗热量:”";
        return result;
    }
    if (count != 5) {
        result.reason = count > 5 ? "多于六项输入" : "不是六项输入";
        return result;
    }
    ElementLineReading reading;
    reading.text = line;
    reading.kindText = line.substr(0, label);
    reading.loadText = line.substr(equals + 1);
    const std::optional<Extended> load = readPrintedWhole(reading.loadText);
    if (!load) {
        result.reason = "“=”后不是整数负荷";
        return result;
    }
    reading.load = *load;
    size_t start = label + text.load.size();
    for (size_t k = 0; k < 5; ++k) {
        reading.fields[k] = line.substr(start, times[k] - start);
        start = times[k] + text.times.size();
    }
    // The last input, without the padding in front of "=" (trailing spaces of the input itself
    // cannot be told from it).
    std::string_view last = line.substr(start, equals - start);
    while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
    const std::string& factor = report_format::texts().infiltrationFactor;
    if (last.starts_with(factor)) {
        reading.infiltration = true;
        last.remove_prefix(factor.size());
    }
    reading.fields[5] = last;
    result.reading = reading;
    return result;
}

std::optional<TotalLineReading> readTotalLine(std::string_view line) {
    const std::string& indexLabel = labels().heatIndex;
    for (TotalLabel label : {TotalLabel::Whole, TotalLabel::First, TotalLabel::Second,
                             TotalLabel::Bottom, TotalLabel::Middle, TotalLabel::Top}) {
        const std::string& text = totalLabelText(label);
        if (!startsWith(line, text)) continue;
        const size_t index = line.find(indexLabel, text.size());
        if (index == std::string_view::npos) return std::nullopt;
        TotalLineReading reading;
        reading.text = line;
        reading.label = label;
        reading.loadText = line.substr(text.size(), index - text.size());
        reading.indexText = line.substr(index + indexLabel.size());
        const std::optional<Extended> load = readPrintedWhole(reading.loadText);
        const std::optional<Extended> heatIndex = readPrintedWhole(reading.indexText);
        if (!load || !heatIndex) return std::nullopt;
        reading.load = *load;
        reading.heatIndex = *heatIndex;
        return reading;
    }
    return std::nullopt;
}

const ElementLineReading* RoomReading::infiltrationLine() const {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (it->infiltration) return &*it;
    }
    return nullptr;
}

const TotalLineReading* RoomReading::total(TotalLabel label) const {
    for (const TotalLineReading& line : totals) {
        if (line.label == label) return &line;
    }
    return nullptr;
}

namespace {

// The rooms that unfinished ones left in front of a block's room: each begins with its line of
// "*" and ends where the next begins.
void readLeftovers(std::string_view report, const RoomBlock& block, RoomReading& room) {
    std::vector<RoomBlock> parts;
    Lines lines(report.substr(0, block.roomBegin), block.begin, block.firstLine);
    bool headerNext = false;
    while (lines.next()) {
        if (headerNext) {
            parts.back().headerEnd = lines.end();
            headerNext = false;
        }
        if (isStarLine(lines.line())) {
            if (!parts.empty()) parts.back().end = lines.begin();
            RoomBlock part;
            part.begin = part.roomBegin = lines.begin();
            part.firstLine = part.roomLine = lines.number();
            part.headerBegin = part.headerEnd = lines.nextBegin();
            parts.push_back(part);
            headerNext = true;
        } else if (parts.empty() && room.strayLine == 0) {
            room.strayLine = lines.number();
        }
    }
    if (parts.empty()) return;
    parts.back().end = block.roomBegin;
    room.leftovers.reserve(parts.size());
    for (const RoomBlock& part : parts) room.leftovers.push_back(readRoom(report, part));
}

}  // namespace

RoomReading readRoom(std::string_view report, const RoomBlock& block) {
    RoomReading room;
    room.block = block;
    auto unreadable = [&](const Lines& lines, std::string reason) {
        room.unreadable.push_back({lines.number(), lines.line(), std::move(reason)});
    };
    room.elements.reserve(8);
    room.totals.reserve(3);
    Lines lines(report.substr(0, block.end), block.begin, block.firstLine);
    if (!block.hasRoom()) {
        room.emptyLinesOnly = true;
        while (lines.next()) {
            room.lastLine = lines.number();
            if (lines.line().empty() || !room.unreadable.empty()) continue;
            room.emptyLinesOnly = false;
            unreadable(lines, "不属于任何房间: 前面没有一行“*”");
        }
        room.emptyLinesOnly = room.emptyLinesOnly && room.lastLine != 0;
        return room;
    }
    // Leftovers of an unfinished room are the block's, not the room's.
    if (block.hasLeftovers()) readLeftovers(report, block, room);
    while (lines.next() && lines.number() < block.roomLine) {
    }
    enum class Part { Header, HeaderSeparator, Elements, Totals, Done } part = Part::Header;
    while (lines.next()) {
        const std::string_view line = lines.line();
        switch (part) {
            case Part::Header:
                room.header = readRoomHeader(line);
                if (!room.header) unreadable(lines, "不是房间标题行");
                part = Part::HeaderSeparator;
                break;
            case Part::HeaderSeparator:
                part = Part::Elements;
                if (report_format::isSeparatorLine(line)) break;
                unreadable(lines, "房间标题行后缺少一行“-”");
                [[fallthrough]];
            case Part::Elements:
                if (report_format::isSeparatorLine(line)) {
                    room.separator = true;
                    part = Part::Totals;
                } else if (line.empty()) {
                    part = Part::Done;
                } else {
                    ElementLineResult element = readElementLine(line);
                    if (element.reading) {
                        element.reading->lineNumber = lines.number();
                        room.elements.push_back(*element.reading);
                    } else {
                        unreadable(lines, "不是围护结构行: " + element.reason);
                    }
                }
                break;
            case Part::Totals:
                if (line.empty()) {
                    part = Part::Done;
                } else if (std::optional<TotalLineReading> total = readTotalLine(line)) {
                    total->lineNumber = lines.number();
                    room.totals.push_back(*total);
                } else {
                    unreadable(lines, "不是合计行");
                }
                break;
            case Part::Done:
                unreadable(lines, "房间结束后多出的行");
                break;
        }
    }
    return room;
}

std::string linesText(int first, int last) {
    return "第 " + std::to_string(first) + (last > first ? "–" + std::to_string(last) : "") + " 行";
}

std::string emptyLinesReason(size_t lines) {
    return std::to_string(lines) + " 个空行";
}

std::string noRoomText(const RoomReading& block) {
    const int first = block.block.firstLine;
    if (block.emptyLinesOnly) return emptyLinesText({0, first, block.lastLine});
    return linesText(first, block.lastLine) + ": " + std::string(kNoRoomReason);
}

std::string emptyLinesText(const EmptyLines& lines) {
    return linesText(lines.firstLine, lines.lastLine) + ": " + emptyLinesReason(lines.count());
}

ReportReading readReport(std::string_view report) {
    ReportReading reading;
    reading.index = indexRooms(report);
    reading.header = report.substr(0, reading.index.headerEnd);
    HeaderReading header = ReadProjectHeader(reading.header, ProjectRecord{});
    reading.project = std::move(header.project);
    if (header.stopped) reading.headerError = header.stopped->what();
    reading.rooms.reserve(reading.index.blocks.size());
    for (const RoomBlock& block : reading.index.blocks) {
        reading.rooms.push_back(readRoom(report, block));
    }
    return reading;
}

}  // namespace hestrel
