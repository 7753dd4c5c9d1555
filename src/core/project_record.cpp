#include "project_record.h"

#include <cmath>

#include "core/numbers.h"

namespace hestrel {

float orientationFactor(const std::string& percentText) {
    Extended percent = parseInt(percentText);
    return fp::narrow(fp::add(fp::div(percent, 100.0f), 1.0f));
}

std::string additionText(float factor) {
    const long long percent = std::llround((static_cast<Extended>(factor) - 1) * 100);
    return (percent > 0 ? "+" : "") + std::to_string(percent);
}

namespace {

// The record's fields in record order: the twelve texts before the factors, the two after them.
constexpr std::string ProjectRecord::*kTextsBeforeFactors[] = {
    &ProjectRecord::jzXinXi,  &ProjectRecord::jzCengShu,   &ProjectRecord::jzCengGao,
    &ProjectRecord::jzGaoCha, &ProjectRecord::crWaiQiang,  &ProjectRecord::crNeiQiang,
    &ProjectRecord::crWaiMen, &ProjectRecord::crWaiChuang, &ProjectRecord::crDiMian,
    &ProjectRecord::crWuDing, &ProjectRecord::wWenDu,      &ProjectRecord::nWenDu};
constexpr float ProjectRecord::*kFactors[] = {&ProjectRecord::fjBei, &ProjectRecord::fjNan,
                                              &ProjectRecord::fjXi, &ProjectRecord::fjDong};
constexpr std::string ProjectRecord::*kTextsAfterFactors[] = {&ProjectRecord::jzHuanQi,
                                                              &ProjectRecord::wMiDu};

}  // namespace

void fillFromEntries(ProjectRecord& record, const ProjectEntries& entries) {
    size_t entry = 0;
    for (auto text : kTextsBeforeFactors) record.*text = entries[entry++];
    for (auto factor : kFactors) record.*factor = orientationFactor(entries[entry++]);
    for (auto text : kTextsAfterFactors) record.*text = entries[entry++];
}

ProjectEntries projectEntries(const ProjectRecord& record) {
    ProjectEntries entries;
    size_t entry = 0;
    for (auto text : kTextsBeforeFactors) entries[entry++] = record.*text;
    for (auto factor : kFactors) entries[entry++] = additionText(record.*factor);
    for (auto text : kTextsAfterFactors) entries[entry++] = record.*text;
    return entries;
}

}  // namespace hestrel
