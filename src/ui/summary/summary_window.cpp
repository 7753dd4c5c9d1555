/*
 * Shows a report's summary in three tabs, the rooms, their charts and a check of the figures, and
 * starts the exports, printing, comparison and corrections from there. When the report changes,
 * the model follows at once only if the window is visible; showEvent catches up on the rest. The
 * model's totalsChanged then renews the totals, marks the charts as stale and drops the shown
 * check. A grid row is mapped through the sort model to a model row, which leads to a block or a
 * line of the report. Printing, CSV export and comparison make the model follow first.
 */
#include "summary_window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "report/report_check.h"
#include "report/report_file.h"
#include "report/report_workbook.h"
#include "ui/fonts.h"
#include "ui/print/print_commands.h"
#include "ui/print/report_page_source.h"
#include "ui/prompts.h"
#include "ui/report_controller.h"
#include "ui/report_view/report_view.h"
#include "ui/summary/compare_window.h"
#include "ui/summary/pinyin_sort_model.h"
#include "ui/summary/summary_charts.h"
#include "ui/summary/summary_model.h"
#include "ui/summary/summary_page_source.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

// Draws a cell of the rooms table as plain text on its row's colour. Each text is laid out once
// and kept: the table is drawn again for every room closed while it is open, and laying out its
// cells anew each time made closing a room several times slower.
class PlainCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        // A selected row's colour wins over the alternate one; a plain row is not filled and keeps
        // the view's background.
        if (selected) {
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        } else if (option.features & QStyleOptionViewItem::Alternate) {
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::AlternateBase));
        }
        painter->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QStaticText& text = laidOut(index.data(Qt::DisplayRole).toString(), painter->font());
        const QRect cell = option.rect.adjusted(4, 0, -4, 0);
        const QSizeF size = text.size();
        const bool right =
            index.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight;
        // QRect::right() is the last pixel inside, hence the + 1: in a cell of pixels 4 to 95 a
        // number 30 wide starts at 66 and ends flush with the edge.
        const qreal x = right ? cell.right() + 1 - size.width() : cell.left();
        // The clip must not outlast this cell, or the painter's next one would be cut by it.
        painter->save();
        painter->setClipRect(cell);
        painter->drawStaticText(QPointF(x, cell.top() + (cell.height() - size.height()) / 2), text);
        painter->restore();
    }

private:
    // Returns a reference into the cache, good until the next call, which may empty or grow it.
    const QStaticText& laidOut(const QString& text, const QFont& font) const {
        if (cache_.size() > 4096) cache_.clear();  // a screenful of cells is a few hundred
        auto found = cache_.find(text);
        if (found == cache_.end()) {
            found = cache_.insert(text, QStaticText(text));
            // QStaticText would otherwise guess the format, and a typed text that looks like
            // markup would be drawn as rich text.
            found->setTextFormat(Qt::PlainText);
            found->prepare(QTransform(), font);
        }
        return *found;
    }
    mutable QHash<QString, QStaticText> cache_;
};

// The rooms table. A room closed while the table is open is appended to it: when it lands below
// the rows in view, those rows are left as they are drawn and only the scroll bar follows,
// instead of every cell in view being drawn again for each room.
class RoomsTable : public QTableView {
public:
    using QTableView::QTableView;

    void setModel(QAbstractItemModel* model) override {
        QTableView::setModel(model);
        // Several insertions can come before one layout, so their verdicts are gathered in
        // allBelowView_ until doItemsLayout uses them. The rows are counted in the order of the
        // model given here, which is the sorted one.
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int) {
                    // rowAt gives -1 when the rows end above the bottom edge; a new row could then
                    // come into view and must be laid out. With row 20 at the edge, one inserted
                    // at 35 is below the view.
                    const int lastShown = rowAt(viewport()->height() - 1);
                    inserted_ = true;
                    allBelowView_ = allBelowView_ && lastShown >= 0 && first > lastShown;
                });
        // Any other change lays the rows out again.
        const auto relayout = [this] { allBelowView_ = false; };
        connect(model, &QAbstractItemModel::modelReset, this, relayout);
        connect(model, &QAbstractItemModel::layoutChanged, this, relayout);
        connect(model, &QAbstractItemModel::rowsRemoved, this, relayout);
    }

    // Both flags are used up by each layout. One that no insertion caused finds inserted_ false
    // and goes the full way.
    void doItemsLayout() override {
        const bool onlyBelow = inserted_ && allBelowView_;
        inserted_ = false;
        allBelowView_ = true;
        if (onlyBelow) {
            updateGeometries();
            return;
        }
        QTableView::doItemsLayout();
    }

