#include "report/report_workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>

#include "error_text.h"
#include "gbk_text.h"
#include "report/project_change.h"
#include "report/report_file.h"
#include "report/report_rooms.h"
#include "report/room_corrections.h"
#include "report/summary.h"
#include "report/xlsx_book.h"
#include "report_maker.h"
#include "test_data.h"
#include "test_files.h"
#include "workbook_cells.h"

namespace hestrel {
namespace {

namespace fs = std::filesystem;

// 计算书: the rooms' rows begin at row 5, a room's element rows, its total rows and an empty row
// in turn; columns D the kind or label, E to J the inputs, K the load, L the heat index, M and N
// the printed figures where they differ, O the remark.
constexpr int kFirstRow = 5;

class Workbook : public testing::Test {
protected:
    void SetUp() override {
        folder = test_files::newFolder("hestrel-workbook");
        path = test_files::text(folder / u8"计算书.xlsx");
    }
    void TearDown() override { fs::remove_all(folder); }

    WorkbookCells written(std::string_view report) const {
        writeReportWorkbook(path, report);
        return readWorkbook(path);
    }
    // Each report's workbook, read all at once.
    std::vector<WorkbookCells> written(const std::vector<std::string>& reports) const {
        std::vector<std::string> paths;
        for (const std::string& report : reports) {
            paths.push_back(test_files::text(folder / (std::to_string(paths.size()) + ".xlsx")));
            writeReportWorkbook(paths.back(), report);
        }
        return readWorkbooks(paths);
    }
    static const WorkbookCell& at(const WorkbookCells& cells, const std::string& name) {
        static const WorkbookCell none;
        auto found = cells.find(name);
        return found == cells.end() ? none : found->second;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& item : fs::directory_iterator(folder))
            found.push_back(test_files::text(item.path().filename()));
        return found;
    }

