// The print commands as the user reaches them: the print button and its menu, Ctrl+P, the PDF
// file dialog and the print preview.

#include "ui/print/print_commands.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <set>

#include "pdf_text.h"
#include "report_maker.h"
#include "test_data.h"
#include "test_files.h"
#include "ui/print/print_preview.h"
#include "ui/print/report_page_source.h"
#include "ui_window_fixture.h"

using namespace hestrel;
using namespace hestrel::ui;

namespace {

// The report's pages, noting which pages were painted.
class CountingSource : public PageSource {
public:
    // The file name is left empty, as the preview tests below look at page numbers, painting and
    // zoom and not at a page's header.
    explicit CountingSource(const std::string& report) : pages_(report, QString()) {}
    int paginate(const PageFrame& frame) override { return pages_.paginate(frame); }
    int pageCount() const override { return pages_.pageCount(); }
    PageHeading heading() const override { return pages_.heading(); }
    void paintBody(QPainter& painter, const PageFrame& frame, int index) override {
        // The index is noted from zero and before the real painting. A page painted twice counts
        // once, and the set's order gives the lowest and highest page painted through begin and
        // rbegin.
        painted.insert(index);
        pages_.paintBody(painter, frame, index);
    }

    // Open to the tests, which clear it before a step so that it then holds just the pages painted
    // since.
    std::set<int> painted;

private:
    ReportPageSource pages_;
};

}  // namespace

// Drives printing through the real window, with the fixture's prompts standing in for the user:
// each file dialog takes the next name from prompts->files, and a dialog that finds none left
// counts as cancelled. The prompts also record the dialogs, messages and errors that the tests
// compare. Qt Test runs the private slots, so the helpers stay outside that section.
class PrintCommandsTest : public WindowFixture {
    Q_OBJECT

    QTemporaryDir folder;

    QString path(const char* name) { return folder.filePath(QString::fromLatin1(name)); }
    void openExample() {
        QFile file(path("example_report.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(testData("example_report.txt")));
        // Closed before the project is opened, so that the buffered bytes are in the file when the
        // controller reads it.
        file.close();
        controller->OpenProject(file.fileName());
    }
    // The one page of the example report, as printed into `pdf`.
    void checkExamplePrinted(const QString& pdf) {
        // Without poppler the page count alone is compared. A PDF that was never written fails
        // here too, as pdfPageCount then gives -1.
        if (popplerMissing()) {
            QCOMPARE(pdfPageCount(pdf), 1);
            return;
        }
        const QList<QStringList> pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].first(), QStringLiteral("示例工程 example_report.txt"));
        QCOMPARE(pages[0].last(), QStringLiteral("第 1 页 共 1 页"));
    }
    // Finds the entry by its object name, so a test can trigger it without opening the menu.
    QAction* action(const char* name) {
        return find<QMenu>("PrintMenu")->findChild<QAction*>(name);
    }

private slots:
    // Runs before each test function. The window is new each time, but the folder lives as long as
    // the test object, so files of earlier tests remain and each test prints to names of its own.
    void init() {
        QVERIFY(folder.isValid());
        createWindow();
    }
    // Qt Test calls this after a failed test as well, so the next one does not meet the old
    // window.
    void cleanup() { destroyWindow(); }

    void printButtonFollowsTheReport() {
        auto* button = find<QToolButton>("PrintTbtn");
        QCOMPARE(button->toolTip(), QStringLiteral("打印计算书 (Ctrl+P)"));
        QVERIFY(!button->isEnabled());
        auto* bar = find<QToolBar>("MyToolBar");
        QStringList order;
        // The order is read from the names of the widgets behind the bar's actions. With SaveTbtn
        // at n, the checks below ask for SaveMenuTbtn at n+1, SummaryTbtn at n+2, ProjectTbtn at
        // n+3 and PrintTbtn at n+4.
        for (QAction* item : bar->actions()) order << bar->widgetForAction(item)->objectName();
        // 参数 (the project's parameters) stands between the summary and printing.
        QCOMPARE(order.indexOf(QStringLiteral("ProjectTbtn")),
                 order.indexOf(QStringLiteral("SummaryTbtn")) + 1);
        QCOMPARE(order.indexOf(QStringLiteral("PrintTbtn")),
                 order.indexOf(QStringLiteral("ProjectTbtn")) + 1);
        // After 存盘 and the arrow of its menu.
        QCOMPARE(order.indexOf(QStringLiteral("SummaryTbtn")),
                 order.indexOf(QStringLiteral("SaveTbtn")) + 2);
        QCOMPARE(order.indexOf(QStringLiteral("SaveMenuTbtn")),
                 order.indexOf(QStringLiteral("SaveTbtn")) + 1);
        QStringList entries;
        for (QAction* item : button->menu()->actions()) entries << item->text();
        QCOMPARE(entries, (QStringList{"打印...", "打印预览...", "导出PDF..."}));
        QCOMPARE(action("PrintAct")->shortcut(), QKeySequence(QKeySequence::Print));
        openExample();
        QVERIFY(button->isEnabled());
        // The button must also go back to disabled, not just become enabled once.
        window->HideEntryPanels();
        QVERIFY(!button->isEnabled());
    }

