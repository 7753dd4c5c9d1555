#include "project_fields.h"

#include <algorithm>

#include "core/outdoor_air.h"

namespace hestrel {
namespace {

// The outdoor temperatures offered and the densities at them, by list position: the usual -22
// stands first and again in its place, so that both lists move together.
std::vector<AirDensityEntry> outdoorAirEntries() {
    const auto& table = airDensityTable();
    std::vector<AirDensityEntry> entries;
    for (const AirDensityEntry& entry : table) {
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

ProjectField number(const char* name, std::string ProjectRecord::*text, const char* label,
                    const char* unit, const char* dialogLabel, std::vector<std::string> offered,
                    size_t entry) {
    return {name, FieldKind::Number, text, nullptr, label, unit, dialogLabel, std::move(offered),
            entry};
}

ProjectField addition(const char* name, float ProjectRecord::*factor, const char* label,
                      std::vector<std::string> offered, size_t entry) {
    return {name,     FieldKind::Addition,     nullptr,           factor, label, "",
            std::string(label) + ":", std::move(offered), entry};
}

}  // namespace

const std::vector<ProjectField>& projectFields() {
    using R = ProjectRecord;
    static const std::vector<ProjectField> fields = {
        {"jzXinXi", FieldKind::Text, &R::jzXinXi, nullptr, "工程信息", "", "工程信息", {}, 0},
        number("jzCengShu", &R::jzCengShu, "建筑层数", "F", "建筑层数:",
               {"6", "5", "4", "3", "2", "1"}, 1),
        number("jzCengGao", &R::jzCengGao, "建筑层高", "M", "建筑层高:",
               {"2.8", "3.0", "3.3", "3.6", "3.9", "4.2", "4.5", "4.8", "5.1", "5.4", "5.7", "6.0"},
               2),
        number("jzGaoCha", &R::jzGaoCha, "室内外高差", "M", "室内外高差:",
               {"0.9", "0.15", "0.30", "0.45", "0.60", "0.75", "1.05", "1.20"}, 3),
        number("wWenDu", &R::wWenDu, "室外计算温度", "℃", "室外计算温度(摄氏度):",
               outdoorTemperatures(), 10),
        number("nWenDu", &R::nWenDu, "室内计算温度", "℃", "室内计算温度(摄氏度):",
               {kIndoorTemperatures.begin(), kIndoorTemperatures.end()}, 11),
        number("jzHuanQi", &R::jzHuanQi, "每次换气所需的时间", "h", "每次换气所需的时间(小时):",
               {"3", "4", "2", "1"}, 16),
        number("wMiDu", &R::wMiDu, "室外空气密度", "Kg/M3", "室外空气密度(千克/立方米):",
               airDensities(), 17),
        number("crWaiQiang", &R::crWaiQiang, "外墙传热系数", "W/M2℃",
               "外墙传热系数(瓦/平方米*开):", {"1.56", "1.02", "2.01", "0.70"}, 4),
        number("crNeiQiang", &R::crNeiQiang, "内墙传热系数", "W/M2℃",
               "内墙传热系数(瓦/平方米*开):", {"2.01", "0.60"}, 5),
        number("crWaiMen", &R::crWaiMen, "外门传热系数", "W/M2℃", "外门传热系数(瓦/平方米*开):",
               {"5.00", "3.00"}, 6),
        number("crWaiChuang", &R::crWaiChuang, "外窗传热系数", "W/M2℃",
               "外窗传热系数(瓦/平方米*开):", {"3.26", "4.50"}, 7),
        number("crDiMian", &R::crDiMian, "地面传热系数", "W/M2℃", "地面传热系数(瓦/平方米*开):",
               {"0.70", "2.10", "0.40"}, 8),
        number("crWuDing", &R::crWuDing, "屋顶传热系数", "W/M2℃", "屋顶传热系数(瓦/平方米*开):",
               {"0.70", "1.00"}, 9),
        addition("fjBei", &R::fjBei, "北向附加", {"+10", "+5", "0"}, 12),
        addition("fjNan", &R::fjNan, "南向附加", {"-10", "-5", "0"}, 13),
        addition("fjXi", &R::fjXi, "西向附加", {"0", "-5", "+5"}, 14),
        addition("fjDong", &R::fjDong, "东向附加", {"0", "-5", "+5"}, 15),
    };
    return fields;
}

const std::vector<const ProjectField*>& fieldsInRecordOrder() {
    static const std::vector<const ProjectField*> ordered = [] {
        std::vector<const ProjectField*> fields;
        for (const ProjectField& field : projectFields()) fields.push_back(&field);
        std::sort(fields.begin(), fields.end(),
                  [](const ProjectField* a, const ProjectField* b) { return a->entry < b->entry; });
        return fields;
    }();
    return ordered;
}

const ProjectField* projectField(std::string_view nameOrLabel) {
    for (const ProjectField& field : projectFields()) {
        if (nameOrLabel == field.name || nameOrLabel == field.label) return &field;
    }
    return nullptr;
}

}  // namespace hestrel
