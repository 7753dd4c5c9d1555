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
        for (size_t field = 3; field < 6; ++field) inputs.fields[field] = kUnset;
        try {
            ApplyKindDefaults(project_, kind, inputs);
        } catch (const Error& failure) {
            kinds_[kind].error = failure.what();
        }
        for (size_t field = 3; field < 6; ++field) {
            if (inputs.fields[field] != kUnset)
                kinds_[kind].fields[field - 3] = inputs.fields[field];
        }
    }
}

std::optional<std::string> ProjectDefaults::temperatureDifference(
    std::string_view indoorTemperature, std::string* error) const {
    if (!asked_ || lastIndoor_ != indoorTemperature) {
        asked_ = true;
        lastIndoor_ = indoorTemperature;
        lastError_.clear();
        ElementInputs inputs;
        try {
            UpdateTemperatureDifference(project_, indoorTemperature, inputs);
            lastDifference_ = inputs.fields[2];
        } catch (const Error& failure) {
            lastDifference_.reset();
            lastError_ = failure.what();
        }
    }
    if (error) *error = lastError_;
    return lastDifference_;
}

const std::optional<std::string>& ProjectDefaults::kindField(int kind, size_t field) const {
    return kinds_.at(kind).fields.at(field - 3);
}

std::array<FieldFollow, 6> followProject(const ProjectDefaults& before,
                                         const ProjectDefaults& after, std::optional<int> kind,
                                         std::string_view indoorTemperature,
                                         std::array<std::string, 6>& fields) {
    std::array<FieldFollow, 6> follows{};
    auto follow = [&](size_t field, const std::optional<std::string>& was,
                      const std::optional<std::string>& will, const std::string& why) {
        if (was == will) return;
        std::string& text = fields[field];
        if (was && text == *was) {
            // The panel would stop at this default with the conversion's message.
            if (!will) throw Error(why);
            text = *will;
            follows[field] = FieldFollow::Followed;
        } else if (text != will) {
            follows[field] = FieldFollow::Kept;
        }
    };
    std::string why;
    const std::optional<std::string> was = before.temperatureDifference(indoorTemperature);
    const std::optional<std::string> will = after.temperatureDifference(indoorTemperature, &why);
    follow(2, was, will, why);
    if (!kind) return follows;
    for (size_t field = 3; field < 6; ++field) {
        follow(field, before.kindField(*kind, field), after.kindField(*kind, field),
               after.kindError(*kind));
    }
    return follows;
}

}  // namespace hestrel
