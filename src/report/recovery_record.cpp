#include "recovery_record.h"

#include <bit>
#include <charconv>
#include <cstdint>

#include "core/error.h"
#include "core/project_fields.h"

namespace hestrel {
namespace {

// Each field is "name length LF bytes LF", so any byte may stand in a text and a file cut
// short is noticed. Numbers are decimal texts; floats their 32 bits, so that a slot's load
// comes back to the last bit.
constexpr std::string_view kFirstLine = "Hestrel recovery 1\n";
constexpr std::string_view kLastLine = "end\n";

Error damaged() {
    return Error("恢复文件已损坏,无法恢复!");
}

class FieldWriter {
public:
    std::string bytes;

    void text(std::string_view name, std::string_view value) {
        bytes.append(name).append(" ").append(std::to_string(value.size())).append("\n");
        bytes.append(value).append("\n");
    }
    void number(std::string_view name, const auto& value) {
        text(name, std::to_string(static_cast<std::int64_t>(value)));
    }
    void flag(std::string_view name, const bool& value) { text(name, value ? "1" : "0"); }
    void bits(std::string_view name, const float& value) {
        text(name, std::to_string(std::bit_cast<std::uint32_t>(value)));
    }
    void optionalNumber(std::string_view name, const std::optional<int>& value) {
        text(name, value ? std::to_string(*value) : std::string());
    }
    void document(std::string_view name, const TextDoc& value) {
        text(name, value.text());
        flag(name, value.isModified());
    }
};

class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : rest_(bytes) {}

    std::string_view next(std::string_view name) {
        if (!rest_.starts_with(name) || rest_.substr(name.size()).substr(0, 1) != " ") {
            throw damaged();
        }
        rest_.remove_prefix(name.size() + 1);
        const size_t lineEnd = rest_.find('\n');
        if (lineEnd == std::string_view::npos) throw damaged();
        const auto length = parse<std::uint64_t>(rest_.substr(0, lineEnd));
        rest_.remove_prefix(lineEnd + 1);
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
    f.flag("reportModified", s.reportModified);
    f.text("filePath", s.filePath);
    bool onDisk = s.onDisk.has_value();
    f.flag("onDisk", onDisk);
    if (onDisk) {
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
        if (field->factor) {
            f.bits(field->name, p.*field->factor);
        } else {
            f.text(field->name, p.*field->text);
        }
    }

    auto& sheet = s.sheet;
    f.document("RoomSheet", sheet.RoomSheet);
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

std::string recoveryFile(std::string_view encodedState, std::string_view report) {
    // The report's field is written here, as a large report is copied only once.
    std::string file;
    file.reserve(kFirstLine.size() + encodedState.size() + report.size() + 64);
    file.append(kFirstLine).append(encodedState);
    file.append("report ").append(std::to_string(report.size())).append("\n");
    file.append(report).append("\n").append(kLastLine);
    return file;
}

WorkingState readRecoveryFile(std::string_view bytes, std::string& report) {
    if (!bytes.starts_with(kFirstLine)) {
        // A whole first line of another version: written by a newer Hestrel.
        constexpr std::string_view kAnyVersion = "Hestrel recovery ";
        const size_t lineEnd = bytes.find('\n');
        if (bytes.starts_with(kAnyVersion) && lineEnd != std::string_view::npos &&
            lineEnd > kAnyVersion.size()) {
            throw Error("恢复文件来自较新版本的 Hestrel,无法恢复!");
        }
        throw damaged();
    }
    FieldReader reader(bytes.substr(kFirstLine.size()));
    WorkingState state;
    visit(reader, state);
    report = reader.next("report");
    if (reader.rest() != kLastLine) throw damaged();
    return state;
}

}  // namespace hestrel