    fs::path folder;
    std::string path;
};

// Cells by name: the formula or value each holds and the value kept for a formula.
using ExpectedCells = std::vector<std::tuple<std::string, const char*, const char*>>;
void expectCells(const WorkbookCells& cells, const ExpectedCells& expected) {
    for (const auto& [name, formula, value] : expected) {
        auto found = cells.find(name);
        ASSERT_NE(found, cells.end()) << name;
        EXPECT_EQ(found->second.value, formula) << name;
        EXPECT_EQ(found->second.cached, value) << name;
    }
}

std::string cellAt(const char* sheet, char column, int row) {
    return std::string(sheet) + "!" + column + std::to_string(row);
}

// What a cell shows of a number: a formula's computed value or the number itself.
double numberIn(const WorkbookCell& cell) {
    return std::stod(cell.kind == 'f' ? cell.cached : cell.value);
}

// The whole watts a spreadsheet shows of a computed load.
Extended shownWhole(const WorkbookCell& cell) {
    return std::round(static_cast<Extended>(numberIn(cell)));
}

// Walks the report's rooms as 计算书 lays them out: each element line and each total line with
// its row.
template <typename Element, typename Total>
void forEachRow(const ReportReading& reading, Element&& element, Total&& total) {
    int row = kFirstRow;
    for (const RoomReading& room : reading.rooms) {
        if (!room.block.hasRoom()) continue;
        for (const ElementLineReading& line : room.elements) element(line, row++);
        for (const TotalLineReading& line : room.totals) total(line, row++);
        ++row;
    }
}

// Every element line of the report stands on 计算书 as a row, in order, its rooms' total lines
// after their elements: its kind, its six inputs as the numbers typed (or formulas that give
// them), the product of the inputs (the infiltration line with 0.281 and the division), which
// shows the printed load.
void expectElementRows(const std::string& report, const WorkbookCells& cells) {
    forEachRow(
        readReport(report),
        [&](const ElementLineReading& line, int row) {
            const std::string r = std::to_string(row);
            EXPECT_EQ(cells.at("计算书!D" + r).value, gbk::toUtf8(line.kindText)) << r;
            for (int i = 0; i < 6; ++i) {
                const WorkbookCell& input = cells.at(cellAt("计算书", char('E' + i), row));
                EXPECT_DOUBLE_EQ(numberIn(input), static_cast<double>(parseFloat(line.fields[i])))
                    << r << " " << input.value;
            }
            const WorkbookCell& load = cells.at("计算书!K" + r);
            EXPECT_EQ(load.value, line.infiltration ? "=PRODUCT(E" + r + ":I" + r + ")*0.281/J" + r
                                                    : "=PRODUCT(E" + r + ":J" + r + ")");
            EXPECT_EQ(shownWhole(load), line.load) << r;
        },
        [](const TotalLineReading&, int) {});
}

TEST_F(Workbook, TotalsAreTheElementRowsOfTheirStoreyCase) {
    if (const char* why = workbookReaderMissing()) GTEST_SKIP() << why;
    using namespace round_room;
    const ReportMaker::Line secondFloor{kFloor, "", {"300", "1", "1", "1", "1", "1"}};
    // Rows 5 on: the room's lines in order; each total line's label and ROUND formula.
    struct Case {
        const char* storeys;
        bool considerStoreys;
        std::vector<ReportMaker::Line> lines;
        std::vector<std::pair<const char*, const char*>> totals;
    };
    const Case cases[] = {
        {"6",
         true,
         {wallLine, windowLine, floorLine, roofLine, airLine},
         {{"底层", "=ROUND((SUM(K5:K9)-K8)*1.1,0)"},
          {"中间层", "=ROUND(SUM(K5:K9)-K8-K7,0)"},
          {"顶层", "=ROUND((SUM(K5:K9)-K7)*0.9,0)"}}},
        {"6",
         true,
         {wallLine, windowLine, floorLine, airLine},
         {{"底层", "=ROUND(SUM(K5:K8)*1.1,0)"}, {"中间层", "=ROUND(SUM(K5:K8)-K7,0)"}}},
        {"6",
         true,
         {wallLine, windowLine, roofLine, airLine},
         {{"中间层", "=ROUND(SUM(K5:K8)-K7,0)"}, {"顶层", "=ROUND(SUM(K5:K8)*0.9,0)"}}},
        {"6", true, {wallLine, windowLine, airLine}, {{"房间总负荷", "=ROUND(SUM(K5:K7),0)"}}},
        {"6",
         false,
         {wallLine, windowLine, floorLine, roofLine, airLine},
         {{"房间总负荷", "=ROUND(SUM(K5:K9),0)"}}},
        {"2",
         true,
         {wallLine, windowLine, floorLine, roofLine, airLine},
         {{"一层", "=ROUND(SUM(K5:K9)-K8,0)"}, {"二层", "=ROUND(SUM(K5:K9)-K7,0)"}}},
        {"1",
         true,
         {wallLine, windowLine, floorLine, roofLine, airLine},
         {{"房间总负荷", "=ROUND(SUM(K5:K9),0)"}}},
        // The second floor line takes the first one's slot: the first is in no total.
        {"6",
         true,
         {wallLine, floorLine, secondFloor, roofLine, airLine},
         {{"底层", "=ROUND((SUM(K5,K7:K9)-K8)*1.1,0)"},
          {"中间层", "=ROUND(SUM(K5,K7:K9)-K8-K7,0)"},
          {"顶层", "=ROUND((SUM(K5,K7:K9)-K7)*0.9,0)"}}},
    };
    std::vector<std::string> reports;
    for (const Case& c : cases) {
        ReportMaker maker(c.storeys);
        maker.room(c.lines, c.considerStoreys);
        reports.push_back(maker.text());
    }
    const std::vector<WorkbookCells> books = written(reports);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.storeys) + " storeys, first total " + c.totals[0].second);
        const std::string& report = reports[&c - cases];
        const WorkbookCells& cells = books[&c - cases];
        expectElementRows(report, cells);
        const ReportReading reading = readReport(report);
        const std::vector<TotalLineReading>& printed = reading.rooms[0].totals;
        ASSERT_EQ(printed.size(), c.totals.size());
        for (size_t k = 0; k < c.totals.size(); ++k) {
            const int row = kFirstRow + static_cast<int>(c.lines.size() + k);
            EXPECT_EQ(at(cells, cellAt("计算书", 'D', row)).value, c.totals[k].first);
            EXPECT_EQ(at(cells, cellAt("计算书", 'K', row)).value, c.totals[k].second);
            EXPECT_EQ(shownWhole(at(cells, cellAt("计算书", 'K', row))), printed[k].load);
            EXPECT_EQ(shownWhole(at(cells, cellAt("计算书", 'L', row))), printed[k].heatIndex);
        }
    }
    // The replaced floor line says so, and the floor component leaves it out.
    const WorkbookCells& replaced = books.back();
    EXPECT_NE(at(replaced, "计算书!O6").value.find("不计入合计"), std::string::npos);
    EXPECT_EQ(at(replaced, "汇总!P5").value, "=ROUND('计算书'!K7,0)");
    EXPECT_NE(at(replaced, "汇总!P5").comment.find("第 6 行被后面的一行取代"), std::string::npos);
}

