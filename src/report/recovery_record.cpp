/*
 * Encodes a run's working state and report as bytes and rebuilds both from them. One visitor,
 * visit, walks the state's fields with either a FieldWriter or a FieldReader, so the two
 * directions agree on names and order. The encoded state is embedded unchanged both in the whole
 * copy, ahead of the report, and in journal steps, after their edits. Reading takes the whole copy
 * first, then checks each step with readStep before replayStep applies it to the report and swaps
 * in the newer state. Steps must be read in file order, since each one's offsets refer to the
 * report the previous one left.
 */
#include "recovery_record.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "core/error.h"
#include "core/project_fields.h"

namespace hestrel {
namespace {

// Each field is "name length LF bytes LF", so any byte may stand in a text and a file cut
// short is noticed. Numbers are decimal texts; floats their 32 bits, so that a slot's load
// comes back to the last bit. Version 1 had no journal; it reads as a copy without steps.
constexpr std::string_view kFirstLine = "Hestrel recovery 2\n";
// Must stay as long as kFirstLine: readRecoveryFile strips kFirstLine.size() bytes whichever of
// the two it found.
constexpr std::string_view kJournalFreeFirstLine = "Hestrel recovery 1\n";
constexpr std::string_view kLastLine = "end\n";
constexpr std::string_view kCopyEnd = "\nend\n";  // the report's field ends, then the copy
// A step is "step <payload length> <payload hash>" LF, the payload (fields) and LF: the hash
// tells a step whose bytes are not those written.
constexpr std::string_view kStep = "step ";
// A 64-bit hash in hexadecimal, padded with zeros to a fixed width, so a whole step line can be
// checked by length.
constexpr size_t kHashDigits = 16;

Error damaged() {
    return Error(ErrorKind::RecoveryDamaged);
}

// Its methods match FieldReader's by name and argument order, which lets visit take either one.
// Values come by const reference, so a const state can be visited.
class FieldWriter {
public:
    std::string bytes;

    // The length counts the value's bytes without the closing LF: text("a", "xyz") appends "a 3",
    // LF, "xyz", LF.
    void text(std::string_view name, std::string_view value) {
        bytes.append(name).append(" ").append(std::to_string(value.size())).append("\n");
        bytes.append(value).append("\n");
    }
    // An unsigned value with its top bit set goes out negative, 2^64-1 as "-1"; the reader's cast
    // back to the unsigned type restores it.
    void number(std::string_view name, const auto& value) {
        text(name, std::to_string(static_cast<std::int64_t>(value)));
    }
    void flag(std::string_view name, const bool& value) { text(name, value ? "1" : "0"); }
    // 1.0f is written as "1065353216", its bit pattern 0x3F800000, so no decimal rounding comes
    // in.
    void bits(std::string_view name, const float& value) {
        text(name, std::to_string(std::bit_cast<std::uint32_t>(value)));
    }
    // No value is an empty text, which differs from a stored 0.
    void optionalNumber(std::string_view name, const std::optional<int>& value) {
        text(name, value ? std::to_string(*value) : std::string());
    }
    // Two fields under one name, the text and then the modified flag; FieldReader::document reads
    // them in this order.
    void document(std::string_view name, const TextDoc& value) {
        text(name, value.text());
        flag(name, value.isModified());
    }
};

// Consumes the fields from the front. The views it gives point into the bytes it was made with,
// which must outlive them.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : rest_(bytes) {}

