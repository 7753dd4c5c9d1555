#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "core/text_doc.h"
#include "report/report_rooms.h"
#include "ui/widgets.h"

class QFileDialog;
class QLabel;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class QTreeWidget;

namespace hestrel::ui {

class ChartsView;
class CompareWindow;
class PageSource;
class PrintCommands;
class Prompts;
class ReportController;
class SummaryModel;

// 工程汇总: the rooms table with the building's total and index, the charts, the CSV and Excel
// exports and the arithmetic check. It follows the open report through its controller, and asks
// it to correct or remove a room, to undo and redo, and to show a line of the report.
class SummaryWindow : public QWidget {
    Q_OBJECT
public:
    SummaryWindow(QWidget* mainWindow, ReportController& controller, Prompts& prompts);
    ~SummaryWindow() override;

    // Reads what changed in the report; a hidden window catches up when it is shown.
    void follow();

    SummaryModel& model() const { return *model_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildRoomsPage();
    QWidget* buildCheckPage();
    void showTotals();
    void showCharts();
    void exportCsv();
    // The whole report as an Excel workbook of formulas.
    void exportXlsx();
    // Asks where to write an export, suggesting `suggested`, and writes it there with `write`
    // (the local path); never over the report.
    void exportTo(QFileDialog& dialog, const QString& suggested,
                  const std::function<void(const std::string&)>& write);
    void runCheck();
    // 对比: another report chosen, compared room by room with this one.
    void compareWithReport();
    void checkOutdated();
    // The block of the room selected in the table, if a room is selected.
    std::optional<RoomBlock> selectedRoom() const;
    QWidget* buildPrintButton();
    // The summary's pages as they stand now: the figures, the table, the charts.
    std::unique_ptr<PageSource> pages();
    QString reportPath() const;
    // A column wide enough for its title with the sort arrow beside it.
    int headerWidth(const QString& title) const;
    // The summary's file beside the report: 6号楼.txt gives 6号楼-汇总 with `suffix`.
    QString summaryFile(const QString& suffix) const;
    // A file beside the report: 6号楼.txt gives 6号楼 with `ending`.
    QString besideReport(const QString& ending) const;

    ReportController& controller_;
    const TextDoc& report_;
    Prompts& prompts_;
    SummaryModel* model_;
    QSortFilterProxyModel* sorted_;
    QTabWidget* tabs_;
    QTableView* grid_;
    QLabel* buildingTotal_;
    QLabel* uncounted_ = nullptr;
    QLabel* buildingIndex_;
    ChartsView* charts_;
    bool chartsCurrent_ = false;
    QTreeWidget* checkList_;
    QLabel* checkStatus_;
    bool checkShown_ = false;
    LazyFileDialog csvDialog_;
    LazyFileDialog xlsxDialog_;
    LazyFileDialog compareDialog_;
    CompareWindow* compare_ = nullptr;
    std::unique_ptr<PrintCommands> printing_;
};

}  // namespace hestrel::ui
