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

    // Compares the rooms of an older report with those of a newer one, each named as the user
    // knows it; an export never takes the place of one of `reports` (their files).
    void compare(std::vector<RoomSummary> before, const QString& beforeName,
                 std::vector<RoomSummary> after, const QString& afterName,
                 const QStringList& reports);
    const ReportComparison& comparison() const { return comparison_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showComparison();
    void swapSides();
    void exportCsv();
    void exportXlsx();
    // Asks where to write an export and writes it there with `write` (the local path).
    void exportTo(QFileDialog& dialog, const std::function<void(const std::string&)>& write);

    Prompts& prompts_;
    std::vector<RoomSummary> before_;
    std::vector<RoomSummary> after_;
    QString beforeName_;
    QString afterName_;
    QStringList reports_;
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
