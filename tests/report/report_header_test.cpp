/*
 * Writes the project header of a report, reads it back and checks which headers and file
 * beginnings are accepted. The fixture keeps two sets of objects, one that writes and one that
 * reads, so a value found after reading cannot be left over from writing. The reader takes
 * hand-edited text leniently and stops at a factor it cannot parse, while checkHeader wants each
 * labelled line in its place and names the first that is not. The remaining tests cover what is
 * checked before a header is written and how a file is judged by its first bytes. Report text is
 * GBK, so UTF-8 literals pass through G().
 */
#include "report/report_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "error_text.h"
#include "gbk_text.h"
#include "test_data.h"

namespace hestrel {
namespace {

// The entries go by position. Numbers 12 to 15 are the additions for north, south, west and east
// in percent, and they become factors: "+10" gives 1.10 and "-10" gives 0.90.
ProjectEntries exampleEntries() {
    return {G("示例工程"), "1",  "2.8", "0.9", "1.56", "2.01", "5.00", "3.26", "0.70",
            "0.70",        "-9", "18",  "+10", "-10",  "0",    "0",    "3",    "1.337"};
}

ProjectRecord exampleProject() {
    ProjectRecord project;
    fillFromEntries(project, exampleEntries());
    return project;
}

class ReportHeader : public testing::Test {
protected:
    void SetUp() override {
        // The entry is constructed while the project is still empty, so projectReady() comes after
        // the values are filled in.
        fillFromEntries(project, exampleEntries());
        entry.projectReady();
    }

    // Reads `text` into a record that holds other values before, as after an earlier project.
    void readInto(const std::string& text) {
        read.jzCengShu = "old";
        // No text in these tests yields the factor 7, so a field that still holds it was not read.
        read.fjBei = read.fjNan = read.fjXi = read.fjDong = 7.0f;
        readSheet.RoomNo = 5;
        readEntry.setRoomNumber("5");
        // As Open takes the reading: the project, then the room number and its field.
        const HeaderReading reading = ReadProjectHeader(text, read);
        // The project is taken over before the throw, so what was read up to the fault is kept.
        // The room number and its field are set after it, so they stay at 5 when the reading
        // stops.
        read = reading.project;
        if (reading.stopped) throw *reading.stopped;
        readSheet.RoomNo = reading.nextRoom;
        readEntry.setRoomNumber(std::to_string(reading.nextRoom));
    }

    // Members are constructed in the order of their declaration, so project and sheet must stand
    // before the entry that is made from them. The same holds for the reading set below.
    ProjectRecord project;
    RoomLoadSheet sheet;
    RoomEntry entry{project, sheet};
    TextDoc report;