    // The fields are not searched: the next one must bear this name or the file is damaged. The
    // space is checked too, so "report" does not match a field called "reportModified".
    std::string_view next(std::string_view name) {
        if (!rest_.starts_with(name) || rest_.substr(name.size()).substr(0, 1) != " ") {
            throw damaged();
        }
        rest_.remove_prefix(name.size() + 1);
        const size_t lineEnd = rest_.find('\n');
        if (lineEnd == std::string_view::npos) throw damaged();
        const auto length = parse<std::uint64_t>(rest_.substr(0, lineEnd));
        rest_.remove_prefix(lineEnd + 1);
        // Comparing with >= leaves room for the closing LF and keeps the index in range; nothing
        // is added to the length, so a huge one cannot wrap round.
        if (length >= rest_.size() || rest_[length] != '\n') throw damaged();
        const std::string_view value = rest_.substr(0, length);
        rest_.remove_prefix(length + 1);
        return value;
    }
    void text(std::string_view name, std::string& value) { value = next(name); }
    template <typename Number>
    void number(std::string_view name, Number& value) {
        value = static_cast<Number>(parse<std::int64_t>(next(name)));
    }
    void flag(std::string_view name, bool& value) {
        const std::string_view shown = next(name);
        if (shown != "0" && shown != "1") throw damaged();
        value = shown == "1";
    }
    void bits(std::string_view name, float& value) {
        value = std::bit_cast<float>(parse<std::uint32_t>(next(name)));
    }
    void optionalNumber(std::string_view name, std::optional<int>& value) {
        const std::string_view shown = next(name);
        // An earlier value must not survive an empty field.
        value.reset();
        if (!shown.empty()) value = parse<int>(shown);
    }
    void document(std::string_view name, TextDoc& value) {
        std::string text(next(name));
        bool modified = false;
        flag(name, modified);
        value.restore(std::move(text), modified);
    }
    std::string_view rest() const { return rest_; }

private:
    template <typename Number>
    static Number parse(std::string_view shown) {
        Number value{};
        const auto [end, problem] =
            std::from_chars(shown.data(), shown.data() + shown.size(), value);
        // from_chars stops at the first character it cannot use, so "12x" would give 12; requiring
        // the end to be reached refuses it.
        if (problem != std::errc() || end != shown.data() + shown.size() || shown.empty()) {
            throw damaged();
        }
        return value;
    }

    std::string_view rest_;
};

// The one list of the state's fields, in file order, for writing and for reading alike.
template <typename Fields, typename State>
void visit(Fields& f, State& s) {
    // Names and order here are the file format: a field added, renamed or moved makes next()
    // refuse files written with the former list.
    f.flag("reportModified", s.reportModified);
    f.text("filePath", s.filePath);
    bool onDisk = s.onDisk.has_value();
    f.flag("onDisk", onDisk);
    if (onDisk) {
        // When reading, the identity starts from its defaults, is filled by the three calls and
        // stored at the end. An absent identity leaves s.onDisk untouched, so the state read into
        // must be a fresh one.
        FileIdentity identity = s.onDisk.value_or(FileIdentity{});
        f.number("size", identity.size);
        f.number("modified", identity.modifiedNs);
        f.number("hash", identity.hash);
        if constexpr (!std::is_const_v<State>) s.onDisk = identity;
    }
    f.text("description", s.description);
    f.flag("panelsShown", s.panelsShown);

    auto& p = s.project;
    for (const ProjectField* field : fieldsInRecordOrder()) {
        // A field without a factor member is taken as a text; the order fieldsInRecordOrder gives
        // is part of the format too.
        if (field->factor) {
            f.bits(field->name, p.*field->factor);
        } else {
            f.text(field->name, p.*field->text);
        }
    }

    auto& sheet = s.sheet;
    f.document("RoomSheet", sheet.RoomSheet);
    // Every slot uses the same name and no count is stored: the position alone tells the slots
    // apart.
    for (auto& load : sheet.SlotLoads) f.bits("SlotLoad", load);
    f.number("CurSlot", sheet.CurSlot);
    f.number("NextSlot", sheet.NextSlot);
    f.number("RoomNo", sheet.RoomNo);
    f.bits("RoomLength", sheet.RoomLength);
    f.bits("RoomWidth", sheet.RoomWidth);
    f.text("SepLine", sheet.SepLine);

    auto& form = s.form;
    f.text("roomType", form.roomType);
    f.text("roomNumber", form.roomNumber);
    f.text("indoorTemperature", form.indoorTemperature);
    f.optionalNumber("kindPosition", form.kindPosition);
    f.text("kindText", form.kindText);
    // The heading travels as a flag: written from the form, or overwritten by the reader and
    // turned back into the enum below.
    bool infiltrationHeading = form.inputs.heading == ColumnHeading::Infiltration;
    f.flag("infiltrationHeading", infiltrationHeading);
    if constexpr (!std::is_const_v<State>) {
        form.inputs.heading =
            infiltrationHeading ? ColumnHeading::Infiltration : ColumnHeading::Element;
    }
    for (auto& field : form.inputs.fields) f.text("field", field);
    f.flag("considerStoreys", form.considerStoreys);
    f.flag("canStartRoom", form.canStartRoom);
    f.flag("canAddElement", form.canAddElement);
    f.flag("canCompute", form.canCompute);
    f.flag("canNextRoom", form.canNextRoom);
}

}  // namespace

