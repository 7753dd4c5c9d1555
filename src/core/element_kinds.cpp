/*
 * Supplies what an element line starts with for each kind: the name and column heading in GBK, and
 * default texts for the last three inputs, taken from the project. ApplyKindDefaults asks
 * kindDefaultSource where a default comes from and has defaultText work it out, which keeps the
 * table of rules apart from the arithmetic. The third input, the temperature difference, is set
 * separately; nonPositiveDifference repeats that subtraction to explain a result of zero or below.
 * Field indexes count from 0, so index 3 is field 4.
 */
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

}  // namespace

const std::string& kindText(int position) {
    // Converted once, at the first call; the references handed out stay valid from then on.
    static const std::array<std::string, kKindCount> texts = [] {
        std::array<std::string, kKindCount> gbkTexts;
        // The order must follow the values of Kind, since the position is the index.
        const char* names[kKindCount] = {"北墙", "南墙", "西墙", "东墙", "内墙",
                                         "外门", "外窗", "地板", "屋顶", "冷风"};
        for (int i = 0; i < kKindCount; ++i) gbkTexts[i] = gbk::fromUtf8(names[i]);
        return gbkTexts;
    }();
    // at() throws std::out_of_range outside 0 to 9; a negative position becomes a huge index and
    // throws too.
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
    inputs.heading =
        *position == kInfiltration ? ColumnHeading::Infiltration : ColumnHeading::Element;
    // Each field is set as soon as its value is known, so a bad storey count leaves the door's
    // coefficient shown.
    for (size_t field = 3; field < 6; ++field) {
        // A north wall gets crWaiQiang as written, fjBei with two decimals and "1.00".
        inputs.fields[field] = defaultText(project, kindDefaultSource(*position, field));
    }
}

std::string defaultText(const ProjectRecord& project, const DefaultSource& source) {
    using Rule = DefaultSource::Rule;
    switch (source.rule) {
        case Rule::Parameter:
            // Passed on without a check that it is a number, so a bad text shows up only when
            // something converts it.
            return project.*source.first;
        case Rule::Difference: {
            // A door or a window loses the difference to the wall it replaces.
            const Extended minuend = parseFloat(project.*source.first);
            // With 4.65 for the door and 1.56 for the wall the result is 3.09. The minuend is
            // converted first, so its error is the one thrown when both texts are bad.
            return twoDecimals(fp::sub(minuend, parseFloat(project.*source.second)));
        }
        // Six storeys give 6 × 0.65 + 1 = 4.90.
        case Rule::DoorStoreys:
            // More on higher buildings, where the stack effect draws cold air in.
            return twoDecimals(fp::add(fp::mul(parseFloat(project.*source.first), 0.65L), 1.0f));
        case Rule::Addition:
            return twoDecimals(project.*source.factor);
        case Rule::Constant:
            break;
    }
    return source.constant;
}

DefaultSource kindDefaultSource(int position, size_t field) {
    using Rule = DefaultSource::Rule;
    using R = ProjectRecord;
    auto parameter = [](std::string R::*text) { return DefaultSource{Rule::Parameter, text}; };
    // Only the pointer is kept, so the text must outlive the source, as string literals do.
    auto constant = [](const char* text) {
        return DefaultSource{Rule::Constant, nullptr, nullptr, nullptr, text};
    };
    auto difference = [](std::string R::*minuend) {
        return DefaultSource{Rule::Difference, minuend, &R::crWaiQiang};
    };
    // Indexed by the kind's position, so the four walls must keep the values 0 to 3 in this order.
    static constexpr float R::*orientations[] = {&R::fjBei, &R::fjNan, &R::fjXi, &R::fjDong};
    // A field below 3 wraps round to a huge index and one above 5 gives at least 3; for a known
    // kind, at() then throws std::out_of_range.
    const size_t at = field - 3;
    switch (position) {
        case kNorthWall:
        case kSouthWall:
        case kWestWall:
        case kEastWall: {
            const DefaultSource addition{Rule::Addition, nullptr, nullptr, orientations[position]};
            return std::array{parameter(&R::crWaiQiang), addition, constant("1.00")}.at(at);
        }
        case kInternalWall:
            return std::array{parameter(&R::crNeiQiang), constant("1.00"), constant("0.40")}.at(at);
        case kExternalDoor:
            return std::array{difference(&R::crWaiMen), constant("1.00"),
                              DefaultSource{Rule::DoorStoreys, &R::jzCengShu}}
                .at(at);
        case kExternalWindow:
            return std::array{difference(&R::crWaiChuang), constant("1.00"), constant("1.00")}.at(
                at);
        case kFloor:
            return std::array{parameter(&R::crDiMian), constant("1.00"), constant("0.70")}.at(at);
        case kRoof:
            return std::array{parameter(&R::crWuDing), constant("1.00"), constant("1.00")}.at(at);
        // Here the last three inputs are room height, air density and hours of one air change, in
        // the order infiltrationLine reads them: it divides by the last.
        case kInfiltration:
            return std::array{parameter(&R::jzCengGao), parameter(&R::wMiDu),
                              parameter(&R::jzHuanQi)}
                .at(at);
        default:
            throw Error(ErrorKind::UnknownElementKind);
    }
}

void UpdateTemperatureDifference(const ProjectRecord& project, std::string_view indoorTemperature,
                                 ElementInputs& inputs) {
    Extended indoor = parseFloat(indoorTemperature);
    // The right side is complete before the assignment, so a text that fails to convert leaves the
    // old difference standing.
    inputs.fields[2] = formatNumber(fp::sub(indoor, parseFloat(project.wWenDu)), 0);
}

std::optional<std::string> nonPositiveDifference(std::string_view indoorTemperature,
                                                 std::string_view outdoorTemperature) {
    const Result<Extended> indoor = convertFloat(indoorTemperature);
    const Result<Extended> outdoor = convertFloat(outdoorTemperature);
    // A text that is no number is no reason to report here, so it ends the check quietly instead
    // of throwing.
    if (!indoor || !outdoor) return std::nullopt;
    std::string difference;
    try {
        difference = formatNumber(fp::sub(*indoor, *outdoor), 0);
    } catch (const Error& failure) {
        // A refusal of the kind that bad input causes, such as an overflow, gives no reason
        // either; other errors are passed on to the caller.
        if (!isEntryRefusal(failure.kind())) throw;
        return std::nullopt;
    }
    // Judged on the text the lines are written with: 0.4 degrees warmer indoors still gives 0.
    std::string digits = difference;
    // Commas in the formatted number would stop it from being read back; the message keeps them.
    std::erase(digits, ',');
    // 18 indoors and 20 outdoors give -2 and a message, 18 and -26 give 44 and none.
    if (!(parseFloat(digits) <= 0)) return std::nullopt;
    return "温差为 " + difference + " ℃ (室内计算温度 " + gbk::toUtf8(indoorTemperature) +
           " ℃, 室外计算温度 " + gbk::toUtf8(outdoorTemperature) + " ℃), 耗热量为零或负值";
}

}  // namespace hestrel
