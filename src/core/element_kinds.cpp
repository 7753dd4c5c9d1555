#include "element_kinds.h"

#include "core/error.h"
#include "core/gbk.h"
#include "core/numbers.h"

namespace hestrel {
namespace {

// Defaults printed as numbers have 2 decimals, as coefficients and factors are written.
std::string twoDecimals(Extended value) {
    return formatNumber(value, 2);
}

void setDefaults(ElementInputs& inputs, std::string coefficient, std::string orientation,
                 std::string other) {
    inputs.fields[3] = std::move(coefficient);
    inputs.fields[4] = std::move(orientation);
    inputs.fields[5] = std::move(other);
}

}  // namespace

const std::string& kindText(int position) {
    static const std::array<std::string, kKindCount> texts = [] {
        std::array<std::string, kKindCount> gbkTexts;
        const char* names[kKindCount] = {"北墙", "南墙", "西墙", "东墙", "内墙",
                                         "外门", "外窗", "地板", "屋顶", "冷风"};
        for (int i = 0; i < kKindCount; ++i) gbkTexts[i] = gbk::fromUtf8(names[i]);
        return gbkTexts;
    }();
    return texts.at(position);
}

const std::string& columnHeadingText(ColumnHeading heading) {
    // Columns are set apart by ideographic spaces so that they stand over the inputs.
    static const std::string element =
        gbk::fromUtf8("围护结构名称　　　　宽(米)　高(米)　温差(℃)　传热系数　方向附加　其它附加");
    static const std::string infiltration =
        gbk::fromUtf8("围护结构名称　　　　长(米)　宽(米)　温差(℃)　房间高度　空气密度　换气时间");
    return heading == ColumnHeading::Element ? element : infiltration;
}

void ApplyKindDefaults(const ProjectRecord& project, std::optional<int> position,
                       ElementInputs& inputs) {
    if (!position) return;
    auto& fields = inputs.fields;
    inputs.heading =
        *position == kInfiltration ? ColumnHeading::Infiltration : ColumnHeading::Element;
    switch (*position) {
        case kNorthWall:
        case kSouthWall:
        case kWestWall:
        case kEastWall: {
            const float factors[] = {project.fjBei, project.fjNan, project.fjXi, project.fjDong};
            setDefaults(inputs, project.crWaiQiang, twoDecimals(factors[*position]), "1.00");
            break;
        }
        case kInternalWall:
            setDefaults(inputs, project.crNeiQiang, "1.00", "0.40");
            break;
        case kExternalDoor: {
            // A door loses the difference to the wall it replaces, and more on higher buildings
            // where the stack effect draws cold air in. Each field is set as soon as its value
            // is known, so a bad storey count leaves the coefficient shown.
            Extended door = parseFloat(project.crWaiMen);
            fields[3] = twoDecimals(fp::sub(door, parseFloat(project.crWaiQiang)));
            fields[4] = "1.00";
            Extended storeys = parseFloat(project.jzCengShu);
            fields[5] = twoDecimals(fp::add(fp::mul(storeys, 0.65L), 1.0f));
            break;
        }
        case kExternalWindow: {
            Extended window = parseFloat(project.crWaiChuang);
            setDefaults(inputs, twoDecimals(fp::sub(window, parseFloat(project.crWaiQiang))),
                        "1.00", "1.00");
            break;
        }
        case kFloor:
            setDefaults(inputs, project.crDiMian, "1.00", "0.70");
            break;
        case kRoof:
            setDefaults(inputs, project.crWuDing, "1.00", "1.00");
            break;
        case kInfiltration:
            setDefaults(inputs, project.jzCengGao, project.wMiDu, project.jzHuanQi);
            break;
        default:
            break;
    }
}

void UpdateTemperatureDifference(const ProjectRecord& project, std::string_view indoorTemperature,
                                 ElementInputs& inputs) {
    Extended indoor = parseFloat(indoorTemperature);
    inputs.fields[2] = formatNumber(fp::sub(indoor, parseFloat(project.wWenDu)), 0);
}

std::optional<std::string> nonPositiveDifference(std::string_view indoorTemperature,
                                                 std::string_view outdoorTemperature) {
    const Result<Extended> indoor = convertFloat(indoorTemperature);
    const Result<Extended> outdoor = convertFloat(outdoorTemperature);
    if (!indoor || !outdoor) return std::nullopt;
    std::string difference;
    try {
        difference = formatNumber(fp::sub(*indoor, *outdoor), 0);
    } catch (const Error&) {
        return std::nullopt;
    }
    // Judged on the text the lines are written with: 0.4 degrees warmer indoors still gives 0.
    std::string digits = difference;
    std::erase(digits, ',');
    if (!(parseFloat(digits) <= 0)) return std::nullopt;
    return "温差为 " + difference + " ℃ (室内计算温度 " + gbk::toUtf8(indoorTemperature) +
           " ℃, 室外计算温度 " + gbk::toUtf8(outdoorTemperature) + " ℃), 耗热量为零或负值";
}

}  // namespace hestrel
