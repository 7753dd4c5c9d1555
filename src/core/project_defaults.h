#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/element_kinds.h"
#include "core/error.h"
#include "core/project_record.h"

// How the inputs of a room's lines follow a change of the project: where a field holds what
// the old project gave it by default, it takes the new project's default; what the user typed
// stays.
namespace hestrel {

// The texts a project puts into a line's input fields by default, worked out once.
class ProjectDefaults {
public:
    explicit ProjectDefaults(const ProjectRecord& project);

    // Field 3: the room's indoor temperature less the outdoor one, as the room panel computes
    // it, or why not (either text is no number).
    const Result<std::string>& temperatureDifference(std::string_view indoorTemperature) const;
    // Field 4, 5 or 6 (`field` 3 to 5) of a kind from the list, or why the kind's defaults stop
    // before it (a project text that it comes from, or one before it, is no number).
    const Result<std::string>& kindField(int kind, size_t field) const;

private:
    ProjectRecord project_;
    std::vector<std::vector<Result<std::string>>> kinds_;  // three fields a kind
    // Most rooms of a project share an indoor temperature: the last one asked is kept.
    mutable std::string lastIndoor_;
    mutable std::optional<Result<std::string>> lastDifference_;
};

enum class FieldFollow {
    Same,      // the change gives this field nothing new
    Followed,  // it held the old project's default and now holds the new one
    Kept,      // typed by the user where the project's default changes: it stays
};

// Carries a line's six inputs over to another project. Fields 1 and 2 always stay; field 3
// follows the temperatures; fields 4 to 6 follow the kind's defaults, except on a line whose
// kind was typed (no list position), which keeps them. Throws when the new project cannot give
// a default that the line takes (a project text that is no number), with the conversion's message.
std::array<FieldFollow, 6> followProject(const ProjectDefaults& before,
                                         const ProjectDefaults& after, std::optional<int> kind,
                                         std::string_view indoorTemperature,
                                         std::array<std::string, 6>& fields);

}  // namespace hestrel