std::string encodeWorkingState(const WorkingState& state) {
    FieldWriter writer;
    visit(writer, state);
    return std::move(writer.bytes);
}

// The result only borrows the report, so the caller's text must stay alive and unchanged until the
// pieces are written.
WholeCopy wholeCopy(std::string_view encodedState, std::string_view report) {
    // The report's field is written around it, as a long report is never copied for it.
    std::string beginning;
    // 32 covers "report ", up to 20 digits and the LF, 28 bytes in all.
    beginning.reserve(kFirstLine.size() + encodedState.size() + 32);
    beginning.append(kFirstLine).append(encodedState);
    // Writes by hand the head of the field that reader.next("report") expects; the LF that opens
    // kCopyEnd closes it.
    beginning.append("report ").append(std::to_string(report.size())).append("\n");
    return {std::move(beginning), report, kCopyEnd};
}

std::string recoveryFile(std::string_view encodedState, std::string_view report) {
    const WholeCopy copy = wholeCopy(encodedState, report);
    std::string file;
    file.reserve(copy.beginning.size() + report.size() + copy.end.size());
    file.append(copy.beginning).append(copy.report).append(copy.end);
    return file;
}

namespace {

std::string hashDigits(std::string_view payload) {
    char digits[kHashDigits + 1];
    // Lower case matters: readStep compares the digits as text, and cutStepLine accepts no
    // capitals.
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(contentHash(payload)));
    return digits;
}

// Whether bytes without a line end are the beginning of a step's first line, cut short.
bool cutStepLine(std::string_view bytes) {
    // "st" passes as a beginning of "step ". Further on, "step 12" and "step 12 3fa" pass, while
    // "step 12x" is damage, not a cut.
    if (bytes.size() <= kStep.size()) return kStep.starts_with(bytes);
    if (!bytes.starts_with(kStep)) return false;
    bytes.remove_prefix(kStep.size());
    const size_t space = bytes.find(' ');
    // With no second space, find gives npos and the length is all that remains.
    const std::string_view length = bytes.substr(0, space);
    if (length.find_first_not_of("0123456789") != std::string_view::npos) return false;
    if (space == std::string_view::npos) return true;
    if (length.empty()) return false;
    const std::string_view hash = bytes.substr(space + 1);
    return hash.size() <= kHashDigits &&
           hash.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A step of the journal as the file holds it: its payload, or that the file ends inside it
// (the run was killed while appending it).
struct StepReading {
    bool cut = false;
    std::string_view payload;
    size_t size = 0;  // its bytes in the file

    static StepReading cutShort() {
        StepReading reading;
        reading.cut = true;
        return reading;
    }
};

// Bytes that simply stop early give a cut step; bytes that contradict the form or the hash throw.
StepReading readStep(std::string_view bytes) {
    const size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string_view::npos) {
        if (cutStepLine(bytes)) return StepReading::cutShort();
        throw damaged();
    }
    const std::string_view line = bytes.substr(0, lineEnd);
    const size_t space = line.rfind(' ');
    // The prefix guarantees that a space is found. If the last one is the prefix's own, at index
    // 4, the line has no length field and is refused.
    if (!line.starts_with(kStep) || space < kStep.size() ||
        line.size() - space - 1 != kHashDigits) {
        throw damaged();
    }
    const std::string_view shown = line.substr(kStep.size(), space - kStep.size());
    std::uint64_t length = 0;
    const auto [end, problem] = std::from_chars(shown.data(), shown.data() + shown.size(), length);
    if (problem != std::errc() || end != shown.data() + shown.size() || shown.empty()) {
        throw damaged();
    }
    const std::string_view rest = bytes.substr(lineEnd + 1);
    // The payload needs one more byte after it for its LF, so a length equal to what is left is
    // still a cut step.
    if (length >= rest.size()) return StepReading::cutShort();
    const std::string_view payload = rest.substr(0, length);
    if (rest[length] != '\n' || hashDigits(payload) != line.substr(space + 1)) throw damaged();
    // For a payload of 10 bytes the first line has 24 bytes before its LF, so the size is 24 + 1 +
    // 10 + 1 = 36.
    return {false, payload, lineEnd + 1 + length + 1};
}

