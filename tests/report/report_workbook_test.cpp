#include "report/report_workbook.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>

#include "error_text.h"
#include "gbk_text.h"
#include "report/report_file.h"
#include "report/report_rooms.h"
#include "report_maker.h"
#include "test_data.h"
#include "workbook_cells.h"

namespace hestrel {
namespace {

namespace fs = std::filesystem;

class Workbook : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path() / "hestrel-workbook-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = folder / "计算书.xlsx";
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
            paths.push_back(folder / (std::to_string(paths.size()) + ".xlsx"));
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
            found.push_back(item.path().filename());
        return found;
    }

    fs::path folder;
    std::string path;
};

// Cells by name: the formula or value each holds and the value kept for a formula.
using ExpectedCells = std::vector<std::tuple<const char*, const char*, const char*>>;
void expectCells(const WorkbookCells& cells, const ExpectedCells& expected) {
    for (const auto& [name, formula, value] : expected) {
        auto found = cells.find(name);
        ASSERT_NE(found, cells.end()) << name;
        EXPECT_EQ(found->second.value, formula) << name;
        EXPECT_EQ(found->second.cached, value) << name;
    }
}

std::string withRow(std::string text, int row) {
    return std::regex_replace(text, std::regex("#"), std::to_string(row));
}

// Every element line of the report stands on 计算书 as a row, in order, its rooms' total lines
// after their elements: its kind, its six inputs as numbers, the product of the inputs as the
// line reads (the infiltration line with 0.281 and the division) and the printed load as the
// formula's value.
void expectElementRows(const std::string& report, const WorkbookCells& cells) {
    const ReportReading reading = readReport(report);
    int row = 5;
    for (const RoomReading& room : reading.rooms) {
        for (const ElementLineReading& line : room.elements) {
            const std::string r = std::to_string(row);
            EXPECT_EQ(cells.at("计算书!C" + r).value, gbk::toUtf8(line.kindText)) << r;
            for (int i = 0; i < 6; ++i) {
                const std::string input = "计算书!" + std::string(1, char('D' + i)) + r;
                EXPECT_EQ(cells.at(input).kind, 'n') << input;
                EXPECT_DOUBLE_EQ(std::stod(cells.at(input).value),
                                 static_cast<double>(parseFloat(line.fields[i])))
                    << input;
            }
            const WorkbookCell& load = cells.at("计算书!J" + r);
            EXPECT_EQ(load.value,
                      withRow(line.infiltration ? "=D#*E#*F#*G#*H#*0.281/I#" : "=D#*E#*F#*G#*H#*I#",
                              row));
            EXPECT_EQ(std::stod(load.cached), static_cast<double>(line.load)) << r;
            ++row;
        }
        row += static_cast<int>(room.totals.size());
    }
}

TEST_F(Workbook, TotalsAreTheElementRowsOfTheirStoreyCase) {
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
         {{"底层", "=ROUND((SUM(J5:J9)-J8)*1.1,0)"},
          {"中间层", "=ROUND(SUM(J5:J9)-J8-J7,0)"},
          {"顶层", "=ROUND((SUM(J5:J9)-J7)*0.9,0)"}}},
        {"6",
         true,
         {wallLine, windowLine, floorLine, airLine},
         {{"底层", "=ROUND(SUM(J5:J8)*1.1,0)"}, {"中间层", "=ROUND(SUM(J5:J8)-J7,0)"}}},
        {"6",
         true,
         {wallLine, windowLine, roofLine, airLine},
         {{"中间层", "=ROUND(SUM(J5:J8)-J7,0)"}, {"顶层", "=ROUND(SUM(J5:J8)*0.9,0)"}}},
        {"6", true, {wallLine, windowLine, airLine}, {{"房间总负荷", "=ROUND(SUM(J5:J7),0)"}}},
        {"6",
         false,
         {wallLine, windowLine, floorLine, roofLine, airLine},
         {{"房间总负荷", "=ROUND(SUM(J5:J9),0)"}}},
        {"2",
         true,
         {wallLine, windowLine, floorLine, roofLine, airLine},
         {{"一层", "=ROUND(SUM(J5:J9)-J8,0)"}, {"二层", "=ROUND(SUM(J5:J9)-J7,0)"}}},
        {"1",
         true,
         {wallLine, windowLine, floorLine, roofLine, airLine},
         {{"房间总负荷", "=ROUND(SUM(J5:J9),0)"}}},
        // The second floor line takes the first one's slot: the first is in no total.
        {"6",
         true,
         {wallLine, floorLine, secondFloor, roofLine, airLine},
         {{"底层", "=ROUND((SUM(J5,J7:J9)-J8)*1.1,0)"},
          {"中间层", "=ROUND(SUM(J5,J7:J9)-J8-J7,0)"},
          {"顶层", "=ROUND((SUM(J5,J7:J9)-J7)*0.9,0)"}}},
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
            const std::string r = std::to_string(5 + c.lines.size() + k);
            EXPECT_EQ(at(cells, "计算书!C" + r).value, c.totals[k].first);
            EXPECT_EQ(at(cells, "计算书!J" + r).value, c.totals[k].second);
            EXPECT_EQ(std::stod(at(cells, "计算书!J" + r).cached),
                      static_cast<double>(printed[k].load));
            EXPECT_EQ(std::stod(at(cells, "计算书!K" + r).cached),
                      static_cast<double>(printed[k].heatIndex));
        }
    }
}