private:
    bool inserted_ = false;
    // Starts true, as an insertion can only turn it off.
    bool allBelowView_ = true;
};

}  // namespace

// The model reads the whole report as it is made, before the pages that show it are built.
SummaryWindow::SummaryWindow(QWidget* mainWindow, ReportController& controller, Prompts& prompts)
    : QWidget(mainWindow, Qt::Window),
      controller_(controller),
      report_(controller.report().text()),
      prompts_(prompts),
      model_(new SummaryModel(report_, this)),
      csvDialog_(this, QStringLiteral("MyCsvDlg"), QStringLiteral("导出CSV"),
                 QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("csv"), LazyFileDialog::Save),
      xlsxDialog_(this, QStringLiteral("MyXlsxDlg"), QStringLiteral("导出Excel"),
                  QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"),
                  LazyFileDialog::Save),
      compareDialog_(this, QStringLiteral("MyCompareDlg"), QStringLiteral("选择对比的计算书"),
                     QStringLiteral("文本文件 (*.txt)"), QStringLiteral("txt"),
                     LazyFileDialog::Open) {
    connect(&controller_, &ReportController::reportChanged, this, &SummaryWindow::follow);
    setObjectName(QStringLiteral("SummaryForm"));
    setAccessibleName(QStringLiteral("工程汇总"));
    setWindowTitle(QStringLiteral("工程汇总"));

    tabs_ = new QTabWidget(this);
    nameControl(tabs_, QStringLiteral("SummaryTabs"), QStringLiteral("汇总页"));
    // Building the page also sets grid_, sorted_ and the labels, which the lines below use.
    tabs_->addTab(buildRoomsPage(), QStringLiteral("房间"));
    // Wide enough at first for every column of the table, as far as the screen allows.
    const int columns =
        grid_->horizontalHeader()->length() + grid_->verticalScrollBar()->sizeHint().width() + 48;
    const int screen = mainWindow->screen()->availableGeometry().width();
    // On a screen 1920 wide at most 1728 is taken. The inner max keeps the upper bound from
    // falling under 880 on a small screen, which std::clamp does not allow.
    resize(std::clamp(columns, 880, std::max(880, screen * 9 / 10)), 520);
    charts_ = new ChartsView(tabs_);
    tabs_->addTab(charts_, QStringLiteral("图表"));
    tabs_->addTab(buildCheckPage(), QStringLiteral("校核"));
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { showCharts(); });
    // The keyboard starts in the rooms, where the arrows move.
    grid_->setFocus();

    auto* exportButton =
        pushButton(this, QStringLiteral("ExportCsvSbtn"), QStringLiteral("导出CSV..."));
    auto* xlsxButton =
        pushButton(this, QStringLiteral("ExportXlsxSbtn"), QStringLiteral("导出Excel..."));
    xlsxButton->setToolTip(
        QStringLiteral("计算书、汇总和工程参数写成 Excel 工作簿, 数字为公式, 随工程参数重算"));
    auto* checkButton = pushButton(this, QStringLiteral("CheckSbtn"), QStringLiteral("校核"));
    auto* editButton =
        pushButton(this, QStringLiteral("EditRoomSbtn"), QStringLiteral("修改房间..."));
    auto* deleteButton =
        pushButton(this, QStringLiteral("DeleteRoomSbtn"), QStringLiteral("删除房间"));
    auto* compareButton =
        pushButton(this, QStringLiteral("CompareSbtn"), QStringLiteral("对比..."));
    compareButton->setToolTip(QStringLiteral("与另一份计算书逐间对比全楼负荷"));
    connect(compareButton, &QPushButton::clicked, this, &SummaryWindow::compareWithReport);
    connect(exportButton, &QPushButton::clicked, this, &SummaryWindow::exportCsv);
    connect(xlsxButton, &QPushButton::clicked, this, &SummaryWindow::exportXlsx);
    connect(checkButton, &QPushButton::clicked, this, &SummaryWindow::runCheck);
    // The room is looked up at the click, so its block is the one in the index as it stands then.
    connect(editButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<RoomBlock> room = selectedRoom()) controller_.editRoom(*room);
        // The editor belongs to the main window; the user was working here.
        raise();
        activateWindow();
    });
    // A room to correct or remove must be chosen first.
    auto followSelection = [this, editButton, deleteButton] {
        const bool chosen = grid_->selectionModel()->hasSelection();
        editButton->setEnabled(chosen);
        deleteButton->setEnabled(chosen);
    };
    // No signal has come yet, so the buttons are set once by hand.
    followSelection();
    // The selection model exists only since setModel and goes with it; a later setModel on the
    // grid would leave this connection on the old one.
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, followSelection);
    // QItemSelectionModel clears itself on a reset without sending selectionChanged, so the reset
    // is listened to as well, or the buttons would stay enabled.
    connect(sorted_, &QAbstractItemModel::modelReset, this, followSelection);
    connect(sorted_, &QAbstractItemModel::rowsRemoved, this, followSelection);
    connect(deleteButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<RoomBlock> room = selectedRoom()) controller_.deleteRoom(*room);
    });
    // The rooms' corrections are undone here as in the report.
    for (const QKeySequence& keys :
         {QKeySequence(QKeySequence::Undo), QKeySequence(Qt::CTRL | Qt::Key_Y),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        auto* shortcut = new QShortcut(keys, this);
        // Of the three keys only the platform's Undo goes back; Ctrl+Y and Ctrl+Shift+Z both redo.
        const bool undo = keys == QKeySequence(QKeySequence::Undo);
        connect(shortcut, &QShortcut::activated, this,
                [this, undo] { undo ? controller_.undo() : controller_.redo(); });
    }
    auto* buttons = new QHBoxLayout;
    QWidget* printButton = buildPrintButton();
    // Tab goes from the page shown (the table, the charts or the check's list) along the
    // buttons as they stand, left to right.
    setTabOrder(grid_, charts_);
    setTabOrder(charts_, checkList_);
    // The last widget in the Tab chain so far; each button is linked behind it and takes its
    // place.
    QWidget* before = checkList_;
    for (QWidget* button :
         std::initializer_list<QWidget*>{exportButton, xlsxButton, checkButton, printButton,
                                         editButton, deleteButton, compareButton}) {
        // Gaps part the buttons into three groups: four that read the report, two that change it,
        // and the comparison.
        if (button == editButton || button == compareButton) buttons->addSpacing(24);
        buttons->addWidget(button);
        setTabOrder(before, button);
        before = button;
    }
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);

    // chartsCurrent_ is cleared before showCharts, which would otherwise return at once; with
    // another tab in front the charts just stay stale until they are opened.
    connect(model_, &SummaryModel::totalsChanged, this, [this] {
        showTotals();
        chartsCurrent_ = false;
        showCharts();
        checkOutdated();
    });
    // The model was read before the connection above, so its first totals are shown by hand.
    showTotals();
}

