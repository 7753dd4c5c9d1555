/*
 * Works out what a project puts into a line's fields by default and carries lines from one project
 * to another by comparing two such sets. The kinds' defaults are computed at construction, the
 * temperature difference on request, and a refused conversion is stored as a result instead of
 * thrown. followProject then replaces just the texts that still equal the old default.
 */
#include "project_defaults.h"

#include "core/error.h"

namespace hestrel {
namespace {

// Stands in a field until a kind's defaults set it: no default is ever a lone NUL.
const std::string kUnset(1, '\0');

}  // namespace

ProjectDefaults::ProjectDefaults(const ProjectRecord& project) : project_(project) {
    for (int kind = 0; kind < kKindCount; ++kind) {
        ElementInputs inputs;
        // Marks the three fields so that, after a refusal part of the way through, those already
        // set can be told from those never reached.
        for (size_t field = 3; field < 6; ++field) inputs.fields[field] = kUnset;
        std::optional<Error> stopped;
        try {
            ApplyKindDefaults(project_, kind, inputs);
        } catch (const Error& failure) {
            if (!isEntryRefusal(failure.kind())) throw;
            stopped = failure;
        }
        std::vector<Result<std::string>> fields;
        for (size_t field = 3; field < 6; ++field) {
            if (inputs.fields[field] != kUnset) {
                fields.emplace_back(inputs.fields[field]);
            } else {
                // Relies on ApplyKindDefaults setting all three fields whenever it returns
                // normally; `stopped` is empty in that case.
                fields.emplace_back(*stopped);
            }
        }
        kinds_.push_back(std::move(fields));
    }
}

const Result<std::string>& ProjectDefaults::temperatureDifference(
    std::string_view indoorTemperature) const {
    // The returned reference is to this one cached result, so a later call with another
    // temperature overwrites what an earlier caller still holds. Refusals are cached like values.
    if (!lastDifference_ || lastIndoor_ != indoorTemperature) {
        lastIndoor_ = indoorTemperature;
        ElementInputs inputs;
        try {
            UpdateTemperatureDifference(project_, indoorTemperature, inputs);
            lastDifference_ = Result<std::string>(inputs.fields[2]);
        } catch (const Error& failure) {
            if (!isEntryRefusal(failure.kind())) throw;
            lastDifference_ = Result<std::string>(failure);
        }
    }
    return *lastDifference_;
}

const Result<std::string>& ProjectDefaults::kindField(int kind, size_t field) const {
    // A field below 3 wraps to a huge index, so at() throws for it as it does for an unknown kind.
    return kinds_.at(static_cast<size_t>(kind)).at(field - 3);
}

std::array<FieldFollow, 6> followProject(const ProjectDefaults& before,
                                         const ProjectDefaults& after, std::optional<int> kind,
                                         std::string_view indoorTemperature,
                                         std::array<std::string, 6>& fields) {
    std::array<FieldFollow, 6> follows{};
    auto follow = [&](size_t field, const Result<std::string>& was,
                      const Result<std::string>& will) {
        // Two refusals count as no change, even when their reasons differ.
        if (was.ok() == will.ok() && (!was.ok() || *was == *will)) return;
        std::string& text = fields[field];
        // With an old default of "40" and a new one of "42", a field holding "40" becomes "42",
        // "45" is kept and reported, and "42" already agrees and stays Same. The comparison is of
        // texts, so "40.0" counts as typed.
        if (was.ok() && text == *was) {
            // The panel would stop at this default with the conversion's message.
            text = will.value();
            follows[field] = FieldFollow::Followed;
        } else if (!will.ok() || text != *will) {
            follows[field] = FieldFollow::Kept;
        }
    };
    follow(2, before.temperatureDifference(indoorTemperature),
           after.temperatureDifference(indoorTemperature));
    if (!kind) return follows;
    for (size_t field = 3; field < 6; ++field) {
        follow(field, before.kindField(*kind, field), after.kindField(*kind, field));
    }
    return follows;
}

}  // namespace hestrel
