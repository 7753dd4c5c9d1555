/*
 * Drives the building summary window the way a user does and checks what it shows, exports, prints
 * and compares. Each test writes a made-up report to a temporary folder, opens it through the
 * scripted open dialog, brings up the summary by click or key, and reads the widgets found by
 * object name. The sort model test alone needs no report and works on a small table of its own.
 * Answers to dialogs are queued in `prompts` before the click that raises them, and the dialogs
 * and errors it recorded are checked afterwards. Expected figures come from the three rooms of
 * threeRooms() or from calling the report functions directly.
 */
#include <algorithm>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "pdf_text.h"
#include "report/report_file.h"
#include "report/report_workbook.h"
#include "report/summary.h"
#include "report_maker.h"
#include "ui/report_view/report_view.h"
#include "ui/summary/pinyin_sort_model.h"
#include "ui/summary/summary_charts.h"
#include "ui/summary/summary_model.h"
#include "ui_window_fixture.h"

using namespace hestrel;
using namespace hestrel::ui;

namespace {

using L = ReportMaker::Line;
using namespace round_room;

// Three rooms of a six-storey building: 8,980 W over 120 m², 7,360 W over 100 m² and, with the
// switch off, 2,000 W over 20 m².
std::string threeRooms() {
    // The first two rooms are made with the switch on, the third with it off. Together they give
    // 8,980 + 7,360 + 2,000 = 18,340 W over 120 + 100 + 20 = 240 m², the totals the tests below
    // expect.
    ReportMaker maker("6");
    maker.room({wallLine, windowLine, floorLine, roofLine, airLine}, true, "卧室");
    maker.room({wallLine, windowLine, floorLine, airLine}, true, "客厅");
    maker.room({wallLine, windowLine, floorLine, roofLine, airLine}, false, "厨房");
    return maker.text();
}

}  // namespace

// Qt Test calls each private slot as a test, with init() before it and cleanup() after it, so
// every test gets a new window. The folder is a member and outlives them: files written by one
// test are still there for the next, and a name used again is simply overwritten.
class SummaryWindowTest : public WindowFixture {
    Q_OBJECT

    QTemporaryDir folder;

    // Returns the full path, ready to be queued as the answer to a file dialog.
    QString written(const char* name, const std::string& bytes) {
        const QString file = folder.filePath(name);
        writeReportFile(file.toStdString(), bytes);
        return file;
    }
    // Open as the user opens: the open dialog answered with the file.
    void open(const char* name, const std::string& bytes) {
        // Assigning replaces the whole queue, so a name left unused by an earlier step cannot
        // answer this dialog. It must be set before the click, since an empty queue counts as a
        // cancelled dialog.
        prompts->files = {written(name, bytes)};
        click("OpenTbtn");
    }
    QWidget* summary() { return find<QWidget>("SummaryForm"); }
    template <typename Control>
    Control* inSummary(const char* name) {
        // control() ends the run with qFatal when the name is not found, so callers use the result
        // without a null check.
        return control<Control>(summary(), name);
    }
    QString selectedReportText() { return find<ReportView>("FHMemo")->selectedText(); }
    void activateRow(QTableView* grid, int row) {
        // visualRect() is in the viewport's coordinates, which is why the double click goes to the
        // viewport and not to the table itself. The row is the one shown, after any sorting.
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        doubleClick(grid->viewport(), cell.center());
    }

private slots:
    void init() {
        QVERIFY(folder.isValid());
        createWindow();
    }
    void cleanup() { destroyWindow(); }

