#include "report/project_change.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "report/report_file.h"
#include "report/report_workbook.h"
#include "report_maker.h"
#include "ui/summary/compare_window.h"
#include "ui/summary/load_change_model.h"
#include "ui/summary/summary_charts.h"
#include "ui/summary/summary_model.h"
#include "ui_window_fixture.h"

using namespace hestrel;
using namespace hestrel::ui;

namespace {

using L = ReportMaker::Line;

// Two rooms under a project: the bedroom with every field at the panel's default, the living
// room with its temperature differences typed (40 K) over the default.
std::string twoRooms(const ProjectEntries& project) {
    ReportMaker maker(project);
    auto line = [](int kind, const char* width, const char* height) {
        return L{kind, "", {width, height, "", "", "", ""}};
    };
    maker.room({line(kNorthWall, "3.3", "2.8"), line(kExternalWindow, "1.5", "1.5"),
                line(kFloor, "3.3", "4.2"), line(kRoof, "3.3", "4.2"),
                line(kInfiltration, "3.3", "4.2")});
    using namespace everyday_room;
    maker.room({wallLine, windowLine, airLine}, true, "客厅");
    return maker.text();
}

// A load as the windows show it: whole watts, thousands set apart.
QString shown(const std::optional<Extended>& load) {
    return QString::fromStdString(shownNumber(load, 0, CellStyle::Shown));
}

ProjectEntries colderProject() {
    ProjectEntries project = ReportMaker::exampleProject();
    project[10] = "-12";
    project[17] = "1.353";
    return project;
}

// Three rooms under `storeys`: one with floor and roof, and two with a door and neither, which
// print only 房间总负荷 under six storeys whatever their switch; the stairwell's switch is off.
std::string doorRooms(const char* storeys) {
    ReportMaker maker(storeys);
    using namespace everyday_room;
    const L door{kExternalDoor, "", {"1.2", "2.1", "40", "", "", ""}};
    maker.room({wallLine, floorLine, roofLine, airLine}, true, "卧室");
    maker.room({wallLine, door, airLine}, true, "门厅");
    maker.room({door, airLine}, false, "楼梯间");
    return maker.text();
}

}  // namespace

class ProjectChangeTest : public WindowFixture {
    Q_OBJECT

    QTemporaryDir folder;

    QString open(const std::string& report, const char* name = "rooms.txt") {
        const QString file = folder.filePath(name);
        writeReportFile(file.toStdString(), report);
        prompts->files = {file};
        click("OpenTbtn");
        return file;
    }
    // Runs `use` on the modal dialog named `name` once it is shown, then clicks `button`; the
    // dialog is closed in any case, so that a failure ends the test instead of waiting for it.
    void whenShown(const char* name, std::function<void(QDialog&)> use, const char* button) {
        QTimer::singleShot(0, this, [this, name, use, button] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QString(name));
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            use(*dialog);
            QTest::mouseClick(control<QToolButton>(dialog, button), Qt::LeftButton);
            if (dialog->isVisible()) {
                dialog->reject();
                QFAIL(qPrintable(QString(name) + " stayed open: " + prompts->errors.join("; ")));
            }
        });
    }
    // Picks an entry of a list of the settings pages as the user does: its page first, then the
    // entry in the list's popup.
    static void pick(QDialog& pages, int page, const char* field, const QString& entry) {
        auto* tabs = control<QTabWidget>(&pages, "PageControl1");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(page).center());
        auto* list = control<ListField>(&pages, field);
        list->showPopup();
        QAbstractItemView* entries = list->view();
        QTRY_VERIFY(entries->isVisible());
        const QModelIndex index = list->model()->index(list->findText(entry), 0);
        entries->scrollTo(index);
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {},
                          entries->visualRect(index).center());
        QTRY_VERIFY(!entries->isVisible());
    }
    // 参数, 室外计算温度 -12 picked from its list (the density follows), 确定, the preview
    // answered with `answer`.
    void changeOutdoorTemperature(const char* answer, QString* counts = nullptr) {
        whenShown(
            "ProjectPagesDlg",
            [this, answer, counts](QDialog& pages) {
                QCOMPARE(pages.windowTitle(), QString("修改工程参数"));
                // The report's header as the fields write it again.
                QCOMPARE(control<ListField>(&pages, "jzCengShu")->currentText(), QString("6"));
                QCOMPARE(control<ListField>(&pages, "fjBei")->currentText(), QString("+10"));
                QCOMPARE(control<ListField>(&pages, "fjNan")->currentText(), QString("-10"));
                QCOMPARE(control<ListField>(&pages, "wWenDu")->currentText(), QString("-9"));
                QCOMPARE(control<QPlainTextEdit>(&pages, "jzXinXi")->toPlainText(),
                         QString("示例工程\n"));
                pick(pages, 1, "wWenDu", "-12");
                QCOMPARE(control<ListField>(&pages, "wMiDu")->currentText(), QString("1.353"));
                whenShown(
                    "RecomputeDlg",
                    [counts](QDialog& preview) {
                        QCOMPARE(preview.windowTitle(), QString("修改工程参数 - 预览"));
                        if (counts) *counts = control<QLabel>(&preview, "CountsLab")->text();
                    },
                    answer);
            },
            "OKSbtn");
        click("ProjectTbtn");
        QApplication::setActiveWindow(window);
    }
    // 参数, 建筑层数 picked from its list, 确定, `use` run on the preview, then 应用.
    void changeStoreys(const QString& count, std::function<void(QDialog&)> use) {
        whenShown(
            "ProjectPagesDlg",
            [this, count, use](QDialog& pages) {
                pick(pages, 0, "jzCengShu", count);
                whenShown("RecomputeDlg", use, "OKSbtn");
            },
            "OKSbtn");
        click("ProjectTbtn");
        QApplication::setActiveWindow(window);
    }
    void expectReportShows(const std::string& report) {
        QVERIFY(calculation->report.text() == report);
        QCOMPARE(shownText(find("FHMemo")),
                 QString::fromStdString(gbk::toUtf8(report)).remove(u'\r'));
    }

