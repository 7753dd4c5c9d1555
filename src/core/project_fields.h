#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/project_record.h"

// The project's parameters in one table: each value of the record with the header line that
// prints it, the settings dialog's row that takes it and the command line's key that sets it.
// The header, the recovery record, the settings dialog and --set walk this table. Its rows stand
// in record order, which gives each its slot among the settings dialog's entries; its columns
// place each in the header's groups and on the dialog's pages and groups.
namespace hestrel {

enum class FieldKind {
    Text,      // the free description
    Number,    // a number kept as the text the user typed
    Addition,  // an orientation addition, typed as whole percent and kept as its factor
};

// The header's groups of lines in the order it prints them, each closed by a separator line.
enum class HeaderGroup { Description, Building, Climate, Coefficients, Additions };

// The settings dialog's pages, in the order of their tabs.
inline constexpr std::array<const char*, 4> kSettingsPages = {"工程资料", "气象资料", "建筑资料",
                                                              "方向附加"};

// The settings dialog's groups of fields, top down on their pages.
enum class SettingsGroup {
    Building,
    Description,
    Temperatures,
    Coefficients,
    Orientation,
    Infiltration
};
struct SettingsGroupRow {
    SettingsGroup group;
    size_t page;        // in kSettingsPages
    const char* name;   // the group box's name; none for the description, which has no box
    const char* title;  // the group box's caption (UTF-8)
};
inline constexpr std::array<SettingsGroupRow, 6> kSettingsGroups = {{
    {SettingsGroup::Building, 0, "JZCSGrp", "建筑基本参数"},
    {SettingsGroup::Description, 0, nullptr, nullptr},
    {SettingsGroup::Temperatures, 1, "JSWDGrp", "计算温度"},
    {SettingsGroup::Coefficients, 2, "CRXSGrp", "传热系数"},
    {SettingsGroup::Orientation, 3, "FXFJGrp", "方向附加"},
    {SettingsGroup::Infiltration, 3, "LFSTXSGrp", "冷风渗透系数"},
}};

struct ProjectField {
    const char* name;  // the record's member: the settings dialog's field, the recovery key
    FieldKind kind;
    std::string ProjectRecord::*text = nullptr;  // for Text and Number
    float ProjectRecord::*factor = nullptr;      // for Addition
    const char* label;        // the header line's label without its colon (UTF-8),
                              // the command line's key: "外墙传热系数"
    const char* unit;         // what follows the value on its header line: "W/M2℃"
    HeaderGroup header;       // the header's group that prints it
    SettingsGroup group;      // the settings dialog's group that takes it
    std::string dialogLabel;  // the settings dialog's caption: "外墙传热系数(瓦/平方米*开):"
    std::vector<std::string> offered;  // the settings dialog's list entries
    size_t entry = 0;  // its slot among the dialog's entries: its place in the table
};

// The fields in record order, the order of the settings dialog's entries.
const std::vector<const ProjectField*>& fieldsInRecordOrder();
// Every field, in the order the header prints them: by its groups, the description, the storeys,
// the climate, the coefficients and the additions.
const std::vector<ProjectField>& projectFields();
// A field by its name ("jzCengShu") or its label ("建筑层数"); none for any other text.
const ProjectField* projectField(std::string_view nameOrLabel);

}  // namespace hestrel