    void opensOverTheReportAndFollowsIt() {
        // With no report open there is nothing to sum up, and the button stays disabled until one
        // is loaded.
        QVERIFY(!find<QToolButton>("SummaryTbtn")->isEnabled());
        open("three.txt", threeRooms());
        QVERIFY(find<QToolButton>("SummaryTbtn")->isEnabled());
        QCOMPARE(find<QToolButton>("SummaryTbtn")->toolTip(), QString("工程汇总 (Ctrl+H)"));
        click("SummaryTbtn");
        QVERIFY(summary()->isVisible());
        QCOMPARE(summary()->windowTitle(), QString("工程汇总"));
        // 18,340 W over 240 m² is 76.4 W/m², shown as 76 in the next label.
        QCOMPARE(inSummary<QLabel>("BuildingTotalLab")->text(), QString("全楼热负荷:18,340 W"));
        QCOMPARE(inSummary<QLabel>("BuildingIndexLab")->text(), QString("热指标:76 W/m²"));
        auto* grid = inSummary<QTableView>("SummaryGrid");
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()
                     ->index(1, SummaryModel::column(SummaryColumn::BuildingLoad))
                     .data()
                     .toString(),
                 QString("7,360"));
        // Row 1 is the second room: its 100 m² are 20 m² on each of 5 storeys.
        QCOMPARE(
            grid->model()->index(1, SummaryModel::column(SummaryColumn::Storeys)).data().toInt(),
            5);

        // One more room through the panels: its row is added and the total follows.
        click("AddSbtn");
        // Both lines begin with 3.30 and 2.80, whose product is the 9.24 expected as the new
        // room's area.
        addLine(kNorthWall, {"3.30", "2.80", "40", "1.56", "1.10", "1.00"});
        addLine(kInfiltration, {"3.30", "2.80", "40", "2.8", "1.407", "3"});
        click("JSSbtn");
        click("XYJSbtn");
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(
            grid->model()->index(3, SummaryModel::column(SummaryColumn::Number)).data().toString(),
            QString("4"));
        QCOMPARE(
            grid->model()->index(3, SummaryModel::column(SummaryColumn::Area)).data().toString(),
            QString("9.24"));
        // Only a change is asked for, so the test does not depend on the exact load of the added
        // room.
        QVERIFY(inSummary<QLabel>("BuildingTotalLab")->text() != QString("全楼热负荷:18,340 W"));

