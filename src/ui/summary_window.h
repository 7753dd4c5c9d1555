#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "report_rooms.h"
#include "text_doc.h"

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
class SummaryModel;

// What the summary asks of the main window: to show a line of the report (counted from 1), to
// correct or remove a finished room, to undo and redo those corrections.
struct SummaryActions {
    std::function<void(int line)> showLine;
    std::function<void(const RoomBlock&)> editRoom;
    std::function<void(const RoomBlock&)> deleteRoom;
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<QString()> documentPath;  // the report's file, empty when it has none
};

// 工程汇总: the rooms table with the building's total and index, the charts, the CSV and Excel
// exports and the arithmetic check. It follows the report while it is open; one per main window.
class SummaryWindow : public QWidget {
    Q_OBJECT
public:
    SummaryWindow(QWidget* mainWindow, const TextDoc& report, Prompts& prompts,
                  SummaryActions actions);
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
    QFileDialog& csvDialog();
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

    const TextDoc& report_;
    Prompts& prompts_;
    SummaryActions actions_;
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
    QFileDialog* csvDialog_ = nullptr;
    QFileDialog* xlsxDialog_ = nullptr;
    QFileDialog* compareDialog_ = nullptr;
    CompareWindow* compare_ = nullptr;
    std::unique_ptr<PrintCommands> printing_;
};

}  // namespace hestrel::ui
