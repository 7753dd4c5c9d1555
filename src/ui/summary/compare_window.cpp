/*
 * Shows two reports side by side and exports their comparison. compare() stores both sides and
 * hands over to showComparison(), which computes comparison_ once and feeds the labels, the table
 * model and the chart from it; the exports write that same result, so a file matches what the
 * window shows. Swapping the sides goes through showComparison() again. Both exports share
 * exportTo(), which suggests a name, asks for the path and guards the two input files before the
 * writer runs.
 */
#include "compare_window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "report/report_file.h"
#include "report/report_workbook.h"
#include "ui/prompts.h"
#include "ui/summary/load_change_model.h"
#include "ui/summary/summary_charts.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

// The text can be selected with the mouse, so file names and totals can be copied out of the
// window.
QLabel* label(QWidget* parent, const QString& name, const QString& accessibleName) {
    auto* made = new QLabel(parent);
    nameControl(made, name, accessibleName);
    made->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return made;
}

}  // namespace

CompareWindow::CompareWindow(QWidget* owner, Prompts& prompts)
    : QWidget(owner, Qt::Window),
      prompts_(prompts),
      model_(new LoadChangeModel(this)),
      csvDialog_(this, QStringLiteral("MyCompareCsvDlg"), QStringLiteral("导出对比CSV"),
                 QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("csv"), LazyFileDialog::Save),
      xlsxDialog_(this, QStringLiteral("MyCompareXlsxDlg"), QStringLiteral("导出对比Excel"),
                  QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"),
                  LazyFileDialog::Save) {
    setObjectName(QStringLiteral("CompareForm"));
    setAccessibleName(QStringLiteral("对比计算书"));
    setWindowTitle(QStringLiteral("对比计算书"));
    resize(760, 540);

    beforeFile_ = label(this, QStringLiteral("BeforeFileLab"), QStringLiteral("原计算书"));
    afterFile_ = label(this, QStringLiteral("AfterFileLab"), QStringLiteral("新计算书"));
    total_ = label(this, QStringLiteral("CompareTotalLab"), QStringLiteral("全楼热负荷"));
    QFont bold = total_->font();
    bold.setBold(true);
    total_->setFont(bold);

    auto* tabs = new QTabWidget(this);
    nameControl(tabs, QStringLiteral("CompareTabs"), QStringLiteral("对比页"));
    QTableView* rooms =
        loadChangeTable(this, QStringLiteral("CompareGrid"), QStringLiteral("房间对比"), model_);
    tabs->addTab(rooms, QStringLiteral("房间"));
    // The keyboard starts in the rooms; Tab goes on to the buttons.
    rooms->setFocus();
    chart_ = new ComparisonChart(tabs);
    tabs->addTab(chart_, QStringLiteral("图表"));

    auto* csv = pushButton(this, QStringLiteral("CompareCsvSbtn"), QStringLiteral("导出CSV..."));
    auto* xlsx =
        pushButton(this, QStringLiteral("CompareXlsxSbtn"), QStringLiteral("导出Excel..."));
    auto* swap = pushButton(this, QStringLiteral("SwapSbtn"), QStringLiteral("交换原/新"));
    connect(csv, &QPushButton::clicked, this, &CompareWindow::exportCsv);
    connect(xlsx, &QPushButton::clicked, this, &CompareWindow::exportXlsx);
    connect(swap, &QPushButton::clicked, this, &CompareWindow::swapSides);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(csv);
    buttons->addWidget(xlsx);
    buttons->addWidget(swap);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(beforeFile_);
    layout->addWidget(afterFile_);
    layout->addWidget(total_);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
}

void CompareWindow::compare(Side before, Side after) {
    // Read before the moves below, which leave the parameters' strings unspecified. An unsaved
    // newer report has no file, so the older one's folder serves instead; with neither saved,
    // folder_ is empty and the dialog keeps its own directory.
    const QString open = after.file.isEmpty() ? before.file : after.file;
    folder_ = open.isEmpty() ? QString() : QFileInfo(open).absolutePath();
    before_ = std::move(before);
    after_ = std::move(after);
    showComparison();
}

void CompareWindow::showComparison() {
    // Kept as a member because the exports write it later, without comparing again.
    comparison_ = compareReports(before_.rooms, after_.rooms);
    beforeFile_->setText(QStringLiteral("原计算书: ") + before_.name);
    afterFile_->setText(QStringLiteral("新计算书: ") + after_.name);
    const std::string remark = totalRemarkText(comparison_);
    // The remark stands in brackets after the totals, and an empty one leaves no empty brackets
    // behind.
    total_->setText(QString::fromStdString(
        buildingChangeText(comparison_.before.buildingLoad, comparison_.after.buildingLoad) +
        (remark.empty() ? "" : " (" + remark + ")")));
    // The model gets a copy of the rows, since comparison_ must stay whole for the exports.
    model_->setRows(comparison_.rooms);
    chart_->setLoads(comparison_.before.components, comparison_.after.components);
}

// Turns the comparison round, so increases become decreases. folder_ stays as it is: exports are
// still suggested beside the same report whichever side it now stands on.
void CompareWindow::swapSides() {
    std::swap(before_, after_);
    showComparison();
}

void CompareWindow::exportCsv() {
    exportTo(csvDialog_.get(), QStringLiteral(".csv"), [this](const std::string& path) {
        writeReportFile(path, comparisonCsv(comparison_));
    });
}

void CompareWindow::exportXlsx() {
    exportTo(xlsxDialog_.get(), QStringLiteral(".xlsx"), [this](const std::string& path) {
        writeComparisonWorkbook(path, comparison_, before_.name.toStdString(),
                                after_.name.toStdString());
    });
}

void CompareWindow::exportTo(QFileDialog& dialog, const QString& suffix,
                             const std::function<void(const std::string&)>& write) {
    // 旧楼.txt against 6号楼.txt gives 旧楼-对比-6号楼.csv; a report never saved is 工程.
    auto base = [](const Side& side) {
        // Only the last suffix is dropped: 6号楼.v2.txt gives 6号楼.v2.
        return side.file.isEmpty() ? QStringLiteral("工程")
                                   : QFileInfo(side.file).completeBaseName();
    };
    if (!folder_.isEmpty()) dialog.setDirectory(folder_);
    // The name is selected after the directory is set, so that it is suggested in that folder. It
    // follows the sides as they stand now, so after a swap the two names change places.
    dialog.selectFile(base(before_) + QStringLiteral("-对比-") + base(after_) + suffix);
    const QString path = prompts_.chooseFile(dialog);
    // An empty path ends the export with nothing written.
    if (path.isEmpty()) return;
    prompts_.run(this, [&] {
        // Both inputs are checked before the writer touches the chosen path. The check returns
        // nothing that is used here, so it can stop the write only by throwing, and it must stay
        // ahead of write() in the same run. A side never saved has no file to protect.
        for (const Side* side : {&before_, &after_}) {
            if (!side->file.isEmpty())
                refuseOutputOverInput(localPath(side->file), localPath(path));
        }
        write(localPath(path));
    });
}

// A plain QWidget does not close on Escape as a QDialog does, so the window does it itself; other
// keys go on to the base class.
void CompareWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace hestrel::ui