        // A new project empties the table.
        newProject();
        // The window stays open and `grid` is the same table as before: the summary has to empty
        // in place, without being reopened.
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(inSummary<QLabel>("BuildingTotalLab")->text(), QString("全楼热负荷:0 W"));
    }

    // The table as Qt's item views expect a model to behave, through appends, corrections,
    // removals and a new report; 修改房间/删除房间 only with a row chosen; the sort arrow beside,
    // not over, each title.
    void tableModelAndItsButtons() {
        open("three.txt", threeRooms());
        click("SummaryTbtn");
        auto* grid = inSummary<QTableView>("SummaryGrid");
        // Found by its type under the window, because the table itself shows a sorted view and the
        // rules are to be checked on the model beneath it.
        auto* model = summary()->findChild<SummaryModel*>();
        QVERIFY(model);
        // The tester listens to the model's signals from here on, so it has to exist before the
        // first change. In this mode a broken rule is reported as an ordinary test failure.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto* edit = inSummary<QPushButton>("EditRoomSbtn");
        auto* remove = inSummary<QPushButton>("DeleteRoomSbtn");
        QVERIFY(!edit->isEnabled() && !remove->isEnabled());
        // Selecting a row is what enables both buttons; row 1 is room 2, the one named in the
        // question below.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, 0)).center());
        QVERIFY(edit->isEnabled() && remove->isEnabled());

        // A question with no scripted answer is answered no, and the room would then stay.
        prompts->answers = {true};
        QTest::mouseClick(remove, Qt::LeftButton);  // 确定删除房间2?
        QCOMPARE(grid->model()->rowCount(), 2);
        // Undo goes through the controller, not the summary window, so the returning row shows
        // that the table follows changes made elsewhere.
        controller->undo();
        QCOMPARE(grid->model()->rowCount(), 3);
        click("AddSbtn");
        addLine(kInfiltration, {"3.30", "2.80", "40", "2.8", "1.407", "3"});
        click("JSSbtn");
        click("XYJSbtn");
        QCOMPARE(grid->model()->rowCount(), 4);
        newProject();
        QCOMPARE(grid->model()->rowCount(), 0);
        // With the rows gone no room can be chosen, so the buttons must not keep the state they
        // had before.
        QVERIFY(!edit->isEnabled() && !remove->isEnabled());

        // The title with its margin on each side and the arrow with its own.
        const int arrow = grid->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, grid);
        const int margin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid);
        for (int column = 0; column < SummaryModel::kColumnCount; ++column) {
            const QString title =
                model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            // With a title 60 pixels wide, an arrow of 16 and a margin of 4, the section must be
            // at least 60 + 16 + 12 = 88 wide. The title is printed on failure to tell which
            // column is too narrow.
            QVERIFY2(grid->horizontalHeader()->sectionSize(column) >=
                         grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + arrow +
                             3 * margin,
                     qPrintable(title));
        }
    }

    // The sorted view every results table shows through keeps the model rules (a violation
    // ends the test) through a sort and the source's rows added, changed and removed: texts by
    // pinyin, numbers by value, the order kept as the source changes.
    void pinyinSortKeepsTheModelRulesAsTheSourceChanges() {
        // Declared before the sorted view and the tester, so it is destroyed after both of them.
        QStandardItemModel source;
        const auto addRoom = [&](int row, const QString& type, double load) {
            auto* number = new QStandardItem(QString::number(load));
            // The shown text and the sort key are set separately: the key stays a double, so that
            // 95.5 comes before 900, while as texts "900" would come before "95.5". The source
            // model takes ownership of both items.
            number->setData(load, SummaryModel::SortRole);
            auto* text = new QStandardItem(type);
            text->setData(type, SummaryModel::SortRole);
            source.insertRow(row, {text, number});
        };
        // Only the first element spells out std::pair; the others take their type from it.
        for (const auto& [type, load] :
             {std::pair{"卧室", 900.0}, {"阳台", 10.0}, {"客厅", 95.5}}) {
            addRoom(source.rowCount(), type, load);
        }
        PinyinSortModel sorted(nullptr, &source, SummaryModel::SortRole);
        QAbstractItemModelTester tester(&sorted,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Reads the column through the sorted view, in the order a table would show it, not in the
        // order of the source.
        const auto column = [&](int at) {
            QStringList shown;
            for (int row = 0; row < sorted.rowCount(); ++row) {
                shown << sorted.index(row, at).data().toString();
            }
            return shown;
        };
        // Texts in pinyin order; where the system collates Chinese by code point (wine), in that
        // order instead, so that the rules are still tested through every change.
        const auto texts = [](QStringList inPinyinOrder) {
            // Without pinyin collation the expected texts are put in QString's own order, which
            // compares code units.
            if (!systemSortsByPinyin()) std::sort(inPinyinOrder.begin(), inPinyinOrder.end());
            return inPinyinOrder;
        };
        sorted.sort(1);
        QCOMPARE(column(1), (QStringList{"10", "95.5", "900"}));
        sorted.sort(0);
        QCOMPARE(column(0), texts({"客厅", "卧室", "阳台"}));
        // Inserted as source row 1 but shown first, since chu comes before ke, wo and yang. The
        // source now holds 卧室, 厨房, 阳台, 客厅.
        addRoom(1, "厨房", 7);
        QCOMPARE(column(0), texts({"厨房", "客厅", "卧室", "阳台"}));
        // Source row 0 is 卧室, shown third until now. Text and sort key are both changed, and the
        // order is checked only after the second call, when the two agree again.
        source.item(0, 0)->setData("餐厅", Qt::DisplayRole);
        source.item(0, 0)->setData("餐厅", SummaryModel::SortRole);
        QCOMPARE(column(0), texts({"餐厅", "厨房", "客厅", "阳台"}));
        // Rows are counted in the source: 1 and 2 are 厨房 and 阳台, which leaves 餐厅 and 客厅. Counted
        // in the sorted view they would have been 厨房 and 客厅.
        source.removeRows(1, 2);
        QCOMPARE(column(0), texts({"餐厅", "客厅"}));
    }

    // With keys only: 汇总 from the room's field, the arrows in the table, Tab along the buttons
    // in their order, Enter or Space on one, and Esc; the comparison likewise.
    void keysAloneReachEveryButton() {
        const std::string report = threeRooms();
        open("three.txt", report);
        // Asked afresh at every key, so each press goes to whichever widget holds the focus by
        // then, as on a real keyboard.
        const auto focused = [] { return QApplication::focusWidget(); };
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            QTest::keyClick(focused(), key, modifiers);
        };
        const auto tabTo = [&](const char* name) {
            press(Qt::Key_Tab);
            QCOMPARE(focused()->objectName(), QString(name));
        };
        QCOMPARE(focused()->objectName(), QString("fjLeiXingEdit"));
        press(Qt::Key_H, Qt::ControlModifier);
        QVERIFY(summary()->isVisible());
        // focusWidget() answers for the active window, so the summary has to be made active before
        // keys can be sent to it. The same is done for the comparison below and on the way back.
        QApplication::setActiveWindow(summary());
        auto* grid = inSummary<QTableView>("SummaryGrid");
        QCOMPARE(focused(), grid);
        // One step down and one to the right end at row 1, column 1, so the table must have
        // started on its first cell.
        press(Qt::Key_Down);
        press(Qt::Key_Right);
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(grid->currentIndex().column(), 1);
        // Tab passes over disabled widgets: EditRoomSbtn and DeleteRoomSbtn are reached only
        // because a row is chosen by now.
        for (const char* name : {"ExportCsvSbtn", "ExportXlsxSbtn", "CheckSbtn", "SummaryPrintSbtn",
                                 "EditRoomSbtn", "DeleteRoomSbtn", "CompareSbtn"}) {
            tabTo(name);
        }
        press(Qt::Key_Tab);  // the pages' tabs
        // The focus is on the tab bar, a child of the tab widget, so the parent is compared
        // instead of a name.
        QCOMPARE(focused()->parentWidget(), inSummary<QWidget>("SummaryTabs"));
        // The next Tab closes the ring: back to the table, then on to the first button again.
        tabTo("SummaryGrid");
        tabTo("ExportCsvSbtn");
        tabTo("ExportXlsxSbtn");
        const QString workbook = folder.filePath("three.xlsx");
        prompts->files = {workbook};
        press(Qt::Key_Return);
        QCOMPARE(prompts->dialogs.last(), QString("MyXlsxDlg"));
        // Writing the same report directly gives the bytes the exported workbook must match.
        const std::string again = folder.filePath("again.xlsx").toStdString();
        writeReportWorkbook(again, report);
        QCOMPARE(readReportFile(workbook.toStdString()), readReportFile(again));
        // Back from ExportXlsxSbtn to ExportCsvSbtn, so that Space is tried on a button as well as
        // Enter.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        const QString csv = folder.filePath("three.csv");
        prompts->files = {csv};
        press(Qt::Key_Space);
        QVERIFY(QFile::exists(csv));

        // The same report under a second name is enough, since only the keys and the file labels
        // are tested here.
        prompts->files = {written("other.txt", report)};
        auto* compare = inSummary<QPushButton>("CompareSbtn");
        compare->setFocus();
        press(Qt::Key_Return);
        auto* comparison = summary()->findChild<QWidget*>("CompareForm");
        QVERIFY(comparison && comparison->isVisible());
        QApplication::setActiveWindow(comparison);
        QCOMPARE(focused()->objectName(), QString("CompareGrid"));
        // The last Tab leaves the focus on SwapSbtn, which the Space and Enter below press.
        for (const char* name : {"CompareCsvSbtn", "CompareXlsxSbtn", "SwapSbtn"}) tabTo(name);
        auto* before = control<QLabel>(comparison, "BeforeFileLab");
        const QString first = before->text();
        // Space swaps the two files and Enter swaps them back, so the label ends as it began.
        press(Qt::Key_Space);
        QVERIFY(before->text() != first);
        press(Qt::Key_Return);
        QCOMPARE(before->text(), first);
        press(Qt::Key_Escape);
        QVERIFY(!comparison->isVisible());
        QApplication::setActiveWindow(summary());
        // Closing the comparison must leave the focus on the button that opened it; the next Esc
        // then closes the summary itself.
        QCOMPARE(focused(), compare);
        press(Qt::Key_Escape);
        QVERIFY(!summary()->isVisible());
        QVERIFY(prompts->errors.isEmpty());
    }

    void rowsSortAndLeadToTheirRoomInTheReport() {
        open("three.txt", threeRooms());
        click("SummaryTbtn");
        auto* grid = inSummary<QTableView>("SummaryGrid");
        QCOMPARE(
            grid->model()->index(0, SummaryModel::column(SummaryColumn::Type)).data().toString(),
            QString("卧室"));
        // Clicks 5 pixels inside the left edge of the heading. The smallest load, the 2,000 W of
        // 厨房, comes first after it.
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grid->horizontalHeader()->sectionViewportPosition(
                                     SummaryModel::column(SummaryColumn::BuildingLoad)) +
                                     5,
                                 5));
        QCOMPARE(
            grid->model()->index(0, SummaryModel::column(SummaryColumn::Type)).data().toString(),
            QString("厨房"));
        // The first row shown is now the third room of the report, so the selected line proves
        // that a sorted row is led back to its own room.
        activateRow(grid, 0);
        QCOMPARE(selectedReportText(), QString("房间类型:厨房     房间编号:3    室内计算温度:18"));
        QVERIFY(window->isActiveWindow());

        // 房间类型 sorts by pinyin (chu, ke, wo), not by code point (卧 before 厨 before 客),
        // where the system collates Chinese so.
        if (!systemSortsByPinyin()) QSKIP("the system collates Chinese by code point (wine)");
        // The rows are sorted by load at this point; the helper clicks the other heading and
        // returns the texts in ascending order, whichever way the click sorted them.
        QCOMPARE(sortedByClick(grid, SummaryModel::column(SummaryColumn::Type)),
                 (QStringList{"厨房", "客厅", "卧室"}));
    }

    void exportsTheCsvThroughItsDialog() {
        const std::string report = threeRooms();
        open("three.txt", report);
        click("SummaryTbtn");
        // Deliberately unlike the suggested name: the script returns this path without touching
        // the dialog, so the dialog still holds its own suggestion for the checks below.
        const QString csv = folder.filePath("rooms.csv");
        prompts->files = {csv};
        QTest::mouseClick(inSummary<QPushButton>("ExportCsvSbtn"), Qt::LeftButton);
        QCOMPARE(prompts->dialogs.last(), QString("MyCsvDlg"));
        // It suggested the report's name with -汇总, beside the report.
        auto* dialog = summary()->findChild<QFileDialog*>("MyCsvDlg");
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QString("three-汇总.csv"));
        QCOMPARE(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
        // The expected bytes are built from the report text by the report functions, so the file
        // must hold just what summaryCsv() gives, with nothing added by the window.
        const std::vector<RoomSummary> rooms = summarizeReport(readReport(report));
        QCOMPARE(QByteArray::fromStdString(readReportFile(csv.toStdString())),
                 QByteArray::fromStdString(summaryCsv(rooms, sumBuilding(rooms))));
        QVERIFY(prompts->errors.isEmpty());

        // A folder that does not exist: the error box, nothing written.
        prompts->files = {folder.filePath("missing/rooms.csv")};
        QTest::mouseClick(inSummary<QPushButton>("ExportCsvSbtn"), Qt::LeftButton);
        // The error list was empty just before, so this one error belongs to the missing folder.
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY(prompts->errors[0].startsWith("无法创建文件"));

        // Nor onto the report itself.
        prompts->files = {folder.filePath("three.txt")};
        QTest::mouseClick(inSummary<QPushButton>("ExportCsvSbtn"), Qt::LeftButton);
        QCOMPARE(prompts->errors.last(),
                 "输出文件不能是计算书本身: " + folder.filePath("three.txt") + "。");
        // The refusal has to come before the file is opened for writing, so the report is compared
        // byte for byte with what was opened.
        QCOMPARE(
            QByteArray::fromStdString(readReportFile(folder.filePath("three.txt").toStdString())),
            QByteArray::fromStdString(report));
    }

    void exportsTheWorkbookBesideTheReport() {
        const std::string report = threeRooms();
        open("three.txt", report);
        click("SummaryTbtn");
        const QString workbook = folder.filePath("three.xlsx");
        prompts->files = {workbook};
        QTest::mouseClick(inSummary<QPushButton>("ExportXlsxSbtn"), Qt::LeftButton);
        QCOMPARE(prompts->dialogs.last(), QString("MyXlsxDlg"));
        auto* dialog = summary()->findChild<QFileDialog*>("MyXlsxDlg");
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QString("three.xlsx"));
        QVERIFY(prompts->errors.isEmpty());
        // The same report gives the same workbook, byte for byte.
        const std::string again = folder.filePath("again.xlsx").toStdString();
        writeReportWorkbook(again, report);
        QCOMPARE(readReportFile(workbook.toStdString()), readReportFile(again));

        prompts->files = {folder.filePath("three.txt")};
        QTest::mouseClick(inSummary<QPushButton>("ExportXlsxSbtn"), Qt::LeftButton);
        QCOMPARE(prompts->errors.last(),
                 "输出文件不能是计算书本身: " + folder.filePath("three.txt") + "。");

        // A workbook that cannot be written whole: why, in Chinese, and the old one kept.
        if (!FileSizeLimit::kAvailable) QSKIP(kNoFileSizeLimit);
        // Puts a known old content in place, to tell a workbook left alone from one cut short or
        // emptied.
        writeReportFile(workbook.toStdString(), "kept");
        {
            // The limit holds for the whole process until the block ends, so nothing but the
            // export belongs inside. The workbook has to be larger than these 8,192 bytes for its
            // write to fail.
            const FileSizeLimit limit(8 * 1024);
            prompts->files = {workbook};
            QTest::mouseClick(inSummary<QPushButton>("ExportXlsxSbtn"), Qt::LeftButton);
        }
        QCOMPARE(prompts->errors.last(), "写入文件 " + workbook + " 出错: 文件过大。");
        QCOMPARE(readReportFile(workbook.toStdString()), std::string("kept"));
        // The failed export must leave no file with hestrel in its name behind, hidden ones
        // included.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter("hestrel"),
                 QStringList());
    }

    void theCheckFindsAChangedFigureAndLeadsToIt() {
        std::string report = threeRooms();
        // Changes the first such result only. The new text is also six characters long, so nothing
        // after it moves.
        const size_t load = report.find("=1,000");
        report.replace(load, 6, "=1,001");
        open("changed.txt", report);
        click("SummaryTbtn");
        QTest::mouseClick(inSummary<QPushButton>("CheckSbtn"), Qt::LeftButton);
        auto* list = inSummary<QTreeWidget>("CheckList");
        QVERIFY(list->isVisible());
        // One changed figure gives one finding: the other figures still agree with 1,000.
        QCOMPARE(list->topLevelItemCount(), 1);
        QTreeWidgetItem* finding = list->topLevelItem(0);
        QCOMPARE(finding->text(0), QString("27"));
        // Column 2 holds the figure as the report has it and column 3 the one it should be: the
        // line's product, 1000×1×1×1×1×1, is 1,000.
        QCOMPARE(finding->text(2), QString("1,001"));
        QCOMPARE(finding->text(3), QString("1,000"));
        doubleClick(list->viewport(), list->visualItemRect(finding).center());
        QVERIFY(selectedReportText().startsWith("北墙耗热量:1000×1×1×1×1×1"));
    }

    void printsThroughItsMenu() {
        open("three.txt", threeRooms());
        click("SummaryTbtn");
        auto* menu = inSummary<QPushButton>("SummaryPrintSbtn")->menu();
        // The actions are triggered directly, without popping up the menu.
        auto action = [menu](const char* name) { return menu->findChild<QAction*>(name); };
        const QString pdf = folder.filePath("summary.pdf");
        prompts->files = {pdf};
        action("SummaryPdfAct")->trigger();
        QCOMPARE(prompts->dialogs.last(), QString("MyPdfDlg"));
        QCOMPARE(QFileInfo(inSummary<QFileDialog>("MyPdfDlg")->selectedFiles().value(0)).fileName(),
                 QString("three-汇总.pdf"));
        // Where the PDF cannot be read back, its pages are counted.
        const QList<QStringList> pages = popplerMissing() ? QList<QStringList>() : pdfPages(pdf);
        if (popplerMissing()) {
            QCOMPARE(pdfPageCount(pdf), 2);
        } else {
            QCOMPARE(pages.size(), 2);
            QVERIFY(pages[0].contains("全楼热负荷:18,340 W 热指标:76 W/m² 房间数:3"));
            // The room's 7,360 W over 5 × 20.00 m² is 73.6 W/m², printed as 74.
            QVERIFY(pages[0].contains("2 客厅 18 20.00 1,760 1,400 5 7,360 74"));
            QVERIFY(pages[1].contains("围护结构耗热量构成"));
        }

        // The preview shows the same pages and prints from there.
        prompts->files = {folder.filePath("previewed.pdf")};
        // The preview is modal, so the trigger below returns only once it is closed. The timer is
        // set first and fires inside the preview's own event loop, where it prints and then closes
        // it; without it the test would wait there for good.
        QTimer::singleShot(0, this, [] {
            QWidget* preview = QApplication::activeModalWidget();
            QVERIFY(preview);
            QCOMPARE(preview->objectName(), QString("PrintPreviewDlg"));
            // Takes previewed.pdf from the script, queued above, as the file to print to.
            QTest::mouseClick(control<QToolButton>(preview, "PreviewPrintTbtn"), Qt::LeftButton);
            QTest::mouseClick(control<QToolButton>(preview, "CloseTbtn"), Qt::LeftButton);
        });
        action("SummaryPreviewAct")->trigger();
        const QString previewed = folder.filePath("previewed.pdf");
        if (popplerMissing()) {
            QCOMPARE(pdfPageCount(previewed), 2);
        } else {
            QCOMPARE(pdfPages(previewed), pages);
        }
    }

    void chartsAreDrawn() {
        open("three.txt", threeRooms());
        click("SummaryTbtn");
        auto* tabs = inSummary<QTabWidget>("SummaryTabs");
        tabs->setCurrentIndex(1);
        auto* charts = inSummary<ChartsView>("SummaryChart");
        QCOMPARE(charts->chart().bars.size(), size_t{3});
        // Draws the widget into a picture even though the offscreen system shows no window.
        const QImage picture = charts->grab().toImage();
        int wallPixels = 0;
        const QRgb wall = componentColor(Component::ExternalWall).rgb();
        for (int y = 0; y < picture.height(); ++y) {
            // Counts only pixels of exactly the wall colour; a chart left blank would give 0, well
            // below the 500 asked for.
            for (int x = 0; x < picture.width(); ++x) wallPixels += picture.pixel(x, y) == wall;
        }
        QVERIFY2(wallPixels > 500, qPrintable(QString::number(wallPixels)));
    }
};

// Supplies main(). The font folder is set before QApplication is made, because the window system
// reads it when it starts, and the program's resources and font are loaded before the window tests
// run. The .moc include that follows is needed because a Q_OBJECT class is defined in a source
// file and not in a header.
HESTREL_UI_TEST_MAIN(SummaryWindowTest)
#include "summary_window_test.moc"