SummaryWindow::~SummaryWindow() = default;

QWidget* SummaryWindow::buildPrintButton() {
    printing_ = std::make_unique<PrintCommands>(this, prompts_);
    auto* printButton =
        pushButton(this, QStringLiteral("SummaryPrintSbtn"), QStringLiteral("打印"));
    // The menu gets a function, not pages, so each call gathers the rooms as they then stand.
    printButton->setMenu(printing_->menu(printButton, QStringLiteral("Summary"), [this] {
        return PrintCommands::Printed{pages(), reportPath(), summaryFile(QStringLiteral(".pdf"))};
    }));
    return printButton;
}

// Empty for a report that has no file yet; callers test for that.
QString SummaryWindow::reportPath() const {
    return controller_.filePath();
}

QString SummaryWindow::summaryFile(const QString& suffix) const {
    // 6号楼.txt gives 6号楼-汇总.pdf beside it.
    return besideReport(QStringLiteral("-汇总") + suffix);
}

// Only the last suffix is taken off: 6.2号楼.txt with -汇总.csv gives 6.2号楼-汇总.csv. An unsaved report
// borrows the name 工程.txt, which has no folder of its own.
QString SummaryWindow::besideReport(const QString& ending) const {
    const QString report = reportPath();
    const QFileInfo file(report.isEmpty() ? QStringLiteral("工程.txt") : report);
    return file.dir().filePath(file.completeBaseName() + ending);
}

