/*
 * Drives the entry form through whole rooms and compares the text on the room sheet, the load
 * slots behind it and the commands the form offers. A room runs in a fixed order: start, ordinary
 * element lines, the infiltration line, compute, then next room, which moves the sheet text into
 * the report. The out-of-turn calls tried here do nothing, while a line with bad input throws, and
 * the tests pin down which counters, texts and flags have changed by then.
 */
#include <gtest/gtest.h>

#include "core/numbers.h"
#include "room_fixture.h"

namespace hestrel {
namespace {

std::string stars() {
    return std::string(60, '*');
}
std::string dashes() {
    return std::string(60, '-');
}

// The flags stand in the order the commands are used, so a single true moves to the right as a
// room proceeds.
struct Availability {
    bool startRoom, addElement, compute, nextRoom;
    bool operator==(const Availability&) const = default;
};

Availability availability(const RoomForm& form) {
    return {form.canStartRoom, form.canAddElement, form.canCompute, form.canNextRoom};
}

// The wall gives 3.30 × 2.80 × 27 × 1.56 × 1.10 = 428.1 and the infiltration 93.7, together 521.8,
// printed as 522. The heat index divides that by the 3.30 × 3.00 floor area of the infiltration
// line: 521.8 / 9.9 = 52.7, printed as 53.
TEST_F(RoomTest, WorkedExampleGivesTheRoomBlockByteForByte) {
    entry.StartRoom();
    add(kNorthWall, {"3.30", "2.80", "27", "1.56", "1.10", "1.00"});
    add(kInfiltration, {"3.30", "3.00", "27", "2.8", "1.337", "3"});
    entry.ComputeRoomTotals();
    entry.NextRoom(report);

    // The empty line at the end arrives with the move to the report; after compute the sheet still
    // ends with the totals line.
    EXPECT_GBK_EQ(stars() + "\r\n" + G("房间类型:卧室     房间编号:1    室内计算温度:18\r\n") +
                      dashes() + "\r\n" +
                      G("北墙耗热量:3.30×2.80×27×1.56×1.10×1.00       =428\r\n"
                        "冷风耗热量:3.30×3.00×27×2.8×1.337×0.281/3    =94\r\n") +
                      dashes() + "\r\n" + G("房间总负荷:522       热指标:53\r\n") + "\r\n",
                  report.text());
    EXPECT_TRUE(report.isModified());
    // Moving on also empties the sheet, advances the room number, zeroes the slots and puts the
    // kind back to the first one.
    EXPECT_EQ(sheet.RoomSheet.text(), "");
    EXPECT_EQ(sheet.RoomNo, 2);
    EXPECT_EQ(entry.form().roomNumber, "2");
    EXPECT_EQ(sheet.SlotLoads, (std::array<float, kSlotCount>{}));
    EXPECT_EQ(entry.form().kindPosition, kNorthWall);
}

TEST_F(RoomTest, CommandsBecomeAvailableInTurnThroughARoom) {
    // This entry has not been told that a project is ready, unlike the one the fixture prepares.
    RoomLoadSheet freshSheet;
    RoomEntry fresh(project, freshSheet);
    EXPECT_EQ(availability(fresh.form()), (Availability{false, false, false, false}));
    fresh.StartRoom();  // unavailable before a project: nothing happens
    EXPECT_EQ(freshSheet.RoomSheet.text(), "");

    EXPECT_EQ(availability(entry.form()), (Availability{true, false, false, false}));
    entry.StartRoom();
    EXPECT_EQ(availability(entry.form()), (Availability{false, true, false, false}));
    add(kNorthWall, {"3.30", "2.80", "27", "1.56", "1.10", "1.00"});
    // Ordinary lines alone never unlock compute, because the floor area comes from the
    // infiltration line.
    EXPECT_EQ(availability(entry.form()), (Availability{false, true, false, false}));
    add(kInfiltration, {"3.30", "3.00", "27", "2.8", "1.337", "3"});
    EXPECT_EQ(availability(entry.form()), (Availability{false, false, true, false}));
    entry.AddElement();  // no line after the infiltration line
    EXPECT_EQ(linesAfterHeader().size(), 2u);
    entry.ComputeRoomTotals();
    EXPECT_EQ(availability(entry.form()), (Availability{false, false, false, true}));
    entry.NextRoom(report);
    EXPECT_EQ(availability(entry.form()), (Availability{true, false, false, false}));

    // Clearing in the middle of a room returns to the state before StartRoom.
    entry.StartRoom();
    add(kSouthWall, {"1", "1", "1", "1", "1", "1"});
    entry.ClearRoom();
    EXPECT_EQ(availability(entry.form()), (Availability{true, false, false, false}));
    EXPECT_EQ(sheet.RoomSheet.text(), "");
    EXPECT_EQ(sheet.RoomNo, 2);  // clearing does not advance the room number
    EXPECT_EQ(entry.form().kindPosition, kNorthWall);
}

// One element line with its expected text and load. The printed load is rounded to a whole number
// with thousands separators, while the slot keeps the unrounded value as a float.
struct LineCase {
    int kind;
    RoomTest::Inputs inputs;
    const char* text;  // UTF-8, up to the padding
    size_t padding;    // spaces that bring the "=" to column 51
    const char* load;
    float slotValue;
};

// Inputs are echoed exactly as typed, so "03" and "2.000000" keep their zeros. 3.3 × 3 × -2 =
// -19.8 shows that a negative load is allowed and is printed as -20.
TEST_F(RoomTest, ElementLinesShowInputsAsTypedAndTheRoundedLoad) {
    const LineCase cases[] = {
        {kNorthWall,
         {"3.30", "2.80", "40", "1.56", "1.10", "1.00"},
         "北墙耗热量:3.30×2.80×40×1.56×1.10×1.00",
         7,
         "634",
         634.2336f},
        {kInfiltration,
         {"3.30", "2.80", "40", "2.8", "1.407", "3"},
         "冷风耗热量:3.30×2.80×40×2.8×1.407×0.281/3",
         4,
         "136",
         136.3858f},
        {kEastWall,
         {"1234.6", "1", "1", "1", "1", "1"},
         "东墙耗热量:1234.6×1×1×1×1×1",
         18,
         "1,235",
         1234.6f},
        {kSouthWall,
         {"3.3", "03", "-2", "1", "1", "1"},
         "南墙耗热量:3.3×03×-2×1×1×1",
         19,
         "-20",
         -19.8f},
        {kWestWall,
         {"123.4567", "2.000000", "1.000000", "1.000", "1.00", "1.0"},
         "西墙耗热量:123.4567×2.000000×1.000000×1.000×1.00×1.0",
         0,
         "247",
         246.9134f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // StartRoom is unavailable while a room is open, so the room of the previous case is
        // cleared first. That also makes each case begin at slot 1 again.
        entry.ClearRoom();
        entry.StartRoom();
        add(c.kind, c.inputs);
        ASSERT_EQ(linesAfterHeader().size(), 1u);
        const std::string before = G(c.text);
        // Checks the table itself: text and padding fill 50 bytes in GBK, where × takes two. The
        // last case is 57 bytes long, so its "=" follows directly without a space.
        EXPECT_TRUE(c.padding == 0 ? before.size() >= 50 : before.size() + c.padding == 50);
        EXPECT_GBK_EQ(before + std::string(c.padding, ' ') + "=" + c.load, linesAfterHeader()[0]);
        EXPECT_EQ(sheet.slot(1), c.slotValue);
    }
    // Length and width come from the infiltration line alone; the ordinary lines and clears after
    // it did not change them.
    EXPECT_EQ(sheet.RoomLength, 3.3f);  // from the infiltration case
    EXPECT_EQ(sheet.RoomWidth, 2.8f);
}

// Floor and roof lines write to fixed slots and do not use up an ordinary number. The south wall
// therefore gets slot 2, although three floor and roof lines stand between it and the north wall.
TEST_F(RoomTest, FloorAndRoofHaveTheirOwnSlotsAndKindsMoveOn) {
    entry.StartRoom();
    add(kNorthWall, {"10", "1", "1", "1", "1", "1"});
    add(kFloor, {"20", "1", "1", "1", "1", "1"});
    EXPECT_EQ(entry.form().kindPosition, kRoof);
    add(kFloor, {"25", "1", "1", "1", "1", "1"});
    add(kRoof, {"30", "1", "1", "1", "1", "1"});
    // After the roof the infiltration line comes, with its heading and defaults.
    EXPECT_EQ(entry.form().kindPosition, kInfiltration);
    EXPECT_EQ(entry.form().inputs.heading, ColumnHeading::Infiltration);
    EXPECT_EQ(entry.form().inputs.fields[3], "2.8");
    EXPECT_EQ(entry.form().inputs.fields[4], "1.337");
    EXPECT_EQ(entry.form().inputs.fields[5], "3");
    add(kSouthWall, {"40", "1", "1", "1", "1", "1"});
    add(kInfiltration, {"50", "1", "1", "1", "1", "1"});
    // Infiltration is the last kind, so the form stays on it instead of moving on.
    EXPECT_EQ(entry.form().kindPosition, kInfiltration);

    std::array<float, kSlotCount> expected{};
    expected[0] = 10;
    expected[1] = 40;
    // Length 50 with the other inputs at 1 leaves 50 × 0.281 / 1.
    expected[2] = 50 * 0.281L;
    expected[kFloorSlot - 1] = 25;  // the second floor line wins
    expected[kRoofSlot - 1] = 30;
    EXPECT_EQ(sheet.SlotLoads, expected);
    // Both floor lines remain in the text, even though only the later load is kept.
    EXPECT_EQ(linesAfterHeader().size(), 6u);
}

// The roof is chosen first so that its coefficient is visible in the form. After typing, the line
// no longer counts as a roof: it takes slot 1, and the roof slot stays at zero.
TEST_F(RoomTest, TypedKindIsAnOrdinaryLineNamedByItsText) {
    entry.StartRoom();
    entry.chooseKind(kRoof);
    entry.typeKind(G("阳台门"));
    EXPECT_EQ(entry.form().kindPosition, std::nullopt);
    EXPECT_EQ(entry.form().inputs.fields[3], "0.70");  // typing applies no defaults
    setInputs({"2", "1", "1", "1", "1", "1"});
    entry.AddElement();
    EXPECT_GBK_EQ(G("阳台门耗热量:2×1×1×1×1×1") + std::string(21, ' ') + "=2",
                  linesAfterHeader()[0]);
    EXPECT_EQ(sheet.slot(1), 2.0f);
    EXPECT_EQ(sheet.slot(kRoofSlot), 0.0f);
    // A typed kind has no successor in the list, so the form goes back to the first kind.
    EXPECT_EQ(entry.form().kindPosition, kNorthWall);
    EXPECT_EQ(entry.form().kindText, G("北墙"));
}

TEST_F(RoomTest, AFailedLineUsesUpASlotNumberAndWritesNothing) {
    entry.StartRoom();
    add(kNorthWall, {"1", "1", "1", "1", "1", "1"});
    entry.chooseKind(kSouthWall);
    setInputs({"2", "1", "x1", "1", "1", "1"});
    EXPECT_EQ(errorOf([&] { entry.AddElement(); }), "“x1”不是有效的数字");
    // The slot number is taken before the inputs are converted. The failed line keeps number 2
    // with a zero load, and the corrected line lands in slot 3.
    EXPECT_EQ(sheet.CurSlot, 2);
    EXPECT_EQ(sheet.NextSlot, 3);
    EXPECT_EQ(sheet.slot(2), 0.0f);
    EXPECT_EQ(linesAfterHeader().size(), 1u);
    EXPECT_EQ(entry.form().kindPosition, kSouthWall);
    entry.setField(2, "1");
    entry.AddElement();
    EXPECT_EQ(sheet.slot(3), 2.0f);

    // The first fault in the order of the formula is the one reported.
    setInputs({"1e4000", "1e4000", "x", "1", "1", "1"});
    EXPECT_EQ(errorOf([&] { entry.AddElement(); }), "数值溢出");
    // A load beyond the range of a stored slot.
    setInputs({"1e30", "1e30", "1", "1", "1", "1"});
    EXPECT_EQ(errorOf([&] { entry.AddElement(); }), "数值溢出");
    EXPECT_EQ(linesAfterHeader().size(), 2u);
}

// Unlike an ordinary line, a failed infiltration line does not advance NextSlot. It can be
// corrected and retried, and it still gets slot 2.
TEST_F(RoomTest, AFailedInfiltrationLineLeavesComputeUnavailable) {
    entry.StartRoom();
    add(kNorthWall, {"1", "1", "1", "1", "1", "1"});
    entry.chooseKind(kInfiltration);
    setInputs({"4", "5", "20", "2.8", "1.337", "0"});
    EXPECT_EQ(errorOf([&] { entry.AddElement(); }), "除数为零");
    EXPECT_EQ(availability(entry.form()), (Availability{false, true, false, false}));
    EXPECT_EQ(sheet.NextSlot, 2);
    EXPECT_EQ(sheet.slot(2), 0.0f);

    // With a zero length the numerator is zero as well, and 0 / 0 is reported differently from a
    // nonzero value divided by zero.
    setInputs({"0", "5", "20", "2.8", "1.337", "0"});
    EXPECT_EQ(errorOf([&] { entry.AddElement(); }), "无效的运算 (零除以零)");
    // A comma is not accepted as a decimal separator.
    setInputs({"4", "5,0", "20", "2.8", "1.337", "3"});
    EXPECT_EQ(errorOf([&] { entry.AddElement(); }), "“5,0”不是有效的数字");
    entry.ComputeRoomTotals();  // not available yet
    EXPECT_EQ(linesAfterHeader().size(), 1u);

    entry.setField(1, "5");
    entry.AddElement();
    EXPECT_EQ(availability(entry.form()), (Availability{false, false, true, false}));
    EXPECT_GT(sheet.slot(2), 0.0f);
}

TEST_F(RoomTest, ARoomHoldsAtMost27OrdinaryLinesBesidesInfiltration) {
    const std::string refusal = "一个房间除地板、屋顶和冷风外最多只能有27行围护结构!";
    entry.StartRoom();
    for (int i = 0; i < 27; ++i) add(kInternalWall, {"1", "1", "1", "1", "1", "1"});
    const std::string sheetBefore = sheet.RoomSheet.text();
    for (int kind : {kNorthWall, kExternalWindow}) {
        entry.chooseKind(kind);
        setInputs({"1", "1", "1", "1", "1", "1"});
        EXPECT_EQ(errorOf([&] { entry.AddElement(); }), refusal);
    }
    entry.typeKind("x");
    EXPECT_EQ(errorOf([&] { entry.AddElement(); }), refusal);
    EXPECT_EQ(sheet.RoomSheet.text(), sheetBefore);
    EXPECT_EQ(sheet.NextSlot, 28);
    EXPECT_EQ(sheet.CurSlot, 27);

    // Floor, roof and infiltration are still accepted when the ordinary slots are full.
    // Infiltration takes slot 28 with 100 × 0.281 = 28.1.
    add(kFloor, {"2", "1", "1", "1", "1", "1"});
    add(kRoof, {"3", "1", "1", "1", "1", "1"});
    add(kInfiltration, {"100", "1", "1", "1", "1", "1"});
    EXPECT_EQ(sheet.slot(28), 28.1f);
    EXPECT_EQ(sheet.slot(kFloorSlot), 2.0f);
    EXPECT_EQ(sheet.slot(kRoofSlot), 3.0f);
}

// Each failed attempt uses a slot number, so 27 failures exhaust the limit with no element line
// written. The infiltration line can still finish the room.
TEST_F(RoomTest, FailedLinesCountTowardsTheLimit) {
    entry.StartRoom();
    entry.chooseKind(kInternalWall);
    setInputs({"", "1", "1", "1", "1", "1"});
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(errorOf([&] { entry.AddElement(); }), "“”不是有效的数字");
    }
    EXPECT_EQ(sheet.NextSlot, 28);
    EXPECT_EQ(errorOf([&] { entry.AddElement(); }),
              "一个房间除地板、屋顶和冷风外最多只能有27行围护结构!");
    add(kInfiltration, {"1", "1", "1", "1", "1", "1"});
    EXPECT_EQ(sheet.CurSlot, 28);
    EXPECT_TRUE(entry.form().canCompute);
}

// The sheet keeps the text of the abandoned room, but StartRoom zeroes the slots. The new
// infiltration line has a temperature difference of 0, so any part of the old 500 or 200 would
// show in the total.
TEST_F(RoomTest, StartingARoomKeepsLeftLinesButNotTheirLoads) {
    entry.StartRoom();
    add(kNorthWall, {"500", "1", "1", "1", "1", "1"});
    add(kFloor, {"200", "1", "1", "1", "1", "1"});
    entry.projectReady();  // New or Open in the middle of the room
    entry.setRoomNumber("7");
    entry.StartRoom();
    EXPECT_EQ(sheet.SlotLoads, (std::array<float, kSlotCount>{}));
    add(kInfiltration, {"4", "5", "0", "1", "1", "1"});
    entry.ComputeRoomTotals();
    const std::string text = sheet.RoomSheet.text();
    // The blank after the number keeps 1 from matching a longer number that begins with 1.
    EXPECT_NE(text.find(G("房间编号:1 ")), std::string::npos);
    EXPECT_NE(text.find(G("房间编号:7 ")), std::string::npos);
    EXPECT_NE(text.find(G("北墙耗热量:500")), std::string::npos);
    EXPECT_TRUE(text.ends_with(G("房间总负荷:0       热指标:0\r\n"))) << readable(text);
}

// The next number comes from the sheet's own counter, so after a typed "12" the form shows "2" and
// not "13". The room type is carried over.
TEST_F(RoomTest, RoomNumberFieldIsUsedAsTypedAndReplacedByNextRoom) {
    entry.setRoomNumber("12");
    entry.setRoomType(G("客厅"));
    entry.StartRoom();
    add(kInfiltration, {"1", "1", "1", "1", "1", "1"});
    entry.ComputeRoomTotals();
    entry.NextRoom(report);
    EXPECT_NE(report.text().find(G("房间类型:客厅     房间编号:12    室内计算温度:18")),
              std::string::npos);
    EXPECT_EQ(entry.form().roomNumber, "2");
    EXPECT_EQ(entry.form().roomType, G("客厅"));
}

// The outdoor temperature is -9, so 20 gives 20 + 9 = 29. Showing a temperature changes only its
// text; with "16" the difference would otherwise become 25.
TEST_F(RoomTest, IndoorTemperatureUpdatesTheDifferenceOnlyOnTheUsersChange) {
    entry.setIndoorTemperature("20");
    EXPECT_EQ(entry.form().inputs.fields[2], "29");
    entry.showIndoorTemperature("16");
    EXPECT_EQ(entry.form().indoorTemperature, "16");
    EXPECT_EQ(entry.form().inputs.fields[2], "29");
    // On the way to a number the text does not convert: the difference stays, the room does not
    // start, and the error says why.
    for (const char* typed : {"", "-", "1-", "2O"}) {
        const Result<void> why = entry.setIndoorTemperature(typed);
        ASSERT_FALSE(why) << typed;
        EXPECT_EQ(why.error().kind(), ErrorKind::NotANumber);
        const std::string message = "“" + std::string(typed) + "”不是有效的数字";
        EXPECT_EQ(why.error().what(), message);
        EXPECT_EQ(entry.form().indoorTemperature, typed);
        EXPECT_EQ(entry.form().inputs.fields[2], "29");
        EXPECT_EQ(errorOf([&] { entry.StartRoom(); }), message);
        // The command stays available, so the user can correct the temperature and start again.
        EXPECT_TRUE(entry.form().canStartRoom);
        EXPECT_EQ(sheet.RoomSheet.text(), "");
    }
    EXPECT_TRUE(entry.setIndoorTemperature("20"));
    entry.StartRoom();
    EXPECT_FALSE(entry.form().canStartRoom);
}

// With indoor 18 and outdoor -6 the difference is 24. An outdoor text that cannot be used is
// passed over without an error, and the last good difference stays.
TEST_F(RoomTest, TheDifferenceFollowsANewProjectsTemperaturesQuietly) {
    project.wWenDu = "-6";
    entry.followProjectTemperatures();
    EXPECT_EQ(entry.form().inputs.fields[2], "24");
    for (const char* outdoor : {"", "-6a", "1e5000"}) {
        project.wWenDu = outdoor;
        EXPECT_EQ(errorOf([&] { entry.followProjectTemperatures(); }), "(no error)");
        EXPECT_EQ(entry.form().inputs.fields[2], "24");
    }
}

// The error comes from preparing the form for the next line, after the line itself has been
// written. The kind has already moved on to the external door, while field 3 still holds the typed
// "1".
TEST_F(RoomTest, DefaultsThatFailAfterALineLeaveTheLineInPlace) {
    project.crWaiMen = "x";
    entry.StartRoom();
    add(kNorthWall, {"1", "1", "1", "1", "1", "1"});
    EXPECT_EQ(errorOf([&] {
                  add(kInternalWall, {"2", "1", "1", "1", "1", "0.5"});
              }),
              "“x”不是有效的数字");
    EXPECT_EQ(linesAfterHeader().size(), 2u);
    // 2 × 0.5 = 1, so the load was stored before the defaults failed.
    EXPECT_EQ(sheet.slot(2), 1.0f);
    EXPECT_EQ(entry.form().kindPosition, kExternalDoor);
    EXPECT_EQ(entry.form().inputs.fields[3], "1");
}

}  // namespace
}  // namespace hestrel
