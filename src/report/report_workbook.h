#pragma once

#include <string>
#include <string_view>

#include "report/report_compare.h"

// The report and the comparison of two reports as Excel workbooks whose figures are formulas:
// each carries the printed figure as its value until the spreadsheet computes it again, and a
// figure that its formula would show otherwise stays as printed, marked, with a note saying why.
namespace hestrel {

// Three sheets: 计算书, every element and total line of every room, an element's load the
// product of its inputs and a total ROUND over the element rows that make it, as entering the
// room again shows; 汇总, the summary, each room's 全楼负荷 and the 合计 row formulas over
// 计算书, with the building's figures and charts; 工程参数, the project's header. Written as
// every output of the program (xlsx::writeBook); throws an Error naming `path` and the reason.
void writeReportWorkbook(const std::string& path, std::string_view report);

// One sheet, 对比: each room's whole-building load in the older and the newer report, 差值 and
// 变化(%) as formulas. `beforeName` and `afterName` (UTF-8) say which reports they are.
void writeComparisonWorkbook(const std::string& path, const ReportComparison& comparison,
                             std::string_view beforeName, std::string_view afterName);

}  // namespace hestrel
