/*
 * Holds the one table that describes the project's fields: their record members, labels, units,
 * header groups and offered values. The table is written in record order, each row is stamped with
 * its slot, and a stable sort by header group then gives the order that projectFields returns. The
 * record-order view and the lookup by name both point into that sorted vector, which is built once
 * and not changed afterwards, so their pointers stay valid while the program runs.
 */
#include "project_fields.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "core/outdoor_air.h"

namespace hestrel {
namespace {

// The outdoor temperatures offered and the densities at them, by list position: the usual -22
// stands first and again in its place, so that both lists move together.
std::vector<AirDensityEntry> outdoorAirEntries() {
    const auto& table = airDensityTable();
    std::vector<AirDensityEntry> entries;
    for (const AirDensityEntry& entry : table) {
        // If the usual temperature were changed to one outside the table, nothing would be put in
        // front and the lists would simply start at -1.
        if (entry.temperature == kUsualOutdoorTemperature) entries.push_back(entry);
    }
    entries.insert(entries.end(), table.begin(), table.end());
    return entries;
}

std::vector<std::string> outdoorTemperatures() {
    std::vector<std::string> temperatures;
    for (const AirDensityEntry& entry : outdoorAirEntries()) {
        temperatures.push_back(std::to_string(entry.temperature));
    }
    return temperatures;
}

std::vector<std::string> airDensities() {
    std::vector<std::string> densities;
    for (const AirDensityEntry& entry : outdoorAirEntries()) {
        densities.push_back(densityText(entry.thousandths));
    }
    return densities;
}

using R = ProjectRecord;
using G = SettingsGroup;

// Describes a field whose value is kept as text in the record. `text` is a pointer to a member,
// not to a value, so one description serves any ProjectRecord. `factor` and `entry` are not set
// here; recordOrder fills in `entry` once the row's place is known.
ProjectField number(const char* name, std::string R::*text, const char* label, const char* unit,
                    HeaderGroup header, G group, std::string dialogLabel,
                    std::vector<std::string> offered) {
    return {.name = name,
            .kind = FieldKind::Number,
            .text = text,
            .label = label,
            .unit = unit,
            .header = header,
            .group = group,
            .dialogLabel = std::move(dialogLabel),
            .offered = std::move(offered)};
}

// The coefficients differ in member, label and offered values alone; the shared unit and both
// groups are fixed here. The dialog's label is derived from the header's, so changing `label`
// changes both, as well as the text that projectField matches.
ProjectField coefficient(const char* name, std::string R::*text, const char* label,
                         std::vector<std::string> offered) {
    return number(name, text, label, "W/M2℃", HeaderGroup::Coefficients, G::Coefficients,
                  std::string(label) + "(瓦/平方米*开):", std::move(offered));
}

// Unlike number(), this binds a float member through `factor` and leaves `text` unset, so code
// that uses a field must look at its kind before choosing which of the two pointers to follow.
ProjectField addition(const char* name, float R::*factor, const char* label,
                      std::vector<std::string> offered) {
    return {.name = name,
            .kind = FieldKind::Addition,
            .factor = factor,
            .label = label,
            .unit = "",
            .header = HeaderGroup::Additions,
            .group = G::Orientation,
            .dialogLabel = std::string(label) + ":",
            .offered = std::move(offered)};
}

// The table in record order: a field's place is its slot among the settings dialog's entries.
auto recordOrder() {
    // The array's length is deduced from the rows, which is what lets the assertion below compare
    // it with the dialog's entries at compile time.
    auto fields = std::to_array<ProjectField>({
        {"jzXinXi",
         FieldKind::Text,
         &R::jzXinXi,
         nullptr,
         "工程信息",
         "",
         HeaderGroup::Description,
         G::Description,
         "工程信息",
         {}},
        number("jzCengShu", &R::jzCengShu, "建筑层数", "F", HeaderGroup::Building, G::Building,
               "建筑层数:", {"6", "5", "4", "3", "2", "1"}),
        number(
            "jzCengGao", &R::jzCengGao, "建筑层高", "M", HeaderGroup::Building, G::Building,
            "建筑层高:",
            {"2.8", "3.0", "3.3", "3.6", "3.9", "4.2", "4.5", "4.8", "5.1", "5.4", "5.7", "6.0"}),
        number("jzGaoCha", &R::jzGaoCha, "室内外高差", "M", HeaderGroup::Building, G::Building,
               "室内外高差:", {"0.9", "0.15", "0.30", "0.45", "0.60", "0.75", "1.05", "1.20"}),
        coefficient("crWaiQiang", &R::crWaiQiang, "外墙传热系数", {"1.56", "1.02", "2.01", "0.70"}),
        coefficient("crNeiQiang", &R::crNeiQiang, "内墙传热系数", {"2.01", "0.60"}),
        coefficient("crWaiMen", &R::crWaiMen, "外门传热系数", {"5.00", "3.00"}),
        coefficient("crWaiChuang", &R::crWaiChuang, "外窗传热系数", {"3.26", "4.50"}),
        coefficient("crDiMian", &R::crDiMian, "地面传热系数", {"0.70", "2.10", "0.40"}),
        coefficient("crWuDing", &R::crWuDing, "屋顶传热系数", {"0.70", "1.00"}),
        number("wWenDu", &R::wWenDu, "室外计算温度", "℃", HeaderGroup::Climate, G::Temperatures,
               "室外计算温度(摄氏度):", outdoorTemperatures()),
        number("nWenDu", &R::nWenDu, "室内计算温度", "℃", HeaderGroup::Climate, G::Temperatures,
               "室内计算温度(摄氏度):", {kIndoorTemperatures.begin(), kIndoorTemperatures.end()}),
        addition("fjBei", &R::fjBei, "北向附加", {"+10", "+5", "0"}),
        addition("fjNan", &R::fjNan, "南向附加", {"-10", "-5", "0"}),
        addition("fjXi", &R::fjXi, "西向附加", {"0", "-5", "+5"}),
        addition("fjDong", &R::fjDong, "东向附加", {"0", "-5", "+5"}),
        number("jzHuanQi", &R::jzHuanQi, "每次换气所需的时间", "h", HeaderGroup::Climate,
               G::Infiltration, "每次换气所需的时间(小时):", {"3", "4", "2", "1"}),
        number("wMiDu", &R::wMiDu, "室外空气密度", "Kg/M3", HeaderGroup::Climate, G::Temperatures,
               "室外空气密度(千克/立方米):", airDensities()),
    });
    // Catches a missing or surplus row, but not two rows that have changed places: the count would
    // still agree while both fields pointed at each other's entries. A new row must therefore go
    // in at the position of its entry in ProjectEntries.
    static_assert(fields.size() == std::tuple_size_v<ProjectEntries>,
                  "one field for each of the settings dialog's entries");
    // The slot has to be stamped while the rows are still in record order. After the sort in
    // projectFields a row's position no longer tells its entry, and fieldsInRecordOrder depends on
    // this number to restore the order.
    for (size_t slot = 0; slot < fields.size(); ++slot) fields[slot].entry = slot;
    return fields;
}

}  // namespace

const std::vector<ProjectField>& projectFields() {
    // The header prints its groups in turn, each group's lines in record order.
    static const std::vector<ProjectField> fields = [] {
        const auto table = recordOrder();
        std::vector<ProjectField> ordered(table.begin(), table.end());
        // The comparison sees the header group alone, so an unstable sort could shuffle the lines
        // within a group. Slots 10, 11, 16 and 17 all belong to Climate, for example; they come
        // out next to each other and in that order, although the additions stand between them in
        // the table. The groups themselves follow the order in which HeaderGroup's values compare.
        std::stable_sort(
            ordered.begin(), ordered.end(),
            [](const ProjectField& a, const ProjectField& b) { return a.header < b.header; });
        return ordered;
    }();
    return fields;
}

const std::vector<const ProjectField*>& fieldsInRecordOrder() {
    static const std::vector<const ProjectField*> ordered = [] {
        std::vector<const ProjectField*> fields;
        for (const ProjectField& field : projectFields()) fields.push_back(&field);
        // Slots are unique, so a plain sort has no ties to settle. Pointers are sorted instead of
        // copies, so a field reached this way is the same object that projectFields and
        // projectField give.
        std::sort(fields.begin(), fields.end(),
                  [](const ProjectField* a, const ProjectField* b) { return a->entry < b->entry; });
        return fields;
    }();
    return ordered;
}

// Accepts either the record name or the header label, such as "wWenDu" or "室外计算温度", and needs an
// exact match: case, spaces and a trailing colon all count. The dialog's label is not searched.
// Callers must check for null, the answer to an unknown text.
const ProjectField* projectField(std::string_view nameOrLabel) {
    for (const ProjectField& field : projectFields()) {
        if (nameOrLabel == field.name || nameOrLabel == field.label) return &field;
    }
    return nullptr;
}

}  // namespace hestrel