private slots:
    void init() {
        QVERIFY(folder.isValid());
        createWindow();
    }
    void cleanup() { destroyWindow(); }

    // A storey count that leaves rooms without totals, or a number that does not convert, is
    // refused on 确定 before any preview: the pages stay open and the report stays as it was.
    void valuesNoRoomCanBeFiguredWithAreRefusedBeforeThePreview() {
        const std::string original = twoRooms(ReportMaker::exampleProject());
        open(original);
        QStringList stayedOpen;
        QTimer::singleShot(0, this, [&] {
            auto* pages = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(pages);
            for (const char* storeys : {"1.5", "-", "02"}) {
                control<ListField>(pages, "jzCengShu")->setEditText(storeys);
                QTest::mouseClick(control<QToolButton>(pages, "OKSbtn"), Qt::LeftButton);
                if (pages->isVisible()) stayedOpen << storeys;
            }
            pages->reject();
        });
        click("ProjectTbtn");
        QCOMPARE(stayedOpen, (QStringList{"1.5", "-", "02"}));
        QCOMPARE(
            prompts->errors,
            (QStringList{"建筑层数 应为 1、2 或大于 2 的数: “1.5” (这样的层数使房间没有合计行)。",
                         "建筑层数: “-”不是有效的数字。",
                         "建筑层数 应为 1、2 或大于 2 的数: “02” (这样的层数使房间没有合计行)。"}));
        expectReportShows(original);
    }

    void aNewOutdoorTemperatureGivesTheReportEnteredUnderIt() {
        QVERIFY(!enabled(window, "ProjectTbtn"));
        const std::string original = twoRooms(ReportMaker::exampleProject());
        open(original);
        QVERIFY(enabled(window, "ProjectTbtn"));
        QCOMPARE(find<QToolButton>("ProjectTbtn")->toolTip(),
                 QString("修改本工程参数并重算全部房间 (Ctrl+E)"));
        click("SummaryTbtn");
        QApplication::setActiveWindow(window);

        QString counts;
        changeOutdoorTemperature("OKSbtn", &counts);
        // The bedroom's five lines and three totals follow; the living room keeps its typed
        // 40 K on three lines, its infiltration line and total follow the density.
        QCOMPARE(counts, QString("2 个房间,10 行随工程参数改变,3 个自填数值保留"));
        const std::string colder = twoRooms(colderProject());
        expectReportShows(colder);
        QVERIFY(calculation->report.isModified());
        QCOMPARE(calculation->JZCS.wWenDu, std::string("-12"));
        QCOMPARE(calculation->JZCS.wMiDu, std::string("1.353"));
        QCOMPARE(find<QComboBox>("fjNeiWenCmb")->currentText(), QString("18"));
        QCOMPARE(find<QLabel>("StatusPanel0")->text(), QString("示例工程"));
        // The room panel's temperature difference follows the new outdoor temperature.
        QCOMPARE(find<QLineEdit>("WHJGWenCha")->text(), QString("30"));
        const std::vector<RoomSummary> rooms = summarizeReport(readReport(colder));
        QCOMPARE(find<QLabel>("BuildingTotalLab")->text(),
                 "全楼热负荷:" + shown(sumBuilding(rooms).buildingLoad) + " W");

        // Ctrl+Z gives the old report and project back, Ctrl+Y the new ones.
        auto* view = find<QWidget>("FHMemo");
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        expectReportShows(original);
        QCOMPARE(calculation->JZCS.wWenDu, std::string("-9"));
        QCOMPARE(find<QLineEdit>("WHJGWenCha")->text(), QString("27"));
        QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
        expectReportShows(colder);
        QCOMPARE(calculation->JZCS.wMiDu, std::string("1.353"));
    }

    // Right after 应用 the focus may be anywhere; in a number field Ctrl+Z is the report's, not
    // a refused character, and the status bar names the step for a while. In the room type,
    // a text of the user's, it undoes the typing.
    void undoAndRedoFromTheRoomPanelsFields() {
        const std::string original = twoRooms(ReportMaker::exampleProject());
        open(original);
        changeOutdoorTemperature("OKSbtn");
        const std::string colder = twoRooms(colderProject());
        expectReportShows(colder);
        auto* note = find<QLabel>("StatusNoteLab");
        for (const char* field : {"WHJGKuanDu", "fjNeiWenCmb"}) {
            find(field)->setFocus();
            QTest::keyClick(find(field), Qt::Key_Z, Qt::ControlModifier);
            expectReportShows(original);
            QCOMPARE(calculation->JZCS.wWenDu, std::string("-9"));
            QCOMPARE(note->text(), QString("已撤销: 修改工程参数"));
            QVERIFY(!note->isHidden() && !find("StatusPanel0")->isHidden());
            QTest::keyClick(find(field), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            expectReportShows(colder);
            QCOMPARE(note->text(), QString("已重做: 修改工程参数"));
        }
        QCOMPARE(find<QLabel>("StatusPanel0")->text(), QString("示例工程"));
        QVERIFY(prompts->messages.isEmpty());
        type("fjLeiXingEdit", "主卧");
        QTest::keyClick(find("fjLeiXingEdit"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(find<QLineEdit>("fjLeiXingEdit")->text(), QString("卧室"));
        expectReportShows(colder);
    }

    // Six storeys to two: the two door rooms are listed, their switch ticked on. The user clears
    // the stairwell's tick with Space; the preview's figures follow the answer, and 应用
    // applies the report entered so, in one undo step.
    void aStoreySwitchAnsweredOffIsAppliedAsPreviewed() {
        const std::string original = doorRooms("6");
        open(original);
        ProjectRecord twoStoreys;
        fillFromEntries(twoStoreys, ReportMaker::exampleProject("2"));
        changeStoreys("2", [&](QDialog& preview) {
            auto* tabs = control<QTabWidget>(&preview, "RecomputeTabs");
            QCOMPARE(tabs->tabText(3), QString("楼层开关不明 (2)"));
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                              tabs->tabBar()->tabRect(3).center());
            auto* list = control<QTreeWidget>(&preview, "SwitchUnknownList");
            QCOMPARE(list->topLevelItemCount(), 2);
            QTreeWidgetItem* stairwell = list->topLevelItem(1);
            QCOMPARE(stairwell->text(2), QString("楼梯间"));
            QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Checked);
            QCOMPARE(stairwell->checkState(0), Qt::Checked);
            const QString allOn = control<QLabel>(&preview, "RecomputeTotalLab")->text();
            QCOMPARE(allOn, QString::fromStdString(buildingChangeText(
                                changeProject(original, twoStoreys).buildingBefore,
                                changeProject(original, twoStoreys).buildingAfter)));

            list->setFocus();
            list->setCurrentItem(stairwell);
            QTest::keyClick(list, Qt::Key_Space);
            QCOMPARE(stairwell->checkState(0), Qt::Unchecked);
            const ProjectChange answered = changeProject(original, twoStoreys, {2});
            QCOMPARE(control<QLabel>(&preview, "RecomputeTotalLab")->text(),
                     QString::fromStdString(
                         buildingChangeText(answered.buildingBefore, answered.buildingAfter)));
            QVERIFY(control<QLabel>(&preview, "RecomputeTotalLab")->text() != allOn);
            QCOMPARE(control<QLabel>(&preview, "CountsLab")->text(),
                     QString::fromStdString(changeCountsText(answered) + "; " +
                                            incompleteCountsText(answered)));
            QVERIFY(
                control<QLabel>(&preview, "CountsLab")->text().endsWith("楼层开关不明 2 个房间"));
        });
        const std::string entered = doorRooms("2");
        expectReportShows(entered);
        QCOMPARE(calculation->JZCS.jzCengShu, std::string("2"));

        auto* view = find<QWidget>("FHMemo");
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        expectReportShows(original);
    }

    void onlyAReportWhoseHeaderReadsCanChangeItsProject() {
        open("第一行\r\n第二行\r\n", "notes.txt");
        QVERIFY(!enabled(window, "ProjectTbtn"));
        open(twoRooms(ReportMaker::exampleProject()));
        QVERIFY(enabled(window, "ProjectTbtn"));
    }

    void cancelLeavesEverythingAsItWas() {
        const std::string original = twoRooms(ReportMaker::exampleProject());
        open(original);
        const ProjectRecord project = calculation->JZCS;
        changeOutdoorTemperature("CancleSbtn");
        expectReportShows(original);
        QVERIFY(!calculation->report.isModified());
        QVERIFY(calculation->JZCS == project);
        // Nothing to undo.
        auto* view = find<QWidget>("FHMemo");
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        expectReportShows(original);
        // The pages show the report's header again, whatever was picked the last time.
        whenShown(
            "ProjectPagesDlg",
            [](QDialog& pages) {
                QCOMPARE(control<ListField>(&pages, "wWenDu")->currentText(), QString("-9"));
            },
            "CancleSbtn");
        click("ProjectTbtn");
        expectReportShows(original);
    }

    // The pages and the preview from the keyboard: Esc on the pages asks nothing more, Esc on
    // the preview applies nothing, Ctrl+Enter on the pages and Enter on the preview apply.
    void keysAnswerThePagesAndThePreview() {
        const std::string original = twoRooms(ReportMaker::exampleProject());
        open(original);
        // The dialog named `name`, once shown, gets `use` and then `key` in its focused field.
        auto answer = [this](const char* name, std::function<void(QDialog&)> use, Qt::Key key,
                             Qt::KeyboardModifiers modifiers) {
            QTimer::singleShot(0, this, [=] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog && QTest::qWaitForWindowActive(dialog));
                QCOMPARE(dialog->objectName(), QString(name));
                use(*dialog);
                // The offscreen window system does not always move the activation by itself.
                QApplication::setActiveWindow(dialog);
                QWidget* focused = dialog->focusWidget();
                QTest::keyClick(focused ? focused : dialog, key, modifiers);
                if (dialog->isVisible()) {
                    dialog->reject();
                    QFAIL(qPrintable(QString(name) + " stayed open"));
                }
            });
        };
        auto pickColder = [](QDialog& pages) {
            pick(pages, 1, "wWenDu", "-12");
            control<ListField>(&pages, "wWenDu")->setFocus();
        };
        answer("ProjectPagesDlg", [](QDialog&) {}, Qt::Key_Escape, {});
        click("ProjectTbtn");
        expectReportShows(original);

        for (Qt::Key previewKey : {Qt::Key_Escape, Qt::Key_Return}) {
            answer(
                "ProjectPagesDlg",
                [&](QDialog& pages) {
                    pickColder(pages);
                    answer("RecomputeDlg", [](QDialog&) {}, previewKey, {});
                },
                Qt::Key_Return, Qt::ControlModifier);
            click("ProjectTbtn");
            QApplication::setActiveWindow(window);
            expectReportShows(previewKey == Qt::Key_Return ? twoRooms(colderProject()) : original);
        }
    }

    void comparedWithTheOriginalRoomByRoom() {
        const std::string original = twoRooms(ReportMaker::exampleProject());
        const QString originalFile = folder.filePath("original.txt");
        writeReportFile(originalFile.toStdString(), original);
        const std::string colder = twoRooms(colderProject());
        open(colder, "colder.txt");
        click("SummaryTbtn");
        auto* summary = find<QWidget>("SummaryForm");
        prompts->files = {originalFile};
        QTest::mouseClick(control<QPushButton>(summary, "CompareSbtn"), Qt::LeftButton);
        QCOMPARE(prompts->dialogs.last(), QString("MyCompareDlg"));
        auto* compare = find<CompareWindow>("CompareForm");
        QVERIFY(compare->isVisible());
        // The rows as Qt's item views expect a model to behave, through the sides swapped.
        QAbstractItemModelTester tester(compare->findChild<LoadChangeModel*>(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int swaps = 0; swaps < 2; ++swaps) {
            QTest::mouseClick(control<QPushButton>(compare, "SwapSbtn"), Qt::LeftButton);
        }

        const ReportComparison expected = compareReports(summarizeReport(readReport(original)),
                                                         summarizeReport(readReport(colder)));
        auto* grid = control<QTableView>(compare, "CompareGrid");
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(1, 1).data().toString(), QString("客厅"));
        QCOMPARE(grid->model()->index(1, 2).data().toString(), shown(expected.rooms[1].before));
        QCOMPARE(grid->model()->index(1, 3).data().toString(), shown(expected.rooms[1].after));
        QVERIFY(control<QLabel>(compare, "CompareTotalLab")
                    ->text()
                    .startsWith("全楼热负荷: 原 " + shown(expected.before.buildingLoad) +
                                " W, 新 " + shown(expected.after.buildingLoad) + " W"));
        QVERIFY(control<QLabel>(compare, "BeforeFileLab")->text().endsWith("original.txt"));
        QVERIFY(control<QLabel>(compare, "AfterFileLab")->text().endsWith("colder.txt"));
        // 房间类型 sorts by pinyin (ke, wo), not by code point, where the system collates so.
        if (systemSortsByPinyin()) {
            QCOMPARE(sortedByClick(grid, LoadChangeModel::Type), (QStringList{"客厅", "卧室"}));
        }

        const QString csv = folder.filePath("对比.csv");
        prompts->files = {csv};
        QTest::mouseClick(control<QPushButton>(compare, "CompareCsvSbtn"), Qt::LeftButton);
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().toStdString(), comparisonCsv(expected));
        // The workbook, named as the window names the two reports.
        const QString workbook = folder.filePath("对比.xlsx");
        prompts->files = {workbook};
        QTest::mouseClick(control<QPushButton>(compare, "CompareXlsxSbtn"), Qt::LeftButton);
        const std::string again = folder.filePath("again.xlsx").toStdString();
        writeComparisonWorkbook(
            again, expected, control<QLabel>(compare, "BeforeFileLab")->text().mid(6).toStdString(),
            control<QLabel>(compare, "AfterFileLab")->text().mid(6).toStdString());
        QCOMPARE(readReportFile(workbook.toStdString()), readReportFile(again));

        // The exports are suggested beside the open report, named old against new, and follow
        // the sides when they are swapped.
        auto suggested = [&](const char* dialog) {
            return QFileInfo(compare->findChild<QFileDialog*>(dialog)->selectedFiles().value(0));
        };
        auto beside = [&](const char* name) {
            return QFileInfo(QDir(folder.path()).absoluteFilePath(QString::fromUtf8(name)));
        };
        QCOMPARE(suggested("MyCompareCsvDlg"), beside("original-对比-colder.csv"));
        QCOMPARE(suggested("MyCompareXlsxDlg"), beside("original-对比-colder.xlsx"));
        QTest::mouseClick(control<QPushButton>(compare, "SwapSbtn"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(compare, "CompareCsvSbtn"), Qt::LeftButton);
        QCOMPARE(suggested("MyCompareCsvDlg"), beside("colder-对比-original.csv"));

        // A file that is not a report is refused with the reason.
        const QString notes = folder.filePath("notes.txt");
        writeReportFile(notes.toStdString(), "hello\r\n");
        prompts->files = {notes};
        QTest::mouseClick(control<QPushButton>(summary, "CompareSbtn"), Qt::LeftButton);
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY(prompts->errors[0].startsWith("不是计算书: "));
        prompts->errors.clear();

        // A workbook that cannot be written whole: why, in Chinese, and the old one kept.
        if (!FileSizeLimit::kAvailable) QSKIP(kNoFileSizeLimit);
        {
            const FileSizeLimit limit(4 * 1024);
            prompts->files = {workbook};
            QTest::mouseClick(control<QPushButton>(compare, "CompareXlsxSbtn"), Qt::LeftButton);
        }
        QCOMPARE(prompts->errors, QStringList{"写入文件 " + workbook + " 出错: 文件过大。"});
        QCOMPARE(readReportFile(workbook.toStdString()), readReportFile(again));
    }
};

HESTREL_UI_TEST_MAIN(ProjectChangeTest)
#include "project_change_test.moc"