// A report of every kind of element and storey case, entered as the room panels offer the
// inputs, and rooms whose inputs are typed otherwise.
std::string everyKindReport(const char* storeys = "6") {
    ReportMaker maker(storeys);
    maker.room({{kNorthWall, "", {"3.3", "2.8"}},
                {kSouthWall, "", {"3.6", "2.8"}},
                {kWestWall, "", {"4.2", "2.8"}},
                {kEastWall, "", {"2.4", "2.8"}},
                {kInternalWall, "", {"3.9", "2.8"}},
                {kExternalDoor, "", {"0.9", "2.1"}},
                {kExternalWindow, "", {"1.5", "1.5"}},
                {kFloor, "", {"3.6", "4.2"}},
                {kRoof, "", {"3.6", "4.2"}},
                {kInfiltration, "", {"3.6", "4.2"}}},
               true, "卧室", "18");
    maker.room({{kSouthWall, "", {"4.5", "2.8"}},
                {kExternalWindow, "", {"1.8", "1.5"}},
                {kFloor, "", {"4.5", "3.3"}},
                {kInfiltration, "", {"4.5", "3.3"}}},
               true, "客厅", "20");
    maker.room({{kWestWall, "", {"2.7", "2.8"}},
                {kRoof, "", {"2.7", "3.1"}},
                {kInfiltration, "", {"2.7", "3.1"}}},
               true, "厨房", "16");
    maker.room({{kEastWall, "", {"1.9", "2.8"}},
                {kExternalWindow, "", {"0.6", "0.9"}},
                {kInfiltration, "", {"1.9", "2.2"}}},
               true, "卫生间", "25");
    maker.room({{kNorthWall, "", {"3.1", "2.8"}},
                {kFloor, "", {"3.1", "3.4"}},
                {kRoof, "", {"3.1", "3.4"}},
                {kInfiltration, "", {"3.1", "3.4"}}},
               false, "书房", "18");
    // A kind typed by the user keeps its own coefficient and additions, as does a coefficient
    // typed over the project's.
    maker.room({{std::nullopt, "阳台门", {"0.9", "2.1", "", "2.5", "1", "1"}},
                {kNorthWall, "", {"3.0", "2.8", "", "0.8", "", ""}},
                {kInfiltration, "", {"1.5", "3.0"}}},
               true, "阳台", "18");
    // A second floor line takes the first one's place.
    maker.room({{kNorthWall, "", {"2.2", "2.8"}},
                {kFloor, "", {"2.0", "3.0"}},
                {kFloor, "", {"2.5", "3.0"}},
                {kRoof, "", {"2.2", "3.0"}},
                {kInfiltration, "", {"2.2", "3.0"}}},
               true, "储藏", "12");
    return maker.text();
}

