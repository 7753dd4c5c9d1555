/*
 * Checks how a list of eighteen typed project entries becomes a project record, and how that
 * record then supplies defaults for the six input fields of an element line. Several tests fill a
 * record from one shared list, change a field or two and compare the resulting texts exactly. The
 * failure tests also pin down what survives an error: values are written in a fixed order, and
 * those written before the fault stay.
 */
#include <gtest/gtest.h>

#include "core/element_kinds.h"
#include "core/error.h"
#include "core/numbers.h"
#include "core/project_record.h"
#include "gbk_text.h"

namespace hestrel {
namespace {

// Position decides meaning: index 4 is the external wall coefficient, 6 and 7 the external door
// and window, 10 and 11 the outdoor and indoor temperatures, 12 to 15 the north, south, west and
// east additions. The expected numbers in the tests below are worked out from these values.
ProjectEntries exampleEntries() {
    return {G("示例工程"), "6",   "2.8", "0.9", "1.56", "2.01", "5.00", "3.26", "0.70",
            "0.70",        "-22", "18",  "+10", "-10",  "0",    "5",    "3",    "1.407"};
}

TEST(ProjectRecord, FillsEveryFieldFromItsEntry) {
    ProjectRecord record;
    fillFromEntries(record, exampleEntries());
    EXPECT_EQ(record.jzXinXi, G("示例工程"));
    EXPECT_EQ(record.jzCengShu, "6");
    EXPECT_EQ(record.crWaiQiang, "1.56");
    EXPECT_EQ(record.crWuDing, "0.70");
    EXPECT_EQ(record.wWenDu, "-22");
    EXPECT_EQ(record.nWenDu, "18");
    // The additions are typed as percentages but stored as factors, so "+10" is kept as 1.1 and
    // "5" as 1.05.
    EXPECT_EQ(record.fjBei, 1.1f);
    EXPECT_EQ(record.fjNan, 0.9f);
    EXPECT_EQ(record.fjXi, 1.0f);
    EXPECT_EQ(record.fjDong, 1.05f);
    EXPECT_EQ(record.jzHuanQi, "3");
    EXPECT_EQ(record.wMiDu, "1.407");
}

// The factor is 1 + percent / 100: " 899" gives 1 + 8.99 = 9.99, and "-100" gives 0. The sign is
// optional and a leading blank is accepted.
TEST(ProjectRecord, OrientationAdditionsBecomeFactors) {
    const std::pair<const char*, const char*> cases[] = {
        {"+10", "1.10"}, {"-10", "0.90"},  {"0", "1.00"},    {"+5", "1.05"},
        {"-5", "0.95"},  {"+100", "2.00"}, {"-100", "0.00"}, {" 899", "9.99"},
    };
    for (const auto& [percent, printed] : cases) {
        EXPECT_EQ(formatNumber(orientationFactor(percent), 2), printed) << percent;
    }
    EXPECT_EQ(orientationFactor("+100"), 2.0f);
    EXPECT_EQ(orientationFactor("0"), 1.0f);
}

// Refilling a record that already holds values shows where the fill stops. Indexes 0, 11 and 12
// precede the bad text at 13 and are replaced; 14 and 16 follow it and keep their old values.
TEST(ProjectRecord, FillStopsAtAnAdditionThatIsNotAWholeNumber) {
    ProjectRecord record;
    fillFromEntries(record, exampleEntries());
    ProjectEntries entries = exampleEntries();
    entries[0] = "new";
    entries[11] = "20";
    entries[12] = "-5";
    entries[13] = "5.5";
    entries[14] = "+100";
    entries[16] = "9";
    try {
        fillFromEntries(record, entries);
        FAIL() << "5.5 was taken";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "“5.5”不是有效的整数");
    }
    EXPECT_EQ(record.jzXinXi, "new");
    EXPECT_EQ(record.nWenDu, "20");
    EXPECT_EQ(record.fjBei, 0.95f);  // before the failing one: new
    EXPECT_EQ(record.fjNan, 0.9f);   // the failing one and the rest: old
    EXPECT_EQ(record.fjXi, 1.0f);
    EXPECT_EQ(record.jzHuanQi, "3");
}

// Expected heading and last three fields for one kind; the first three fields are not touched by
// defaults.
struct DefaultsCase {
    int kind;
    ColumnHeading heading;
    const char* field4;
    const char* field5;
    const char* field6;
};

// Door and window take their coefficient less that of the external wall: 5.00 - 1.56 = 3.44 and
// 3.26 - 1.56 = 1.70. Infiltration copies room height, air density and air change time as they
// were typed.
TEST(KindDefaults, EachKindTakesItsDefaultsFromTheProject) {
    ProjectRecord project;
    fillFromEntries(project, exampleEntries());
    const DefaultsCase cases[] = {
        {kNorthWall, ColumnHeading::Element, "1.56", "1.10", "1.00"},
        {kSouthWall, ColumnHeading::Element, "1.56", "0.90", "1.00"},
        {kWestWall, ColumnHeading::Element, "1.56", "1.00", "1.00"},
        {kEastWall, ColumnHeading::Element, "1.56", "1.05", "1.00"},
        {kInternalWall, ColumnHeading::Element, "2.01", "1.00", "0.40"},
        {kExternalDoor, ColumnHeading::Element, "3.44", "1.00", "4.90"},
        {kExternalWindow, ColumnHeading::Element, "1.70", "1.00", "1.00"},
        {kFloor, ColumnHeading::Element, "0.70", "1.00", "0.70"},
        {kRoof, ColumnHeading::Element, "0.70", "1.00", "1.00"},
        {kInfiltration, ColumnHeading::Infiltration, "2.8", "1.407", "3"},
    };
    for (const auto& c : cases) {
        ElementInputs inputs;
        // Starting from the opposite heading proves that the call sets it, rather than finding it
        // right already.
        inputs.heading = c.heading == ColumnHeading::Element ? ColumnHeading::Infiltration
                                                             : ColumnHeading::Element;
        inputs.fields = {"a", "b", "c", "d", "e", "f"};
        ApplyKindDefaults(project, c.kind, inputs);
        EXPECT_EQ(inputs.heading, c.heading) << c.kind;
        const std::array<std::string, 6> expected{"a", "b", "c", c.field4, c.field5, c.field6};
        EXPECT_EQ(inputs.fields, expected) << c.kind;
    }
}

// The expected door additions fit 1 + 0.65 × storeys: 6 gives 4.90, 2 gives 2.30 and 1 gives 1.65.
TEST(KindDefaults, DoorAdditionFollowsTheStoreysAndDifferencesMayBeNegative) {
    ProjectRecord project;
    fillFromEntries(project, exampleEntries());
    for (const auto& [storeys, addition] : {std::pair{"6", "4.90"}, {"2", "2.30"}, {"1", "1.65"}}) {
        project.jzCengShu = storeys;
        ElementInputs inputs;
        ApplyKindDefaults(project, kExternalDoor, inputs);
        EXPECT_EQ(inputs.fields[5], addition) << storeys;
    }
    // 1.00 - 1.56 = -0.56, so the difference is not held at zero.
    project.crWaiChuang = "1.00";
    ElementInputs inputs;
    ApplyKindDefaults(project, kExternalWindow, inputs);
    EXPECT_EQ(inputs.fields[3], "-0.56");
}

TEST(KindDefaults, TypedKindChangesNothingAndFailuresKeepWhatWasSet) {
    ProjectRecord project;
    fillFromEntries(project, exampleEntries());
    ElementInputs inputs;
    inputs.heading = ColumnHeading::Infiltration;
    // Without a kind position there is nothing to look defaults up by, so heading and fields both
    // stay.
    ApplyKindDefaults(project, std::nullopt, inputs);
    EXPECT_EQ(inputs.heading, ColumnHeading::Infiltration);
    EXPECT_EQ(inputs.fields, ElementInputs{}.fields);

    // The storeys are needed only for field 5, so the heading and fields 3 and 4 are already set
    // when the conversion fails.
    project.jzCengShu = "six";
    EXPECT_THROW(ApplyKindDefaults(project, kExternalDoor, inputs), Error);
    EXPECT_EQ(inputs.heading, ColumnHeading::Element);
    EXPECT_EQ(inputs.fields[3], "3.44");
    EXPECT_EQ(inputs.fields[4], "1.00");
    EXPECT_EQ(inputs.fields[5], "1");

    // Now the very first difference cannot be formed, so only the heading has changed.
    project.crWaiMen = "x";
    inputs = ElementInputs{};
    inputs.heading = ColumnHeading::Infiltration;
    try {
        ApplyKindDefaults(project, kExternalDoor, inputs);
        FAIL();
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "“x”不是有效的数字");
    }
    EXPECT_EQ(inputs.heading, ColumnHeading::Element);
    EXPECT_EQ(inputs.fields, ElementInputs{}.fields);
}