TEST_F(Workbook, EveryKindOfElementIsItsInputsProduct) {
    using namespace everyday_room;
    ReportMaker maker("6");
    std::vector<ReportMaker::Line> lines;
    for (int kind = kNorthWall; kind < kInfiltration; ++kind) {
        lines.push_back({kind, "", {"3.3", "2.8", "40", "", "", ""}});
    }
    lines.push_back({std::nullopt, "阳台门", {"0.9", "2.1", "40", "2.5", "1", "1"}});
    lines.push_back(airLine);
    maker.room(lines);
    const WorkbookCells cells = written(maker.text());
    expectElementRows(maker.text(), cells);
    // Inputs show the decimals they were typed with.
    EXPECT_EQ(at(cells, "计算书!D5").value, "3.3");
    EXPECT_EQ(at(cells, "计算书!G5").value, "1.56");
}

TEST_F(Workbook, PrintedFigureStaysWhereTheFormulaWouldShowAnother) {
    const std::string example = testData("example_report.txt");
    std::string changed = example;
    changed.replace(changed.find("=428"), 4, "=482");
    ReportMaker edge("6");
    // The float the slot keeps is 1000.5, printed 1,001; the double product shows 1,000.
    edge.room({{kNorthWall, "", {"1000.49999", "1", "1", "1", "1", "1"}},
               {kInfiltration, "", {"4", "5", "0", "2.8", "1.337", "3"}}});
    const std::string noRoom = example + G("北墙耗热量:1×2×3×1×1×1     =6\r\n");
    struct Case {
        const char* what;
        std::string report;
        const char* cell;
        double printed;
        const char* note;
    };
    const Case cases[] = {
        {"a rounding edge of the slot's float", edge.text(), "计算书!J5", 1001,
         "Excel 按双精度计算得 1,000.49999000"},
        {"a load changed by hand", changed, "计算书!J5", 482, "印出 482, 计算得 428"},
        {"the totals of that room", changed, "计算书!J7", 522, "本房间有与输入不符的数字"},
        {"a line of no room", noRoom, "计算书!J8", 6, "这一行不属于任何房间"},
    };
    std::vector<std::string> reports;
    for (const Case& c : cases) reports.push_back(c.report);
    const std::vector<WorkbookCells> books = written(reports);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WorkbookCell& cell = at(books[&c - cases], c.cell);
        EXPECT_EQ(cell.kind, 'n');
        EXPECT_EQ(std::stod(cell.value), c.printed);
        EXPECT_NE(cell.comment.find(c.note), std::string::npos) << cell.comment;
    }
}

TEST_F(Workbook, SummaryFiguresAreFormulasOverTheCalculationSheet) {
    using namespace round_room;
    ReportMaker maker("6");
    maker.room({wallLine, windowLine, floorLine, roofLine, airLine}, true, "卧室");
    maker.room({wallLine, windowLine, floorLine, roofLine, airLine}, false, "客厅");
    const WorkbookCells cells = written(maker.text());
    expectCells(cells, {
                           // The heat index divides the storey's load by the room's floor.
                           {"计算书!K10", "=ROUND((SUM(J5:J9)-J8)*1.1/D9/E9,0)", "88.0"},
                           {"计算书!K11", "=ROUND((SUM(J5:J9)-J8-J7)/D9/E9,0)", "70.0"},
                           {"汇总!A5", "1", ""},
                           {"汇总!D5", "20.0", ""},
                           {"汇总!E5", "1760.0", ""},
                           {"汇总!J5", "='计算书'!J10+4*'计算书'!J11+'计算书'!J12", "8980.0"},
                           {"汇总!J6", "='计算书'!J18", "2000.0"},
                           {"汇总!A7", "合计", ""},
                           {"汇总!J7", "=SUM(J5:J6)", "10980.0"},
                           {"汇总!E7", "=SUMIF(I5:I6,\">0\",E5:E6)", "1760.0"},
                           {"汇总!K7", "=SUMIFS(J5:J6,D5:D6,\"<>\")/SUMPRODUCT(D5:D6,I5:I6)",
                            "78.42857142857143"},
                           {"汇总!C2", "=J7", "10980.0"},
                           {"工程参数!B5", "6.0", ""},
                           {"工程参数!B11", "1.337", ""},
                       });
}

TEST_F(Workbook, ComparisonChangesAreFormulas) {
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
                           {"对比!C7", "1000.0", ""},
                           {"对比!E7", "=D7-C7", "-600.0"},
                           {"对比!F7", "=(D7-C7)/C7*100", "-60.0"},
                           {"对比!G8", "仅在原计算书", ""},
                           {"对比!C9", "=SUM(C7:C8)", "2400.0"},
                           {"对比!E9", "=D9-C9", "-2000.0"},
                       });
    EXPECT_EQ(cells.count("对比!E8"), 0u) << "a room in one report only has no difference";
}

TEST_F(Workbook, FailureNamesTheFileAndLeavesNothing) {
    writeReportFile(path, "kept");
    ReportMaker long_("6");
    using namespace round_room;
    long_.room({wallLine, airLine}, true, std::string(40'000, 'x').append("卧室").c_str());
    const std::pair<std::string, std::string> cases[] = {
        {path, "写入文件 " + path + " 出错: 文字超过 Excel 单元格能容纳的 32,767 个字符"},
        {(folder / "无/x.xlsx").string(),
         "无法创建文件 " + (folder / "无/x.xlsx").string() + ": 没有那个文件或目录"},
    };
    for (const auto& [target, message] : cases) {
        EXPECT_EQ(errorOf([&] { writeReportWorkbook(target, long_.text()); }), message);
    }
    EXPECT_EQ(readReportFile(path), "kept");
    EXPECT_EQ(names(), std::vector<std::string>{"计算书.xlsx"});
}

}  // namespace
}  // namespace hestrel