// Replays a step's edits on the report and takes its state.
void replayStep(std::string_view payload, std::string& report, WorkingState& state) {
    FieldReader reader(payload);
    std::uint64_t edits = 0;
    reader.number("edits", edits);
    for (std::uint64_t i = 0; i < edits; ++i) {
        std::uint64_t begin = 0;
        std::uint64_t removed = 0;
        reader.number("at", begin);
        reader.number("removed", removed);
        const std::string_view inserted = reader.next("inserted");
        // begin is checked first so that the subtraction cannot wrap. In a report of 100 bytes,
        // begin 100 with removed 0 appends, while begin 90 with removed 11 is refused.
        if (begin > report.size() || removed > report.size() - begin) throw damaged();
        report.replace(begin, removed, inserted);
    }
    // Read into a fresh state, so that an absent file identity is not filled from the step before,
    // and taken only once the payload is used up exactly.
    WorkingState after;
    visit(reader, after);
    if (!reader.rest().empty()) throw damaged();
    state = std::move(after);
}

}  // namespace

std::string journalStep(std::string_view encodedState, const std::vector<ReportEdit>& edits) {
    FieldWriter writer;
    writer.number("edits", edits.size());
    for (const ReportEdit& edit : edits) {
        writer.number("at", edit.begin);
        writer.number("removed", edit.removed);
        writer.text("inserted", edit.inserted);
    }
    // The state goes in without a length of its own, as it is already a run of fields; replayStep
    // visits it straight after the last edit.
    writer.bytes.append(encodedState);
    const std::string& payload = writer.bytes;
    std::string step;
    // 48 covers "step ", up to 20 digits, a space, the 16 hash digits and two LFs, 44 bytes in
    // all.
    step.reserve(payload.size() + 48);
    step.append(kStep).append(std::to_string(payload.size())).append(" ");
    step.append(hashDigits(payload)).append("\n").append(payload).append("\n");
    return step;
}

// The report is filled and edited in place, so after an exception its content is not to be used.
WorkingState readRecoveryFile(std::string_view bytes, std::string& report) {
    const bool journalFree = bytes.starts_with(kJournalFreeFirstLine);
    if (!bytes.starts_with(kFirstLine) && !journalFree) {
        // A whole first line of another version: written by a newer Hestrel.
        constexpr std::string_view kAnyVersion = "Hestrel recovery ";
        const size_t lineEnd = bytes.find('\n');
        // At least one character must follow the prefix: "Hestrel recovery 3" with its LF is too
        // new, the bare prefix with an LF is damaged.
        if (bytes.starts_with(kAnyVersion) && lineEnd != std::string_view::npos &&
            lineEnd > kAnyVersion.size()) {
            throw Error(ErrorKind::RecoveryTooNew);
        }
        throw damaged();
    }
    FieldReader reader(bytes.substr(kFirstLine.size()));
    WorkingState state;
    visit(reader, state);
    report = reader.next("report");
    // next() has already taken the LF that closes the report's field, so kLastLine is matched here
    // rather than kCopyEnd.
    if (!reader.rest().starts_with(kLastLine)) throw damaged();
    std::string_view journal = reader.rest().substr(kLastLine.size());
    if (journalFree && !journal.empty()) throw damaged();
    while (!journal.empty()) {
        const StepReading step = readStep(journal);
        // A cut step reaches to the end of the file, so nothing after it is skipped; report and
        // state stay as the last whole step left them.
        if (step.cut) break;
        replayStep(step.payload, report, state);
        journal.remove_prefix(step.size);
    }
    return state;
}

}  // namespace hestrel