TEST_F(Workbook, InputsFollowTheNamedParametersWhereTheProjectGaveThem) {
    if (const char* why = workbookReaderMissing()) GTEST_SKIP() << why;
    std::string report = everyKindReport();
    // A load changed by hand: --recompute leaves the room as it is, so its inputs stay numbers.
    ReportMaker changed("6");
    changed.room({{kNorthWall, "", {"3.3", "2.8"}}, {kInfiltration, "", {"3.3", "4.2"}}});
    std::string changedReport = changed.text();
    const size_t load = changedReport.find("=", changedReport.find(G("北墙耗热量")));
    changedReport.replace(load, 2, "=9");
    const std::vector<WorkbookCells> books = written({report, changedReport});
    const WorkbookCells& cells = books[0];
    expectElementRows(report, cells);
    expectCells(cells,
                {
                    // Each parameter a named cell of 工程参数.
                    {"#names!建筑层数", "'工程参数'!$B$6", ""},
                    {"#names!室外计算温度", "'工程参数'!$B$9", ""},
                    {"#names!外墙传热系数", "'工程参数'!$B$13", ""},
                    {"#names!北向附加", "'工程参数'!$B$19", ""},
                    {"工程参数!A13", "外墙传热系数", ""},
                    {"工程参数!B13", "1.56", ""},
                    {"工程参数!B19", "1.1", ""},
                    // The room's indoor temperature on its first row, the difference from it once
                    // and the room's other lines the same.
                    {"计算书!C5", "18.0", ""},
                    {"计算书!G5", "=ROUND(C5-室外计算温度,0)", "27.0"},
                    {"计算书!G6", "=G5", "27.0"},
                    {"计算书!G14", "=G5", "27.0"},
                    // Coefficients and additions as the kinds take them from the project.
                    {"计算书!H5", "=外墙传热系数", "1.56"},
                    {"计算书!I5", "=ROUND(北向附加,2)", "1.1"},
                    {"计算书!J5", "1.0", ""},
                    {"计算书!I6", "=ROUND(南向附加,2)", "0.9"},
                    {"计算书!I7", "=ROUND(西向附加,2)", "1.0"},
                    {"计算书!I8", "=ROUND(东向附加,2)", "1.0"},
                    {"计算书!H9", "=内墙传热系数", "2.01"},
                    {"计算书!J9", "0.4", ""},
                    {"计算书!H10", "=ROUND(外门传热系数-外墙传热系数,2)", "3.44"},
                    {"计算书!J10", "=ROUND(建筑层数*0.65+1,2)", "4.9"},
                    {"计算书!H11", "=ROUND(外窗传热系数-外墙传热系数,2)", "1.7"},
                    {"计算书!H12", "=地面传热系数", "0.7"},
                    {"计算书!J12", "0.7", ""},
                    {"计算书!H13", "=屋顶传热系数", "0.7"},
                    {"计算书!H14", "=建筑层高", "2.8"},
                    {"计算书!I14", "=室外空气密度", "1.337"},
                    {"计算书!J14", "=每次换气所需的时间", "3.0"},
                    // 阳台门, a typed kind, and a coefficient typed over the project's: numbers.
                    {"计算书!D43", "阳台门", ""},
                    {"计算书!G43", "=ROUND(C43-室外计算温度,0)", "27.0"},
                    {"计算书!H43", "2.5", ""},
                    {"计算书!H44", "0.8", ""},
                    {"计算书!I44", "=ROUND(北向附加,2)", "1.1"},
                    // The storeys a middle room counts for come from 建筑层数.
                    {"汇总!I5", "=MAX(INT(建筑层数),3)", "6.0"},
                    {"汇总!I6", "=MAX(INT(建筑层数),3)-1", "5.0"},
                });
    EXPECT_NE(at(cells, "工程参数!D6").value.find("参数"), std::string::npos);
    // Every number of the project has its name.
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(),
                            [](const auto& cell) { return cell.first.starts_with("#names!"); }),
              17);
    const WorkbookCells& kept = books[1];
    for (const char* input : {"计算书!G5", "计算书!H5", "计算书!I5", "计算书!H6"}) {
        EXPECT_EQ(at(kept, input).kind, 'n') << input;
    }
}