// The page source gets copies of the rooms and sums, so edits made after this do not reach it.
// printing_ must exist by now, which buildPrintButton sees to.
std::unique_ptr<PageSource> SummaryWindow::pages() {
    model_->follow();
    const QString path = reportPath();
    printing_->setReportPath(path);
    return std::make_unique<SummaryPageSource>(model_->rooms(), model_->building(),
                                               reportHeading(report_.text(), path));
}

int SummaryWindow::headerWidth(const QString& title) const {
    // The title, its margins and the sort arrow beside it, so that the arrow never covers it.
    const QStyle* style = grid_->horizontalHeader()->style();
    const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid_);
    const int arrow = style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, grid_);
    return grid_->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 4 * margin + arrow +
           4;
}

QWidget* SummaryWindow::buildRoomsPage() {
    auto* page = new QWidget;
    // The grid shows rows in this model's order, so a row taken from it must go through
    // mapToSource before it indexes rooms().
    sorted_ = new PinyinSortModel(this, model_, SummaryModel::SortRole);

    grid_ = new RoomsTable(page);
    nameControl(grid_, QStringLiteral("SummaryGrid"), QStringLiteral("房间汇总表"));
    // Comes before the widths and the selection are touched: the header has sections, and the grid
    // a selection model, only with a model set.
    grid_->setModel(sorted_);
    // The view does not own its delegate, so the grid is made its parent.
    grid_->setItemDelegate(new PlainCellDelegate(grid_));
    resultsTable(grid_);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Widths from the column titles, not from every row: a table of thousands of rooms opens
    // at once.
    QHeaderView* header = grid_->horizontalHeader();
    for (int column = 0; column < SummaryModel::kColumnCount; ++column) {
        const QString title =
            model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        header->resizeSection(column, std::max(48, headerWidth(title)));
    }
    connect(grid_, &QTableView::activated, this, [this](const QModelIndex& index) {
        const int row = sorted_->mapToSource(index).row();
        const int line = model_->rooms()[static_cast<size_t>(row)].headerLine;
        // A row without a header line carries 0 and opens nothing.
        if (line > 0) controller_.showLine(line);
    });

    buildingTotal_ = new QLabel(page);
    nameControl(buildingTotal_, QStringLiteral("BuildingTotalLab"), QStringLiteral("全楼热负荷"));
    buildingIndex_ = new QLabel(page);
    nameControl(buildingIndex_, QStringLiteral("BuildingIndexLab"), QStringLiteral("热指标"));
    for (QLabel* label : {buildingTotal_, buildingIndex_}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Of a fixed size, with room for large buildings: a new total then repaints the label
        // alone instead of laying out the whole window again.
        label->setFixedSize(
            label->fontMetrics().horizontalAdvance(QStringLiteral("全楼热负荷:999,999,999,999 W")),
            label->sizeHint().height());
    }
    // The rooms that the figures leave out, and so the user knows they are not in them.
    uncounted_ = new QLabel(page);
    nameControl(uncounted_, QStringLiteral("UncountedLab"), QStringLiteral("未计算的房间"));
    uncounted_->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* totals = new QHBoxLayout;
    totals->addWidget(buildingTotal_);
    totals->addSpacing(24);
    totals->addWidget(buildingIndex_);
    totals->addSpacing(24);
    totals->addWidget(uncounted_);
    totals->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid_, 1);
    layout->addLayout(totals);
    return page;
}

