#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/project_record.h"

// The project's parameters in one table: each value of the record with the header line that
// prints it, the settings dialog's row that takes it and the command line's key that sets it.
// The header, the recovery record, the settings dialog and --set walk this table.
namespace hestrel {

enum class FieldKind {
    Text,      // the free description
    Number,    // a number kept as the text the user typed
    Addition,  // an orientation addition, typed as whole percent and kept as its factor
};

struct ProjectField {
    const char* name;  // the record's member: the settings dialog's field, the recovery key
    FieldKind kind;
    std::string ProjectRecord::*text;  // for Text and Number
    float ProjectRecord::*factor;      // for Addition
    const char* label;                 // the header line's label without its colon (UTF-8),
                                       // the command line's key: "外墙传热系数"
    const char* unit;                  // what follows the value on its header line: "W/M2℃"
    std::string dialogLabel;           // the settings dialog's caption: "外墙传热系数(瓦/平方米*开):"
    std::vector<std::string> offered;  // the settings dialog's list entries
    size_t entry;                      // its place among the dialog's entries (record order)
};

// Every field, in the order the header prints them: the description, the thirteen number lines,
// the four additions.
const std::vector<ProjectField>& projectFields();
// The fields in record order, the order of the settings dialog's entries.
const std::vector<const ProjectField*>& fieldsInRecordOrder();
// A field by its name ("jzCengShu") or its label ("建筑层数"); none for any other text.
const ProjectField* projectField(std::string_view nameOrLabel);

}  // namespace hestrel