// In GBK a Chinese character, a full-width space and ℃ take two bytes each and ASCII takes one.
// The name column is 6 characters and 4 spaces, 20 bytes, and both headings share the same column
// widths.
TEST(KindDefaults, ColumnHeadingsAre74Bytes) {
    EXPECT_EQ(columnHeadingText(ColumnHeading::Element),
              G("围护结构名称　　　　宽(米)　高(米)　温差(℃)　传热系数　方向附加　其它附加"));
    EXPECT_EQ(columnHeadingText(ColumnHeading::Element).size(), 74u);
    EXPECT_EQ(columnHeadingText(ColumnHeading::Infiltration),
              G("围护结构名称　　　　长(米)　宽(米)　温差(℃)　房间高度　空气密度　换气时间"));
    EXPECT_EQ(kindText(kInfiltration), G("冷风"));
}

// The difference is indoor minus outdoor, rounded to a whole number: 18.6 + 22 = 40.6 gives "41",
// and -30 + 22 gives "-8".
TEST(TemperatureDifference, FollowsTheIndoorTemperature) {
    ProjectRecord project;
    project.wWenDu = "-22";
    for (const auto& [indoor, difference] :
         {std::pair{"18", "40"}, {"20", "42"}, {"16", "38"}, {"18.6", "41"}, {"-30", "-8"}}) {
        ElementInputs inputs;
        UpdateTemperatureDifference(project, indoor, inputs);
        EXPECT_EQ(inputs.fields[2], difference) << indoor;
    }
    ElementInputs inputs;
    // The 8 is a full-width digit, which does not convert. Neither a bad indoor text nor an empty
    // outdoor one changes the field.
    EXPECT_THROW(UpdateTemperatureDifference(project, "1８", inputs), Error);
    EXPECT_EQ(inputs.fields[2], "40");
    project.wWenDu = "";
    EXPECT_THROW(UpdateTemperatureDifference(project, "18", inputs), Error);
    EXPECT_EQ(inputs.fields[2], "40");
}

}  // namespace
}  // namespace hestrel
