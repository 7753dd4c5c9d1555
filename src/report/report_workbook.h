#pragma once

#include <string>
#include <string_view>

#include "report/report_compare.h"

// The report and the comparison of two reports as Excel workbooks whose figures are formulas,
// each with the value the spreadsheet computes of it. Where that shows another figure than the
// program printed, the formula stays: the printed figure stands beside it (印出), the cell is
// marked, its note says why, and sheet 标记 lists every such cell with a link to it.
namespace hestrel {

// 计算书: every element and total line of every room, a room's indoor temperature on its first
// row; an element's load the product of its inputs, a total ROUND over the element rows that
// make it, as entering the room again fills the slots. An input that --recompute would give the
// new project's default is a formula over the named cells of 工程参数, so that changing a
// parameter there gives what the program's change of the project gives. 汇总: the summary, every
// figure a formula over 计算书 or its own row, and its charts, which draw from those cells (on the
// hidden sheet 图表数据). Every sheet printed on A4 with its headings on each page. Written as
// every output of the program (xlsx::writeBook); throws an Error naming `path` and the reason.
void writeReportWorkbook(const std::string& path, std::string_view report);

// Sheet 对比: each room's whole-building load in the older and the newer report, 差值 and
// 变化(%) as formulas; and 标记. `beforeName` and `afterName` (UTF-8) say which reports they are.
void writeComparisonWorkbook(const std::string& path, const ReportComparison& comparison,
                             std::string_view beforeName, std::string_view afterName);

}  // namespace hestrel