    ProjectRecord read;
    RoomLoadSheet readSheet;
    RoomEntry readEntry{read, readSheet};
};

// Leaves out the description, which gains a line end on the way, and the four factors, which come
// back as numbers. The callers check those themselves.
void expectSameTextFields(const ProjectRecord& expected, const ProjectRecord& actual) {
    EXPECT_EQ(actual.jzCengShu, expected.jzCengShu);
    EXPECT_EQ(actual.jzCengGao, expected.jzCengGao);
    EXPECT_EQ(actual.jzGaoCha, expected.jzGaoCha);
    EXPECT_EQ(actual.crWaiQiang, expected.crWaiQiang);
    EXPECT_EQ(actual.crNeiQiang, expected.crNeiQiang);
    EXPECT_EQ(actual.crWaiMen, expected.crWaiMen);
    EXPECT_EQ(actual.crWaiChuang, expected.crWaiChuang);
    EXPECT_EQ(actual.crDiMian, expected.crDiMian);
    EXPECT_EQ(actual.crWuDing, expected.crWuDing);
    EXPECT_EQ(actual.wWenDu, expected.wWenDu);
    EXPECT_EQ(actual.nWenDu, expected.nWenDu);
    EXPECT_EQ(actual.jzHuanQi, expected.jzHuanQi);
    EXPECT_EQ(actual.wMiDu, expected.wMiDu);
}

TEST_F(ReportHeader, ExampleProjectWritesTheExampleReportAndReadsBack) {
    WriteProjectHeader(report, project, sheet);
    EXPECT_TRUE(report.isModified());
    // The room is entered in the order the entry expects: the kind before its six fields,
    // AddElement() after them, and the totals before NextRoom(), which is handed the report.
    entry.StartRoom();
    for (auto [kind, inputs] :
         {std::pair{kNorthWall, std::array{"3.30", "2.80", "27", "1.56", "1.10", "1.00"}},
          {kInfiltration, std::array{"3.30", "3.00", "27", "2.8", "1.337", "3"}}}) {
        entry.chooseKind(kind);
        for (int i = 0; i < 6; ++i) entry.setField(i, inputs[i]);
        entry.AddElement();
    }
    entry.ComputeRoomTotals();
    entry.NextRoom(report);
    // Compares the whole document, header and room together, with the stored example.
    EXPECT_GBK_EQ(testData("example_report.txt"), report.text());

    readInto(report.text());
    // The entry had no line end; the reader returns each description line with one.
    EXPECT_EQ(read.jzXinXi, G("示例工程\r\n"));
    expectSameTextFields(project, read);
    EXPECT_EQ(read.fjBei, 1.1f);
    EXPECT_EQ(read.fjNan, 0.9f);
    EXPECT_EQ(read.fjXi, 1.0f);
    EXPECT_EQ(read.fjDong, 1.0f);
    // The report holds one room, so the next one is number 2.
    EXPECT_EQ(readSheet.RoomNo, 2);
    EXPECT_EQ(readEntry.form().roomNumber, "2");
}

struct RoundTripCase {
    const char* description;  // UTF-8
    std::array<const char*, 4> additions;
    const char* firstLines;  // UTF-8: the header up to the first separator
    const char* factorLines;
    // Blanks and empty lines at the end are dropped in writing, and reading ends the last line
    // with "\r\n". "A\r\nB  \r\n\r\n" therefore returns as "A\r\nB\r\n".
    const char* descriptionBack;
    std::array<float, 4> factorsBack;
};

TEST_F(ReportHeader, HeadersReadBackWhatWasWritten) {
    const std::string dashes(60, '-');
    // A "-" or ":" in the description must not pass for the separator or a label. The second byte
    // of a GBK character can be an ASCII letter, so a bytewise search for a unit such as M could
    // otherwise stop inside a character.
    const RoundTripCase cases[] = {
        {"",
         {"+10", "-10", "0", "+100"},
         "",
         "1.10 0.90 1.00 2.00",
         "\r\n",
         {1.1f, 0.9f, 1.0f, 2.0f}},
        {"A\r\nB  \r\n\r\n",
         {"0", "0", "0", "0"},
         "A\r\nB",
         "1.00 1.00 1.00 1.00",
         "A\r\nB\r\n",
         {1.0f, 1.0f, 1.0f, 1.0f}},
        {"6-层住宅\t ",
         {"+5", "-5", "0", "0"},
         "6-层住宅",
         "1.05 0.95 1.00 1.00",
         "6-层住宅\r\n",
         {1.05f, 0.95f, 1.0f, 1.0f}},
        {"6-层住宅:A区",
         {"0", "0", "0", "0"},
         "6-层住宅:A区",
         "1.00 1.00 1.00 1.00",
         "6-层住宅:A区\r\n",
         {1.0f, 1.0f, 1.0f, 1.0f}},
        // Traditional characters whose second byte is K, W and M, after a "-".
        {"蘇州-網點組團",
         {"0", "0", "0", "0"},
         "蘇州-網點組團",
         "1.00 1.00 1.00 1.00",
         "蘇州-網點組團\r\n",
         {1.0f, 1.0f, 1.0f, 1.0f}},
        // Factors of 10 and more, negative ones and thousands come back whole.
        {"P",
         {"+905", "-125", "+99900", "-100"},
         "P",
         "10.05 -0.25 1,000.00 0.00",
         "P\r\n",
         {10.05f, -0.25f, 1000.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        ProjectEntries entries = exampleEntries();
        entries[0] = G(c.description);
        // Each addition n becomes the factor 1 + n/100: "+905" gives 10.05, "-125" gives -0.25 and
        // "+99900" gives 1000, written as "1,000.00". The reader therefore has to accept the
        // thousands comma.
        for (int i = 0; i < 4; ++i) entries[12 + i] = c.additions[i];
        fillFromEntries(project, entries);
        WriteProjectHeader(report, project, sheet);

        const std::string& text = report.text();
        const std::string first = G(c.firstLines) + "\r\n" + dashes + "\r\n" + G("建筑层数:1F");
        EXPECT_TRUE(text.starts_with(first)) << readable(text);
        std::string factors = c.factorLines;
        const char* labels[] = {"北向附加:", "南向附加:", "西向附加:", "东向附加:"};
        std::string expectedFactors;
        for (const char* label : labels) {
            // Takes one factor for each label from the front of the list. The last has no space
            // after it, so the rest is taken and the list is emptied.
            size_t space = factors.find(' ');
            expectedFactors += G(label) + factors.substr(0, space) + "\r\n";
            factors.erase(0, space == std::string::npos ? factors.size() : space + 1);
        }
        EXPECT_TRUE(text.ends_with(expectedFactors + dashes + "\r\n")) << readable(text);

        readInto(text);
        EXPECT_GBK_EQ(G(c.descriptionBack), read.jzXinXi);
        expectSameTextFields(project, read);
        EXPECT_EQ((std::array{read.fjBei, read.fjNan, read.fjXi, read.fjDong}), c.factorsBack);
        // A header alone holds no room, so the next room is the first.
        EXPECT_EQ(readSheet.RoomNo, 1);
        EXPECT_EQ(readEntry.form().roomNumber, "1");
    }
}

TEST_F(ReportHeader, HeaderLineCountFollowsTheDescription) {
    // An empty or blank description still takes up one line, so it gives 23 lines like "one" does.
    // "A\r\nB  \r\n\r\n" keeps two lines and gives 24.
    for (const auto& [description, lines] :
         {std::pair{"", 23}, {"   ", 23}, {"one", 23}, {"A\r\nB  \r\n\r\n", 24}}) {
        project.jzXinXi = description;
        // Each write replaces the whole document; if it were appended, the count would grow from
        // case to case.
        WriteProjectHeader(report, project, sheet);
        size_t count = 0;
        for (size_t at = 0; (at = report.text().find("\r\n", at)) != std::string::npos; at += 2) {
            ++count;
        }
        EXPECT_EQ(count, static_cast<size_t>(lines)) << description;
    }
}

TEST_F(ReportHeader, HandEditedAndForeignTextsReadByTheSameRules) {
    const std::string example = testData("example_report.txt");
    auto replaced = [&](const char* from, const char* to) {
        std::string text = example;
        // If the text looked for is absent, find() gives npos and replace() throws, so a mistyped
        // case cannot pass unnoticed.
        text.replace(text.find(G(from)), G(from).size(), G(to));
        return text;
    };

    readInto(replaced("建筑层高:2.8M", "建筑层高: 2.8  M"));
    // The value is everything between the colon and the unit, blanks included.
    EXPECT_EQ(read.jzCengGao, " 2.8  ");

    // Room numbers given by the user play no part: three room header lines make room 4.
    std::string threeRooms = example.substr(0, example.find(std::string(60, '*')));
    for (const char* number : {"5", "9", "12"}) {
        threeRooms += std::string(60, '*') + "\r\n" + G("房间类型:卧室     房间编号:") + number +
                      "    " + G("室内计算温度:18\r\n\r\n");
    }
    readInto(threeRooms);
    EXPECT_EQ(readSheet.RoomNo, 4);
    EXPECT_EQ(readEntry.form().roomNumber, "4");

    readInto(example + G("房间编号:9"));  // counted once although no space follows
    // The example's own room and the appended label make two, so the next room is 3.
    EXPECT_EQ(readSheet.RoomNo, 3);
}

TEST_F(ReportHeader, LoadedLineEndsMakeNoDifference) {
    const std::string example = testData("example_report.txt");
    std::string lfOnly = example;
    // Each pass removes the "\r" of one pair, so the loop ends when no pair is left.
    for (size_t at; (at = lfOnly.find("\r\n")) != std::string::npos;) lfOnly.erase(at, 1);
    TextDoc loaded;
    loaded.load(lfOnly);
    EXPECT_EQ(loaded.text(), example);

    // A header whose last line has no line end still reads, and the next room starts on a line
    // of its own.
    const std::string header = example.substr(0, example.find(std::string(60, '*')) - 2);
    // The header was cut two bytes short, without its last "\r\n".
    loaded.load(header);
    readInto(loaded.text());
    EXPECT_EQ(read.fjDong, 1.0f);
    EXPECT_EQ(readSheet.RoomNo, 1);
    loaded.append("R1\r\nR2\r\n");
    EXPECT_EQ(loaded.text(), header + "\r\nR1\r\nR2\r\n");
}

TEST_F(ReportHeader, TextThatIsNoReportStopsAtTheFirstFactor) {
    struct ForeignCase {
        std::string text;
        const char* message;
    };
    // "1e39" has the form of a number but is beyond the range of a float, about 3.4e38, so it gets
    // the overflow message instead of the one for text that is no number.
    const ForeignCase cases[] = {
        {"hello world\r\nsecond line", "“ello world”不是有效的数字"},
        {"", "“”不是有效的数字"},
        {G("北向附加:abc,d\r\n"), "“abc,d”不是有效的数字"},
        {G("北向附加:1e39\r\n"), "数值溢出"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Starts from a new record with two marked fields, so that finding them empty afterwards
        // shows they were replaced.
        read = ProjectRecord{};
        read.jzXinXi = "old";
        read.crWuDing = "old";
        EXPECT_EQ(errorOf([&] { readInto(c.text); }), c.message);
        // The text fields are replaced; factors, room number and its field keep their values.
        EXPECT_EQ(read.jzXinXi, "");
        EXPECT_EQ(read.crWuDing, "");
        EXPECT_EQ(read.fjBei, 7.0f);
        EXPECT_EQ(readSheet.RoomNo, 5);
        EXPECT_EQ(readEntry.form().roomNumber, "5");
    }
}

TEST_F(ReportHeader, FactorsReadAfterOneThatFailsKeepTheirValues) {
    std::string text = testData("example_report.txt");
    // West is the third of the four factors. North and south are read before it, while west and
    // east keep the 7 that readInto() put there. The text fields are read before any factor, so
    // they are complete.
    text.replace(text.find(G("西向附加:1.00")), G("西向附加:1.00").size(), G("西向附加:x"));
    EXPECT_EQ(errorOf([&] { readInto(text); }), "“x”不是有效的数字");
    EXPECT_EQ(read.wMiDu, "1.337");
    EXPECT_EQ(read.fjBei, 1.1f);
    EXPECT_EQ(read.fjNan, 0.9f);
    EXPECT_EQ(read.fjXi, 7.0f);
    EXPECT_EQ(read.fjDong, 7.0f);
    EXPECT_EQ(readSheet.RoomNo, 5);
}

TEST(CheckHeader, AHeaderReadsOnlyAsTheProgramWritesIt) {
    const std::string example = testData("example_report.txt");
    // The header is everything before the line of stars that opens the first room.
    const std::string header = example.substr(0, example.find(std::string(60, '*')));
    auto changed = [&](const char* from, const char* to) {
        std::string text = header;
        text.replace(text.find(G(from)), G(from).size(), G(to));
        return text;
    };
    using K = ErrorKind;
    struct Case {
        std::string header;
        const char* problem;  // empty: it reads
        // The kind is compared only when the header is refused, so cases that read can leave it at
        // its default.
        ErrorKind kind = K::EmptyFile;
    };
    const Case cases[] = {
        {header, ""},
        {G("两行的\r\n工程信息\r\n") + header.substr(header.find("---")), ""},
        {changed("建筑层高:2.8M", "建筑层高: 2.8 M"), ""},  // edited by hand, still a value line
        {"", "文件是空的", K::EmptyFile},
        {std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "第 1 行有空字节 (NUL), 计算书中不会有", K::NulInHeader},
        {"notes\r\nmore notes\r\n", "没有工程信息后的分隔线", K::NoDescriptionSeparator},
        {std::string(header).insert(4, 1, '\0'), "第 1 行有空字节 (NUL), 计算书中不会有",
         K::NulInHeader},
        {changed("建筑层高:2.8M", "建筑层高:abcM"), "第 4 行的“建筑层高:”后不是数字: “abc”",
         K::ValueNotANumber},
        {changed("外墙传热系数:1.56", "外墙传热系数:1.5六"),
         "第 12 行的“外墙传热系数:”后不是数字: “1.5六”", K::ValueNotANumber},
        {changed("室内外高差:0.9M", "室内外高差:0.9"), "第 5 行应以“M”结束", K::UnitMissing},
        {changed("外墙传热系数", "外墙传热"), "第 12 行应为 外墙传热系数", K::MisplacedHeaderLine},
        // Each labelled line where the header puts it: a line missing, one too many, two
        // swapped. Without its description every label would be read a place up.
        {header.substr(header.find("\r\n") + 2), "第 1 行应为 工程信息", K::MisplacedHeaderLine},
        {changed("示例工程", "------------------------------------------------------------注"),
         "第 1 行应为 工程信息", K::MisplacedHeaderLine},
        {changed("示例工程\r\n------------------------------------------------------------\r\n",
                 "示例工程\r\n"),
         "第 2 行应为 分隔线", K::MisplacedHeaderLine},
        {changed("示例工程\r\n------------------------------------------------------------\r\n",
                 ""),
         "第 1 行应为 工程信息", K::MisplacedHeaderLine},
        {changed("建筑层数:1F\r\n", "建筑层数:1F\r\n建筑层数:1F\r\n"), "第 4 行应为 建筑层高",
         K::MisplacedHeaderLine},
        {changed("建筑层高:2.8M\r\n室内外高差:0.9M", "室内外高差:0.9M\r\n建筑层高:2.8M"),
         "第 4 行应为 建筑层高", K::MisplacedHeaderLine},
        {changed("东向附加:1.00\r\n", ""), "第 22 行应为 东向附加", K::MisplacedHeaderLine},
        {changed("北向附加:1.10", "北向附加:1.1O"), "第 19 行的“北向附加:”后不是数字",
         K::FactorNotANumber},
        {changed("北向附加:1.10", "北向附加:1e39"), "第 19 行的“北向附加:”后不是数字",
         K::FactorNotANumber},
        {header.substr(0, header.find(G("外窗"))), "工程信息在第 14 行后中断", K::HeaderCut},
        {changed("------------------------------------------------------------\r\n北向", "北向"),
         "第 18 行应为 分隔线", K::MisplacedHeaderLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const Result<int> lines = checkHeader(c.header);
        EXPECT_EQ(refusalOf(lines), c.problem);
        if (lines) {
            // On success the result is the number of header lines, 23 for the example and 24 with
            // a description of two lines.
            EXPECT_EQ(*lines, static_cast<int>(std::count(c.header.begin(), c.header.end(), '\n')));
        } else {
            EXPECT_EQ(lines.error().kind(), c.kind);
        }
    }
}

// Whatever a writer is about to put in a header must open again as that very header: a
// description line the reader takes for a separator or a room's first line is refused before
// anything is written.
TEST(CheckHeaderReopens, OnlyAHeaderThatOpensAsWrittenIsWritten) {
    const std::string stars(60, '*');
    const std::string dashes(60, '-');
    struct Case {
        const char* what;
        std::string description;  // GBK
        const char* refusal;      // the beginning of the message; empty: written
    };
    // The limit is 60 equal characters at the start of a line. 59 dashes pass, while 61, or 60
    // followed by text, are refused, because the reader would take such a line for a separator.
    const Case cases[] = {
        {"one line", G("示例工程"), ""},
        {"several lines with dashes", G("六号楼\r\n6-层住宅 --- 2026"), ""},
        {"a line of 59 dashes", G("说明\r\n") + std::string(59, '-'), ""},
        {"a line of 60 stars", G("说明\r\n") + stars + G("\r\n续"),
         "工程信息不能含有由60个“*”或“-”开头的行 (第 2 行"},
        {"a line of 61 dashes", G("说明\r\n") + dashes + "-",
         "工程信息不能含有由60个“*”或“-”开头的行"},
        {"60 dashes and text", dashes + G("说明"),
         "工程信息不能含有由60个“*”或“-”开头的行 (第 1 行"},
        {"a lone carriage return", G("一\r二"), "工程参数写入计算书后无法照原样读回"},
        {"a zero byte", std::string("a\0b", 3),
         "工程参数写入计算书后无法照原样读回: 第 1 行有空字节"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All other values are those of the example, so a refusal can only come from the
        // description.
        ProjectRecord project = exampleProject();
        project.jzXinXi = c.description;
        const std::string refusal = refusalOf(checkHeaderReopens(project));
        EXPECT_TRUE(refusal.starts_with(c.refusal)) << refusal;
        // Every message starts with an empty text, so the check above would pass even if a good
        // description were refused. This one makes both agree on whether there is a refusal.
        EXPECT_EQ(refusal.empty(), std::string(c.refusal).empty()) << refusal;
    }
    ProjectRecord lettered = exampleProject();
    // The parameters are tried as well as the description, and the message of the header check
    // follows the general one.
    lettered.jzCengGao = "abc";
    EXPECT_EQ(refusalOf(checkHeaderReopens(lettered)),
              "工程参数写入计算书后无法照原样读回: 第 4 行的“建筑层高:”后不是数字: “abc”");
}

TEST(CheckHeaderReopens, ParameterValuesThatGiveRoomsTheirFigures) {
    struct Case {
        const char* label;
        const char* value;
        const char* problem;  // empty: taken
    };
    // For the storeys the spelling counts: "2.0" and "02" equal 2 as numbers and are still
    // refused, while "2.5" and "12" pass as greater than 2. For the others there are two refusals.
    // "1e3" and "0,5" contain characters that are not allowed, while "-" and "1-" consist of
    // allowed ones but form no number.
    const Case cases[] = {
        {"建筑层数", "1", ""},
        {"建筑层数", "2", ""},
        {"建筑层数", "2.5", ""},
        {"建筑层数", "12", ""},
        {"建筑层数", "1.5", "建筑层数 应为 1、2 或大于 2 的数: “1.5” (这样的层数使房间没有合计行)"},
        {"建筑层数", "2.0", "建筑层数 应为 1、2 或大于 2 的数: “2.0” (这样的层数使房间没有合计行)"},
        {"建筑层数", "02", "建筑层数 应为 1、2 或大于 2 的数: “02” (这样的层数使房间没有合计行)"},
        {"建筑层数", "0", "建筑层数 应为 1、2 或大于 2 的数: “0” (这样的层数使房间没有合计行)"},
        {"建筑层数", "-3", "建筑层数 应为 1、2 或大于 2 的数: “-3” (这样的层数使房间没有合计行)"},
        {"外墙传热系数", "0.45", ""},
        {"外墙传热系数", "-", "外墙传热系数: “-”不是有效的数字"},
        {"外墙传热系数", "1-", "外墙传热系数: “1-”不是有效的数字"},
        {"室外计算温度", "", "室外计算温度: “”不是有效的数字"},
        {"室外空气密度", "1e3", "室外空气密度 只能含数字、“-”和“.”: “1e3”"},
        {"每次换气所需的时间", "0,5", "每次换气所需的时间 只能含数字、“-”和“.”: “0,5”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The label is looked up to find the field, and the value is judged by itself, without a
        // project around it.
        EXPECT_EQ(refusalOf(checkParameter(*projectField(c.label), c.value)), c.problem);
    }
    // A change is judged by the values it changes: a report whose old storey count gives no
    // totals can still take a new wall coefficient.
    ProjectRecord before = exampleProject();
    before.jzCengShu = "1.5";
    ProjectRecord after = before;
    after.crWaiQiang = "0.45";
    // Both records hold the storey count "1.5", which would be refused if it were new. It is
    // unchanged, so only the wall coefficient is judged.
    EXPECT_TRUE(checkProjectChange(before, after));
    after.jzHuanQi = "-";
    // Now a changed value is wrong, and the message names that one and not the old storey count.
    EXPECT_EQ(refusalOf(checkProjectChange(before, after)),
              "每次换气所需的时间: “-”不是有效的数字");
}

TEST(CheckBeginning, AFileThatBeginsAsNoReportIsToldByItsFirstBytes) {
    const std::string example = testData("example_report.txt");
    const std::string stars(60, '*');
    const std::string lead = G("示例工程").substr(0, 1);  // a character's first byte alone
    struct Case {
        const char* what;
        std::string beginning;
        const char* problem;  // empty: it may be a report
    };
    // A character cut by the end of what was read is no fault, since the rest may follow in the
    // file; the same lead byte before a line end is one. The order of the checks shows too: the
    // UTF-16 text begins with 0xFF but is reported for its NUL, and the UTF-8 copy gets its own
    // message although its first line does not pair as GBK.
    const Case cases[] = {
        {"a report", example, ""},
        {"cut in a character", example.substr(0, 3), ""},
        {"an empty description", "\r\n" + example.substr(example.find("---")), ""},
        {"tab, euro sign and symbols", G("\t工程 €5 ×2 ℃\r\n"), ""},
        {"a first line longer than was read", std::string(65'535, 'a') + lead, ""},
        {"nothing", "", ""},  // the header check says the file is empty
        {"a NUL after the first line", "x\r\n" + std::string(1, '\0'),
         "文件含有 NUL 字节,不是文本文件"},
        {"UTF-16", std::string("\xFF\xFEx\0", 4), "文件含有 NUL 字节,不是文本文件"},
        {"a room first", stars + "\r\n" + G("房间类型:卧室\r\n"),
         "缺少工程信息,第 1 行已是房间的开始"},
        {"a room first, line feeds only", stars + "\n", "缺少工程信息,第 1 行已是房间的开始"},
        {"an escape", "abc\x1b[0m\r\n", "第 1 行含有控制字符"},
        {"a delete", "abc\x7f\r\n", "第 1 行含有控制字符"},
        {"a lead byte before a line end", "abc" + lead + "\r\n", "第 1 行含有 GBK 编码以外的字节"},
        {"0xFF",
         "ab\xFF"
         "cd",
         "第 1 行含有 GBK 编码以外的字节"},
        // UTF-8 that happens to pair as GBK is left to the header check.
        {"a UTF-8 copy", "房\r\n" + gbk::toUtf8(example), "文件是 UTF-8 编码,计算书应为 GBK 编码"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refusal is compared in full, and an empty text means that the beginning was accepted.
        EXPECT_EQ(refusalOf(checkBeginning(c.beginning)), c.problem);
    }
}

}  // namespace
}  // namespace hestrel
