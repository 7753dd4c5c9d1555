/*
 * Copies the project between its record and the dialog's entries, both directions walking the same
 * field table so that each value returns to the slot it came from; only the additions change form,
 * between percent text and factor.
 */
#include "project_record.h"

#include <cmath>

#include "core/numbers.h"
#include "core/project_fields.h"

namespace hestrel {

float orientationFactor(const std::string& percentText) {
    Extended percent = parseInt(percentText);
    return fp::narrow(fp::add(fp::div(percent, 100.0f), 1.0f));
}

std::string additionText(float factor) {
    // Rounds instead of truncating: "15" is stored as about 1.14999998, which gives about
    // 14.999998 here and must come back as 15.
    const long long percent = std::llround((static_cast<Extended>(factor) - 1) * 100);
    return (percent > 0 ? "+" : "") + std::to_string(percent);
}

void fillFromEntries(ProjectRecord& record, const ProjectEntries& entries) {
    for (const ProjectField* field : fieldsInRecordOrder()) {
        const std::string& entry = entries[field->entry];
        if (field->factor) {
            record.*field->factor = orientationFactor(entry);
        } else {
            record.*field->text = entry;
        }
    }
}

ProjectEntries projectEntries(const ProjectRecord& record) {
    ProjectEntries entries;
    for (const ProjectField* field : fieldsInRecordOrder()) {
        entries[field->entry] =
            field->factor ? additionText(record.*field->factor) : record.*field->text;
    }
    return entries;
}

}  // namespace hestrel