    void ctrlPPrintsWhereverTheFocusIs() {
        openExample();
        prompts->files = {path("printed.pdf"), path("printed-again.pdf")};
        auto* report = find<QWidget>("FHMemo");
        report->setFocus();
        // Qt offers a key to the focused widget before it looks for a shortcut; a widget that
        // claimed Ctrl+P would keep it from the print action.
        QTest::keyClick(report, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(prompts->dialogs, QStringList{"PrintDlg"});
        checkExamplePrinted(path("printed.pdf"));

        // A number field lets the window's key pass: no "请输入数字!".
        auto* width = find<QWidget>("WHJGKuanDu");
        width->setFocus();
        QTest::keyClick(width, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(prompts->dialogs, (QStringList{"PrintDlg", "PrintDlg"}));
        checkExamplePrinted(path("printed-again.pdf"));
        QVERIFY(prompts->messages.isEmpty());
    }

    // Neither the PDF nor a print to a file may take the place of the report it shows.
    void anOutputOntoTheReportIsRefused() {
        openExample();
        const QByteArray report = QByteArray::fromStdString(testData("example_report.txt"));
        // The link has a name and suffix of its own, so comparing paths as text would not show
        // that it leads to the report.
        test_files::makeLink(test_files::pathOf(path("example_report.txt").toStdString()),
                             test_files::pathOf(path("link.pdf").toStdString()));
        // Taken in the order of the triggers: the PDF export gets the report itself, the print
        // gets the link.
        prompts->files = {path("example_report.txt"), path("link.pdf")};
        action("PdfAct")->trigger();
        action("PrintAct")->trigger();
        QCOMPARE(prompts->errors,
                 (QStringList{"输出文件不能是计算书本身: " + path("example_report.txt") + "。",
                              "输出文件不能是计算书本身: " + path("link.pdf") + "。"}));
        QFile file(path("example_report.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes must be unchanged, so the refusal has to come before the output is opened for
        // writing, which would empty the report.
        QCOMPARE(file.readAll(), report);
    }

    void printButtonPrintsAndReportsAFileItCannotWrite() {
        openExample();
        // The folder "none" is never made, so no file can be created in it.
        prompts->files = {path("none/printed.pdf")};
        click("PrintTbtn");
        QCOMPARE(prompts->dialogs, QStringList{"PrintDlg"});
        QCOMPARE(prompts->errors, QStringList{"无法创建文件 " + path("none/printed.pdf") + "。"});
        click("PrintTbtn");  // and the dialog cancelled: nothing happens
        // The errors add up over the test: the one left is from the first click.
        QCOMPARE(prompts->errors.size(), 1);
    }

    void exportWritesThePdfChosenInItsDialog() {
        openExample();
        prompts->files = {path("chosen.pdf")};
        action("PdfAct")->trigger();
        QCOMPARE(prompts->dialogs, QStringList{"MyPdfDlg"});
        // Looked up after the export has ended, so the dialog must still exist then. It keeps its
        // own proposal, the report's name with the suffix pdf, although the answer was chosen.pdf.
        auto* dialog = find<QFileDialog>("MyPdfDlg");
        QCOMPARE(dialog->nameFilters(), QStringList{"PDF 文件 (*.pdf)"});
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("pdf"));
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
                 QStringLiteral("example_report.pdf"));
        checkExamplePrinted(path("chosen.pdf"));
        QVERIFY(prompts->errors.isEmpty());

        prompts->files = {path("none/chosen.pdf")};
        action("PdfAct")->trigger();
        QCOMPARE(prompts->errors, QStringList{"无法创建文件 " + path("none/chosen.pdf") + ": " +
                                              test_files::kNoFolderOnThePath + "。"});
    }

    void previewFromTheMenuPrints() {
        openExample();
        prompts->files = {path("previewed.pdf")};
        QString shown;
        // Set up before the trigger, which does not return while the modal preview is open; the
        // timer fires inside the preview's own event loop.
        QTimer::singleShot(0, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            shown = dialog->objectName();
            QCOMPARE(control<QLabel>(dialog, "PageCountLab")->text().trimmed(),
                     QStringLiteral("共 1 页"));
            QTest::mouseClick(control<QToolButton>(dialog, "PreviewPrintTbtn"), Qt::LeftButton);
            // Ends the preview's event loop; without it the trigger below would not return.
            QTest::mouseClick(control<QToolButton>(dialog, "CloseTbtn"), Qt::LeftButton);
        });
        action("PreviewAct")->trigger();
        QCOMPARE(shown, QStringLiteral("PrintPreviewDlg"));
        QCOMPARE(prompts->dialogs, QStringList{"PrintDlg"});
        checkExamplePrinted(path("previewed.pdf"));
    }

    void previewPaintsOnlyThePagesInViewAndNavigates() {
        const std::string report = generatedReport(60);
        CountingSource source(report);
        // The source and the commands are declared before the dialog that uses them, so they are
        // destroyed after it.
        PrintCommands commands(window, *prompts);
        PrintPreviewDlg dialog(source, commands, window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(!source.painted.empty());
        // Two rooms fit on the first page and four on each later one: the other 58 rooms take 15
        // pages, 16 in all.
        QCOMPARE(control<QLabel>(&dialog, "PageCountLab")->text().trimmed(),
                 QStringLiteral("共 16 页"));
        QVERIFY(*source.painted.rbegin() <= 2);

        auto* number = control<QSpinBox>(&dialog, "PageNoSpin");
        const auto go = [&](const char* button) {
            // Cleared before the click, so that what follows sees only the pages this step
            // painted. Painting comes later through the event loop, hence the wait.
            source.painted.clear();
            QTest::mouseClick(control<QToolButton>(&dialog, button), Qt::LeftButton);
            QTRY_VERIFY(!source.painted.empty());
        };
        go("NextPageTbtn");
        QCOMPARE(number->value(), 2);
        go("LastPageTbtn");
        QCOMPARE(number->value(), 16);
        // Page 16 has index 15. Nothing below index 13 may be painted: a jump to the end must not
        // paint the pages it passes over.
        QVERIFY(source.painted.count(15) && *source.painted.begin() >= 13);
        go("PrevPageTbtn");
        QCOMPARE(number->value(), 15);
        go("FirstPageTbtn");
        QCOMPARE(number->value(), 1);

        // Selected first, so that the 7 replaces the number instead of being added to it; Return
        // then commits it. The view counts from zero, so page 7 is its page 6.
        number->selectAll();
        QTest::keyClicks(number, "7");
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(dialog.view()->currentPage(), 6);
        QTest::keyClick(dialog.view(), Qt::Key_PageDown);
        QCOMPARE(number->value(), 8);
        QTest::keyClick(dialog.view(), Qt::Key_End);
        QCOMPARE(number->value(), 16);
        QTest::keyClick(dialog.view(), Qt::Key_Home);
        QCOMPARE(number->value(), 1);
    }

    void previewZoomsByEveryEntryOfItsList() {
        const std::string report = testData("example_report.txt");
        CountingSource source(report);
        PrintCommands commands(window, *prompts);
        PrintPreviewDlg dialog(source, commands, window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        PageView* view = dialog.view();
        auto* zoom = control<QComboBox>(&dialog, "ZoomCmb");
        QCOMPARE(zoom->currentText(), QStringLiteral("适合宽度"));
        const qreal fitWidth = view->zoom();
        press(&dialog, "ZoomInTbtn");
        QVERIFY(view->zoom() > fitWidth);
        QVERIFY(zoom->currentText().endsWith(u'%'));
        press(&dialog, "ZoomOutTbtn");
        // One step out must come back to the fitted zoom or below it; the small margin takes up
        // floating-point rounding.
        QVERIFY(view->zoom() < fitWidth + 1e-9);

        // A point is 1/72 inch, so at 96 dots per inch one point is 1.333 pixels.
        const qreal pointsToPixels = view->logicalDpiX() / 72.0;
        for (int entry = 0; entry < zoom->count(); ++entry) {
            // The list must be showing before an entry's rectangle can be clicked, as a user would
            // choose it.
            zoom->showPopup();
            QAbstractItemView* list = zoom->view();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(entry, 0)).center());
            QCOMPARE(zoom->currentIndex(), entry);
            const QString text = zoom->itemText(entry);
            // A4 upright in points, turned into pixels on the screen: at 96 dots per inch and a
            // zoom of 1, about 794 by 1123.
            const QSizeF sheet = QSizeF(595.276, 841.89) * view->zoom() * pointsToPixels;
            if (text == QStringLiteral("适合宽度")) {
                // The sheet and 32 pixels around it fill the width: a viewport 800 pixels wide
                // leaves about 768 for the sheet.
                QVERIFY(qAbs(sheet.width() + 32 - view->viewport()->width()) < 2);
            } else if (text == QStringLiteral("整页")) {
                // Just an upper bound in both directions, since the tighter one decides the zoom
                // and leaves room in the other.
                QVERIFY(sheet.width() + 32 <= view->viewport()->width() + 1);
                QVERIFY(sheet.height() + 32 <= view->viewport()->height() + 1);
            } else {
                // The percent sign is cut off and the rest compared: 75% would need a zoom of
                // 0.75. Text that is no number gives 0 and fails.
                QCOMPARE(qRound(view->zoom() * 100), text.chopped(1).toInt());
            }
        }
    }

private:
    void press(QWidget* dialog, const char* button) {
        QTest::mouseClick(control<QToolButton>(dialog, button), Qt::LeftButton);
    }
};

// The moc file is included after this because the class with Q_OBJECT is defined in a .cpp file
// and not in a header.
HESTREL_UI_TEST_MAIN(PrintCommandsTest)
#include "print_commands_test.moc"
