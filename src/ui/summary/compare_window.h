#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "report/report_compare.h"
#include "ui/widgets.h"

class QFileDialog;
class QLabel;
class QTabWidget;

namespace hestrel::ui {

class ComparisonChart;
class LoadChangeModel;
class Prompts;

// 对比计算书: the rooms of two reports matched by number and type, with their whole-building
// loads before and after, the building's totals, a chart of the components before and after,
// and the comparison as CSV or as an Excel workbook.
class CompareWindow : public QWidget {
    Q_OBJECT
public:
    CompareWindow(QWidget* owner, Prompts& prompts);

    // One side of the comparison: its rooms, the report as the user knows it, and its file
    // (empty for a report never saved).
    struct Side {
        std::vector<RoomSummary> rooms;
        QString name;
        QString file;
    };
    // Compares the rooms of an older report with those of the newer one open in the program; an
    // export never takes the place of either report, and is suggested beside the open one.
    void compare(Side before, Side after);
    const ReportComparison& comparison() const { return comparison_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showComparison();
    void swapSides();
    void exportCsv();
    void exportXlsx();
    // Asks where to write an export, suggesting "原-对比-新" with `suffix` beside the open report,
    // and writes it there with `write` (the local path).
    void exportTo(QFileDialog& dialog, const QString& suffix,
                  const std::function<void(const std::string&)>& write);

    Prompts& prompts_;
    Side before_;
    Side after_;
    QString folder_;  // the open report's, where exports are suggested
    ReportComparison comparison_;
    QLabel* beforeFile_;
    QLabel* afterFile_;
    QLabel* total_;
    LoadChangeModel* model_;
    ComparisonChart* chart_;
    LazyFileDialog csvDialog_;
    LazyFileDialog xlsxDialog_;
};

}  // namespace hestrel::ui
