#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/gbk.h"
#include "report_maker.h"
#include "ratio_main.h"
#include "report/report_rooms.h"
#include "report/report_workbook.h"
#include "report/summary.h"
#include "report/xlsx_book.h"

namespace hestrel::bench {
namespace {

constexpr int kRooms = 20'000;

const std::string& twentyThousandRooms() {
    static const std::string text = generatedReport(kRooms);
    return text;
}

// The workbook goes to a folder of its own, removed at the end of the run.
class Output {
public:
    Output() {
        std::string pattern = std::filesystem::temp_directory_path() / "hestrel-bench-XXXXXX";
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Output() {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    std::string path() const { return folder_ + "/计算书.xlsx"; }

private:
    std::string folder_;
};
const Output output;

// What --xlsx does with the report: read it, check every room, write every figure as a formula
// with the value it shows.
void WriteWorkbook(benchmark::State& state) {
    const std::string& report = twentyThousandRooms();
    for (auto _ : state) writeReportWorkbook(output.path(), report);
}
BENCHMARK(WriteWorkbook)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same cells as plain numbers and texts, from the same report: what an export without
// formulas would do.
void writePlainCells(xlsx::Book& book, const ReportReading& reading) {
    const xlsx::Style whole{"#,##0"};
    xlsx::Sheet calculation = book.addSheet("计算书");
    std::uint32_t row = 4;
    for (const RoomReading& room : reading.rooms) {
        const std::string number = gbk::toUtf8(room.header->roomNumber);
        const std::string type = gbk::toUtf8(room.header->roomType);
        auto names = [&](std::string_view line) {
            calculation.text(row, 0, number);
            calculation.text(row, 1, type);
            calculation.text(row, 2, gbk::toUtf8(line));
        };
        for (const ElementLineReading& line : room.elements) {
            names(line.kindText);
            for (std::uint16_t i = 0; i < 6; ++i) {
                calculation.number(row, std::uint16_t(3 + i),
                                   static_cast<double>(parseFloat(line.fields[i])));
            }
            calculation.number(row++, 9, static_cast<double>(line.load), whole);
        }
        for (const TotalLineReading& line : room.totals) {
            names(totalLabelText(line.label));
            calculation.number(row, 9, static_cast<double>(line.load), whole);
            calculation.number(row++, 10, static_cast<double>(line.heatIndex), whole);
        }
    }
    xlsx::Sheet summary = book.addSheet("汇总");
    row = 4;
    for (const RoomSummary& room : summarizeReport(reading)) {
        for (std::uint16_t c = 0; c < kSummaryColumnCount; ++c) {
            const std::string cell = roomCell(room, SummaryColumn(c), CellStyle::Csv);
            if (!summaryColumns()[c].number) {
                summary.text(row, c, cell);
            } else if (!cell.empty()) {
                summary.number(row, c, static_cast<double>(parseFloat(cell)), whole);
            }
        }
        for (std::uint16_t c = 0; c < kComponentCount; ++c) {
            summary.number(row, std::uint16_t(kSummaryColumnCount + c),
                           static_cast<double>(room.components[c]), whole);
        }
        ++row;
    }
}

// Baseline: reading the report and writing its lines' and the summary's cells as plain numbers.
void WritePlainCellsBaseline(benchmark::State& state) {
    const std::string& report = twentyThousandRooms();
    for (auto _ : state) {
        const ReportReading reading = readReport(report);
        xlsx::writeBook(output.path(), [&](xlsx::Book& book) { writePlainCells(book, reading); });
    }
}
BENCHMARK(WritePlainCellsBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);

const RegisterRatio workbookRatio({"--xlsx, 20,000 rooms", "WriteWorkbook/iterations:5",
                                   "WritePlainCellsBaseline/iterations:5", 1.5});

}  // namespace
}  // namespace hestrel::bench