QWidget* SummaryWindow::buildCheckPage() {
    auto* page = new QWidget;
    checkStatus_ = new QLabel(QStringLiteral("按“校核”重新计算计算书中的每一个数字."), page);
    nameControl(checkStatus_, QStringLiteral("CheckStatusLab"), QStringLiteral("校核结果"));
    checkStatus_->setWordWrap(true);
    checkList_ = new QTreeWidget(page);
    nameControl(checkList_, QStringLiteral("CheckList"), QStringLiteral("校核结果列表"));
    checkList_->setRootIsDecorated(false);
    checkList_->setHeaderLabels({QStringLiteral("行号"), QStringLiteral("内容"),
                                 QStringLiteral("印出"), QStringLiteral("计算得")});
    checkList_->setColumnWidth(0, 52);
    checkList_->setColumnWidth(1, 330);
    checkList_->setColumnWidth(2, 110);
    connect(checkList_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // The line comes from the data runCheck stored in the item, not from the text shown.
        const int line = item->data(0, Qt::UserRole).toInt();
        if (line > 0) controller_.showLine(line);
    });
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(checkStatus_);
    layout->addWidget(checkList_, 1);
    return page;
}

// Goes from grid row to model row to block, with at most one row as the grid selects singly. The
// block is returned by value, so it outlives the model's next read.
std::optional<RoomBlock> SummaryWindow::selectedRoom() const {
    const QModelIndexList rows = grid_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    const RoomSummary& room =
        model_->rooms()[static_cast<size_t>(sorted_->mapToSource(rows.front()).row())];
    return model_->roomIndex().blocks[room.block];
}

// A hidden window leaves the changes to gather; showEvent reads them in one go.
void SummaryWindow::follow() {
    if (isVisible()) model_->follow();
}

void SummaryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_->follow();
    // Asked for separately, since follow() sends no signal for an unchanged report and the charts
    // may still be due.
    showCharts();
}

void SummaryWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SummaryWindow::showTotals() {
    const BuildingTotals& building = model_->building();
    buildingTotal_->setText(
        QStringLiteral("全楼热负荷:") +
        QString::fromStdString(buildingFigure(building, SummaryColumn::BuildingLoad)) +
        QStringLiteral(" W"));
    buildingIndex_->setText(
        QStringLiteral("热指标:") +
        QString::fromStdString(buildingFigure(building, SummaryColumn::HeatIndex)) +
        QStringLiteral(" W/m²"));
    const QString note = QString::fromStdString(uncountedNote(building));
    // Unlike the two figures this label has no fixed size, so a new text can lay its row out
    // again; an unchanged one is left alone.
    if (uncounted_->text() != note) uncounted_->setText(note);
}

void SummaryWindow::showCharts() {
    // The charts are made when they are looked at.
    if (chartsCurrent_ || tabs_->currentWidget() != charts_) return;
    charts_->setChart(chartData(model_->rooms()));
    chartsCurrent_ = true;
}

void SummaryWindow::exportCsv() {
    model_->follow();
    exportTo(csvDialog_.get(), summaryFile(QStringLiteral(".csv")),
             [this](const std::string& path) {
                 writeReportFile(path, summaryCsv(model_->rooms(), model_->building()));
             });
}

// Works from the report's text, not from the model's rows, so no follow() is needed.
void SummaryWindow::exportXlsx() {
    exportTo(xlsxDialog_.get(), besideReport(QStringLiteral(".xlsx")),
             [this](const std::string& path) {
                 // Made after the file is chosen, so the dialog itself keeps the normal cursor.
                 const WaitCursor waiting;
                 writeReportWorkbook(path, report_.text());
             });
}