TEST_F(Workbook, AFigureTheReportPrintsOtherwiseKeepsItsFormulaAndIsMarked) {
    if (const char* why = workbookReaderMissing()) GTEST_SKIP() << why;
    const std::string example = testData("example_report.txt");
    // A load changed by hand; then its room's total changed to match it.
    std::string load = example;
    load.replace(load.find("=428"), 4, "=482");
    std::string total = load;
    total.replace(total.find(G("房间总负荷:522")), G("房间总负荷:522").size(), G("房间总负荷:576"));
    ReportMaker edge("6");
    // The float the slot keeps is 1000.5, printed 1,001; the double product shows 1,000.
    edge.room({{kNorthWall, "", {"1000.49999", "1", "1", "1", "1", "1"}},
               {kInfiltration, "", {"4", "5", "0", "2.8", "1.337", "3"}}});
    const std::string noRoom = example + G("北墙耗热量:1×2×3×1×1×1     =6\r\n");
    const std::vector<WorkbookCells> books = written({edge.text(), load, total, noRoom});
    struct Case {
        size_t book;
        const char* cell;
        const char* printedCell;  // where the printed figure stands
        const char* printed;
        const char* note;
    };
    const Case cases[] = {
        // A rounding edge of the slot's float.
        {0, "计算书!K5", "计算书!M5", "1001.0",
         "计算书印出 1,001, 此处的公式得 1000.49999: 程序以扩展精度计算"},
        {1, "计算书!K5", "计算书!M5", "482.0", "印出的耗热量与本行的输入不符"},
        {2, "计算书!K7", "计算书!M7", "576.0", "计算书第 27 行的印出数字与输入不符"},
        {2, "汇总!J5", "汇总!T5", "576.0", "本行的层负荷与程序的汇总不同"},
        {2, "汇总!J6", "汇总!J7", "576.0", "所加的房间中有与程序的汇总不同的"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const WorkbookCells& cells = books[c.book];
        EXPECT_EQ(at(cells, c.cell).kind, 'f');
        EXPECT_NE(at(cells, c.cell).comment.find(c.note), std::string::npos)
            << at(cells, c.cell).comment;
        EXPECT_EQ(at(cells, c.printedCell).value, c.printed);
    }
    // Only what differs is marked: the room's total follows its lines' inputs and shows the
    // printed 522.
    const WorkbookCells& changedLoad = books[1];
    EXPECT_EQ(at(changedLoad, "计算书!K7").value, "=ROUND(SUM(K5:K6),0)");
    EXPECT_EQ(at(changedLoad, "计算书!K7").comment, "");
    EXPECT_EQ(at(changedLoad, "计算书!M7").value, "");
    // The marked cells are counted at the head of 汇总 and listed, each with its place.
    EXPECT_EQ(at(changedLoad, "汇总!A3").value.find("与计算书印出不同的单元格 3 个"), 0u)
        << at(changedLoad, "汇总!A3").value;
    expectCells(changedLoad, {{"标记!A4", "计算书", ""},
                              {"标记!B4", "K5", ""},
                              {"标记!E4", "计算书印出 482", ""},
                              {"标记!A5", "汇总", ""},
                              {"标记!B5", "L5", ""},
                              {"标记!B6", "L6", ""}});
    EXPECT_EQ(at(books[2], "汇总!A7").value, "印出合计");
    // A line of no room is computed as any other and counted in no total.
    const WorkbookCells& stray = books[3];
    EXPECT_EQ(at(stray, "计算书!K9").value, "=PRODUCT(E9:J9)");
    EXPECT_NE(at(stray, "计算书!O9").value.find("不属于任何房间"), std::string::npos);
    EXPECT_EQ(at(stray, "汇总!A3").value, "每个公式的结果都与计算书印出的数字相同。");
}

TEST_F(Workbook, SummaryFiguresAreFormulasOverTheCalculationSheet) {
    if (const char* why = workbookReaderMissing()) GTEST_SKIP() << why;
    using namespace round_room;
    ReportMaker maker("6");
    maker.room({wallLine, windowLine, floorLine, roofLine, airLine}, true, "卧室");
    maker.room({wallLine, windowLine, floorLine, roofLine, airLine}, false, "客厅");
    const WorkbookCells cells = written(maker.text());
    expectCells(cells, {
                           // The heat index divides the storey's load by the room's floor.
                           {"计算书!K10", "=ROUND((SUM(K5:K9)-K8)*1.1,0)", "1760.0"},
                           {"计算书!L10", "=ROUND((SUM(K5:K9)-K8)*1.1/E9/F9,0)", "88.0"},
                           {"计算书!L11", "=ROUND((SUM(K5:K9)-K8-K7)/E9/F9,0)", "70.0"},
                           {"汇总!A5", "1.0", ""},
                           {"汇总!C5", "='计算书'!C5", "18.0"},
                           {"汇总!D5", "='计算书'!E9*'计算书'!F9", "20.0"},
                           {"汇总!E5", "='计算书'!K10", "1760.0"},
                           {"汇总!F5", "='计算书'!K11", "1400.0"},
                           {"汇总!I5", "=MAX(INT(建筑层数),3)", "6.0"},
                           {"汇总!J5", "=E5+(I5-2)*F5+G5", "8980.0"},
                           {"汇总!K5", "=J5/(D5*I5)", "74.83333333333333"},
                           {"汇总!L5", "=ROUND('计算书'!K5,0)", "1000.0"},
                           {"汇总!O5", "=ROUND('计算书'!K6,0)", "400.0"},
                           {"汇总!H6", "='计算书'!K19", "2000.0"},
                           {"汇总!I6", "1.0", ""},
                           {"汇总!J6", "=H6", "2000.0"},
                           {"汇总!A7", "合计", ""},
                           {"汇总!J7", "=SUM(J5:J6)", "10980.0"},
                           {"汇总!E7", "=SUMIF(I5:I6,\">0\",E5:E6)", "1760.0"},
                           {"汇总!K7", "=SUMIFS(J5:J6,D5:D6,\"<>\")/SUMPRODUCT(D5:D6,I5:I6)",
                            "78.42857142857143"},
                           {"汇总!C2", "=J7", "10980.0"},
                           {"工程参数!B6", "6.0", ""},
                           {"工程参数!B12", "1.337", ""},
                           // The charts draw from the summary's cells.
                           {"图表数据!B2", "='汇总'!L7", "2000.0"},
                           {"图表数据!D2", "1", ""},
                           {"图表数据!E2", "='汇总'!L5", "1000.0"},
                       });
}

TEST_F(Workbook, PrintsWholeRowsWithTheirHeadingsOnEveryPage) {
    if (const char* why = workbookReaderMissing()) GTEST_SKIP() << why;
    const WorkbookCells cells = written(everyKindReport());
    const std::string common = "|paper=9|fitToPage=True|fitToWidth=|fitToHeight=0|";
    const std::string head =
        "|header=示例工程|headerRight=&A|footer=第 &P 页 共 &N 页|state=visible|";
    auto setup = [&](const char* sheet) { return at(cells, std::string("#print!") + sheet).value; };
    EXPECT_EQ(setup("计算书"),
              "orientation=portrait" + common + "titleRows=$3:$4" + head + "rowBreaks=");
    // The charts each on a page of their own after the table.
    EXPECT_EQ(setup("汇总"),
              "orientation=landscape" + common + "titleRows=$4:$4" + head + "rowBreaks=14,57");
    EXPECT_EQ(setup("工程参数"),
              "orientation=portrait" + common + "titleRows=$4:$4" + head + "rowBreaks=");
    // The charts' numbers are not printed.
    EXPECT_NE(setup("图表数据").find("state=hidden"), std::string::npos);
}

TEST_F(Workbook, ComparisonChangesAreFormulas) {
    if (const char* why = workbookReaderMissing()) GTEST_SKIP() << why;
    ReportMaker before("6");
    ReportMaker after("6");
    using namespace round_room;
    before.room({wallLine, airLine}, true, "卧室");
    before.room({wallLine, windowLine, airLine}, true, "客厅");
    after.room({windowLine, airLine}, true, "卧室");
    const ReportComparison comparison = compareReports(summarizeReport(readReport(before.text())),
                                                       summarizeReport(readReport(after.text())));
    writeComparisonWorkbook(path, comparison, "原.txt", "新.txt");
    const WorkbookCells cells = readWorkbook(path);
    expectCells(cells, {
                           {"对比!A7", "1.0", ""},
                           {"对比!C7", "1000.0", ""},
                           {"对比!E7", "=D7-C7", "-600.0"},
                           {"对比!F7", "=(D7-C7)/C7*100", "-60.0"},
                           {"对比!G8", "仅在原计算书", ""},
                           {"对比!C9", "=SUM(C7:C8)", "2400.0"},
                           {"对比!E9", "=D9-C9", "-2000.0"},
                       });
    EXPECT_EQ(cells.count("对比!E8"), 0u) << "a room in one report only has no difference";
    EXPECT_EQ(cells.count("对比!H7"), 0u) << "a figure as printed has no printed figure beside it";
}

TEST_F(Workbook, FailureNamesTheFileAndLeavesNothing) {
    writeReportFile(path, "kept");
    ReportMaker long_("6");
    using namespace round_room;
    long_.room({wallLine, airLine}, true, std::string(40'000, 'x').append("卧室").c_str());
    const std::string missing = test_files::text(folder / u8"无" / "x.xlsx");
    const std::pair<std::string, std::string> cases[] = {
        {path, "写入文件 " + path + " 出错: 文字超过 Excel 单元格能容纳的 32,767 个字符"},
        {missing, "无法创建文件 " + missing + ": " + test_files::kNoFolderOnThePath},
    };
    for (const auto& [target, message] : cases) {
        EXPECT_EQ(errorOf([&] { writeReportWorkbook(target, long_.text()); }), message);
    }
    EXPECT_EQ(readReportFile(path), "kept");
    EXPECT_EQ(names(), std::vector<std::string>{"计算书.xlsx"});
}

TEST_F(Workbook, ABookThatDoesNotReadBackWholeIsRefused) {
    writeReportWorkbook(path, testData("example_report.txt"));
    const std::string whole = readReportFile(path);
    // The first sheet's compressed rows, a little after its part's name.
    const size_t sheet = whole.find("xl/worksheets/sheet1.xml") + 200;
    std::string damaged = whole;
    damaged[sheet] = static_cast<char>(damaged[sheet] ^ 0x55);
    xlsx::SheetContents rowMore;
    rowMore.rows = 1'000;
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<xlsx::SheetContents> sheets;
        const char* problem;
    };
    const Case cases[] = {
        {"a byte changed", damaged, {}, "xl/worksheets/sheet1.xml 已损坏"},
        {"cut short", whole.substr(0, whole.size() / 2), {}, "文件不完整"},
        {"rows missing", whole, {rowMore}, "xl/worksheets/sheet1.xml 不完整"},
        {"a sheet missing", whole, std::vector<xlsx::SheetContents>(5), "不完整"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<void> whole = xlsx::checkBook(c.bytes, c.sheets);
        ASSERT_FALSE(whole);
        const std::string problem = whole.error().what();
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// An edit on 工程参数 and one element's width, recalculated by LibreOffice as an engineer's
// spreadsheet would, give what --recompute --set and entering the room again give, in every
// load and total; and what the file keeps is what the spreadsheet computes.
TEST_F(Workbook, AnEditedBookRecalculatedGivesWhatRecomputingTheReportGives) {
    if (const char* why = workbookReaderMissing()) GTEST_SKIP() << why;
    if (std::string_view(HESTREL_SOFFICE).empty()) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: scripts/deps.sh installs it";
    }
    const std::string report = everyKindReport();
    writeReportWorkbook(path, report);
    // The window of the second room, the living room: 1.8 m wide becomes 2.4 m.
    const ReportReading reading = readReport(report);
    const int windowRow =
        kFirstRow +
        static_cast<int>(reading.rooms[0].elements.size() + reading.rooms[0].totals.size()) + 1 + 1;
    ASSERT_EQ(readWorkbook(path).at(cellAt("计算书", 'E', windowRow)).value, "1.8");

    ProjectRecord project = reading.project;
    setProjectValue(project, "外墙传热系数", "0.45");
    setProjectValue(project, "室外计算温度", "-12");
    setProjectValue(project, "建筑层数", "8");
    std::string expected = changeProject(report, project).report;
    {
        const ReportReading recomputed = readReport(expected);
        const RoomReading& room = recomputed.rooms[1];
        RoomInput input = *editableRoom(expected, room, project.jzCengShu).input;
        input.lines[1].fields[0] = "2.4";
        expected.replace(room.block.begin, room.block.end - room.block.begin,
                         roomBlockBytes(input, project.jzCengShu));
    }
    const std::vector<WorkbookCells> books =
        recalculatedWorkbooks(test_files::text(folder / "recalculation"),
                              {{path, "工程参数!B13=0.45;工程参数!B9=-12;工程参数!B6=8;计算书!E" +
                                          std::to_string(windowRow) + "=2.4"},
                               {path, ""}});

    const WorkbookCells& edited = books[0];
    const ReportReading expectedReading = readReport(expected);
    forEachRow(
        expectedReading,
        [&](const ElementLineReading& line, int row) {
            EXPECT_EQ(shownWhole(edited.at(cellAt("计算书", 'K', row))), line.load)
                << row << ": " << gbk::toUtf8(line.text);
        },
        [&](const TotalLineReading& line, int row) {
            EXPECT_EQ(shownWhole(edited.at(cellAt("计算书", 'K', row))), line.load) << row;
            EXPECT_EQ(shownWhole(edited.at(cellAt("计算书", 'L', row))), line.heatIndex) << row;
        });
    const std::vector<RoomSummary> rooms = summarizeReport(expectedReading);
    for (size_t i = 0; i < rooms.size(); ++i) {
        EXPECT_EQ(shownWhole(edited.at(cellAt("汇总", 'J', 5 + static_cast<int>(i)))),
                  *rooms[i].buildingLoad)
            << i;
    }
    const BuildingTotals building = sumBuilding(rooms);
    EXPECT_EQ(shownWhole(edited.at("汇总!C2")), building.buildingLoad);
    EXPECT_EQ(shownWhole(edited.at("汇总!G2")), std::round(*building.heatIndex));

    // Unedited, every formula's kept value is what the spreadsheet computes, and shows alike.
    const WorkbookCells kept = readWorkbook(path);
    const WorkbookCells& recalculated = books[1];
    size_t formulas = 0;
    for (const auto& [name, cell] : kept) {
        if (cell.kind != 'f') continue;
        ++formulas;
        const double value = std::stod(cell.cached);
        const double computed = std::stod(recalculated.at(name).cached);
        EXPECT_NEAR(value, computed, 1e-12 * std::max(1.0, std::fabs(computed))) << name;
    }
    EXPECT_GT(formulas, 200u);
}

}  // namespace
}  // namespace hestrel
