#pragma once

#include <array>
#include <string>

namespace hestrel {

// The project's parameters (JZCS). The texts hold exactly what was entered or read back from a
// report, converted only where a calculation needs them; the orientation additions are stored
// as factors (+10 % as the float nearest 1.1).
// The indoor design temperatures offered wherever one is chosen: the project's and each room's.
inline constexpr std::array<const char*, 7> kIndoorTemperatures = {"18", "12", "14", "16",
                                                                   "20", "22", "24"};

struct ProjectRecord {
    std::string jzXinXi;      // description, may hold several lines
    std::string jzCengShu;    // storeys
    std::string jzCengGao;    // storey height, m
    std::string jzGaoCha;     // indoor/outdoor level difference, m
    std::string crWaiQiang;   // external wall coefficient
    std::string crNeiQiang;   // internal wall coefficient
    std::string crWaiMen;     // external door coefficient
    std::string crWaiChuang;  // external window coefficient
    std::string crDiMian;     // ground floor coefficient
    std::string crWuDing;     // roof coefficient
    std::string wWenDu;       // outdoor design temperature
    std::string nWenDu;       // indoor design temperature
    float fjBei = 0;          // north factor
    float fjNan = 0;          // south factor
    float fjXi = 0;           // west factor
    float fjDong = 0;         // east factor
    std::string jzHuanQi;     // hours per air change
    std::string wMiDu;        // outdoor air density
    bool operator==(const ProjectRecord&) const = default;
};

// The settings dialog's eighteen entries, in record order; entries 13 to 16 are the orientation
// additions in whole percent.
using ProjectEntries = std::array<std::string, 18>;

// Fills the record field by field in record order. An addition that is not a whole number stops
// the fill there: the fields before it hold their new values, that one and the rest keep theirs.
void fillFromEntries(ProjectRecord& record, const ProjectEntries& entries);

// The entries that fill the record so again: its texts as they are, the factors as whole percent
// (additionText).
ProjectEntries projectEntries(const ProjectRecord& record);

// 1 + percent / 100 as the stored 32-bit factor.
float orientationFactor(const std::string& percentText);
// The whole percent that gives a factor, as the settings dialog's entries write it: "+10", "0",
// "-5".
std::string additionText(float factor);

}  // namespace hestrel