void SummaryWindow::exportTo(QFileDialog& dialog, const QString& suggested,
                             const std::function<void(const std::string&)>& write) {
    const QFileInfo file(suggested);
    // An unsaved report names no folder, so the dialog keeps the one it has.
    if (!reportPath().isEmpty()) dialog.setDirectory(file.absolutePath());
    dialog.selectFile(file.fileName());
    const QString path = prompts_.chooseFile(dialog);
    if (path.isEmpty()) return;
    prompts_.run(this, [&] {
        // Checked before the write, so that a refusal comes while the files are still as they
        // were; a report without a file has nothing to be overwritten.
        if (!reportPath().isEmpty())
            refuseOutputOverInput(localPath(reportPath()), localPath(path));
        write(localPath(path));
    });
}

void SummaryWindow::compareWithReport() {
    const QString path = prompts_.chooseFile(compareDialog_.get());
    if (path.isEmpty()) return;
    prompts_.run(this, [&] {
        // The other report is the older one; the report open here, as it is now, the newer.
        const std::vector<RoomSummary> other =
            summarizeReport(readReport(readNamedReport(localPath(path))));
        model_->follow();
        const QString current = reportPath();
        // Made at the first comparison and used again for later ones.
        if (!compare_) compare_ = new CompareWindow(this, prompts_);
        compare_->compare(
            {other, QDir::toNativeSeparators(path), path},
            {model_->rooms(),
             current.isEmpty() ? QStringLiteral("当前计算书 (未保存)")
                               : QStringLiteral("当前计算书 ") + QDir::toNativeSeparators(current),
             current});
        compare_->show();
        compare_->raise();
        compare_->activateWindow();
    });
}

void SummaryWindow::runCheck() {
    ReportCheck check;
    {
        // The braces end the wait cursor before the list is filled.
        const WaitCursor waiting;
        check = checkReport(readReport(report_.text()));
    }

    checkList_->clear();
    QList<QTreeWidgetItem*> items;
    // Notes fill just two of the four columns and are greyed, which tells them from findings; the
    // line goes into UserRole so that activating the item opens it.
    auto note = [&](int line, const QString& what) {
        auto* item = new QTreeWidgetItem({QString::number(line), what});
        item->setData(0, Qt::UserRole, line);
        item->setForeground(1, palette().color(QPalette::PlaceholderText));
        items << item;
    };
    if (!check.headerProblem.empty()) {
        note(1, QStringLiteral("工程信息无法读取: ") + QString::fromStdString(check.headerProblem));
    }
    // The groups follow each other by kind, so line numbers need not rise through the whole list.
    for (const CheckFinding& finding : check.findings) {
        auto* item = new QTreeWidgetItem(
            {QString::number(finding.lineNumber), fromGbk(std::string(finding.line)),
             QString::fromStdString(finding.printed), QString::fromStdString(finding.computed)});
        item->setData(0, Qt::UserRole, finding.lineNumber);
        item->setFont(1, reportFont());  // the line's columns as in the report
        items << item;
    }
    for (const UncheckedRoom& room : check.unchecked) {
        note(room.lineNumber, QString::fromStdString(uncheckedText(room)));
    }
    for (const EmptyLines& lines : check.emptyLines) {
        note(lines.firstLine, QString::fromStdString(emptyLinesText(lines)));
    }
    checkList_->addTopLevelItems(items);
    QString status = QStringLiteral("校核完成: ") + QString::fromStdString(checkCountsText(check));
    if (check.clean()) {
        status += QStringLiteral(". 每一个数字都与它的输入相符.");
    } else if (!check.headerProblem.empty()) {
        status += QStringLiteral(". 工程信息无法读取.");
    } else {
        status += u'.';
    }
    checkStatus_->setText(status);
    // Tells checkOutdated that there is a result to withdraw.
    checkShown_ = true;
    // The tab's page is reached as the list's parent.
    tabs_->setCurrentIndex(tabs_->indexOf(checkList_->parentWidget()));
}

// Line numbers and figures found by the last check may no longer fit the changed report, so they
// go. The flag lets this happen once per check, and keeps the first hint on the page while none
// has run.
void SummaryWindow::checkOutdated() {
    if (!checkShown_) return;
    checkShown_ = false;
    checkList_->clear();
    checkStatus_->setText(QStringLiteral("计算书已改变, 请重新校核."));
}

}  // namespace hestrel::ui
