#include "project_record.h"

#include "numbers.h"

namespace hestrel {

float orientationFactor(const std::string& percentText) {
    Extended percent = parseInt(percentText);
    return fp::narrow(fp::add(fp::div(percent, 100.0f), 1.0f));
}

void fillFromEntries(ProjectRecord& record, const ProjectEntries& entries) {
    std::string* const texts[] = {
        &record.jzXinXi,    &record.jzCengShu,  &record.jzCengGao, &record.jzGaoCha,
        &record.crWaiQiang, &record.crNeiQiang, &record.crWaiMen,  &record.crWaiChuang,
        &record.crDiMian,   &record.crWuDing,   &record.wWenDu,    &record.nWenDu,
    };
    size_t entry = 0;
    for (std::string* text : texts) *text = entries[entry++];
    for (float* factor : {&record.fjBei, &record.fjNan, &record.fjXi, &record.fjDong}) {
        *factor = orientationFactor(entries[entry++]);
    }
    record.jzHuanQi = entries[entry++];
    record.wMiDu = entries[entry];
}

}  // namespace hestrel
