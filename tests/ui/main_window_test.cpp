/*
 * Checks the main window and its dialogs by showing them, sending keys and clicks, and reading
 * widgets found by name. init() builds StartWindows for each test over a fresh Calculation,
 * scripted prompts and a clock that returns `now`, so a test can set the report and the date
 * before the first showing. Tests of real questions use Prompts instead. There the call under test
 * blocks in a modal dialog, so the keys or clicks that answer it are queued with a zero timer
 * beforehand.
 */
#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "core/calculation.h"
#include "core/gbk.h"
#include "ui/about_box.h"
#include "ui/confirm_dialog.h"
#include "ui/fonts.h"
#include "ui/report_view/report_view.h"
#include "ui/settings_dialog.h"
#include "ui/start_windows.h"
#include "ui_test_support.h"

using namespace hestrel;
using namespace hestrel::ui;

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Calculation> calculation;
    // The windows are built on the prompts and the calculation, so both must outlive them.
    // Declared before `windows`, they are also destroyed after it.
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<StartWindows> windows;
    // Points into *windows, so it is good only as long as that object lives.
    MainWindow* window = nullptr;
    // The clock lambda reads this at each call, so a test moves the time by assigning to it, even
    // after the windows are made.
    QDateTime now;

    QString statusText(int panel) {
        // The index becomes part of the object name: panel 2 is the label StatusPanel2.
        return control<QLabel>(window, QString("StatusPanel%1").arg(panel).toLatin1())->text();
    }

private slots:
    void init() {
        calculation = std::make_unique<Calculation>();
        // The last test's prompts are replaced here, which is possible because cleanup() has
        // already dropped the windows that used them.
        prompts = std::make_unique<ScriptedPrompts>();
        now = QDateTime(QDate(2026, 3, 7), QTime(9, 30));
        windows = std::make_unique<StartWindows>(*calculation, *prompts, [this] { return now; });
        window = &windows->main;
    }
    void cleanup() {
        // First, while the calculation they were built on still exists.
        windows.reset();
        window = nullptr;
        calculation.reset();
    }

    void startsWithToolBarAndStatusBarOnly() {
        // Leftovers put in before the first showing, which must clear them: the room number goes
        // from 9 back to 1 and the load from 5 to 0, as checked at the end.
        calculation->sheet.RoomNo = 9;
        calculation->sheet.SlotLoads[3] = 5;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (const char* name : {"Panel1", "Panel2", "Panel3", "Panel4", "Bevel1", "Bevel2",
                                 "Bevel3", "Bevel4", "Bevel5"}) {
            QVERIFY2(!shown(window, name), name);
        }
        QVERIFY(!control<QToolButton>(window, "SaveTbtn")->isEnabled());
        for (const char* name : {"NewTbtn", "OpenTbtn", "ExitTbtn", "AboutTbtn"}) {
            QVERIFY2(control<QToolButton>(window, name)->isEnabled(), name);
        }
        // Each hint names the button's key.
        const std::pair<const char*, const char*> hints[] = {
            {"NewTbtn", "新工程 (Ctrl+N)"},
            {"OpenTbtn", "继续旧工程 (Ctrl+O)"},
            {"SaveTbtn", "保存当前文件 (Ctrl+S)"},
            {"SaveMenuTbtn", "另存为 (Ctrl+Shift+S)"},
            {"SummaryTbtn", "工程汇总 (Ctrl+H)"},
            {"ProjectTbtn", "修改本工程参数并重算全部房间 (Ctrl+E)"},
            {"PrintTbtn", "打印计算书 (Ctrl+P)"},
            {"ExitTbtn", "退出Hestrel (Ctrl+Q)"},
            {"AboutTbtn", "关于Hestrel (F1)"}};
        for (const auto& [name, hint] : hints) {
            QCOMPARE(control<QToolButton>(window, name)->toolTip(), QString(hint));
        }
        QCOMPARE(statusText(0), QString());
        QCOMPARE(statusText(1), QString());
        // Month and day stand without a leading zero: 3月7日, not 03月07日.
        QCOMPARE(statusText(2), QString("2026年3月7日"));
        QCOMPARE(statusText(3), QString("星期六"));
        QCOMPARE(statusText(4), QString("QRV软件工作室"));
        QCOMPARE(calculation->sheet.RoomNo, 1);
        QCOMPARE(calculation->sheet.SlotLoads[3], 0.0f);
        QCOMPARE(window->windowTitle(), QString("Hestrel"));
    }

    void dateIsWrittenAtTheFirstShowingOnly() {
        now = QDateTime(QDate(2026, 3, 8), QTime(23, 59));
        window->show();
        QCOMPARE(statusText(3), QString("星期日"));
        // Two minutes later it is Monday. Neither minimizing and restoring nor hiding and showing
        // may write the date again, so the panels keep Sunday the 8th.
        now = QDateTime(QDate(2026, 3, 9), QTime(0, 1));
        window->showMinimized();
        window->showNormal();
        window->hide();
        window->show();
        QCOMPARE(statusText(2), QString("2026年3月8日"));
        QCOMPARE(statusText(3), QString("星期日"));
    }

    // Qt Test runs weekdayNames() once for each row, with init() and cleanup() around each. That
    // gives every date a window not yet shown, which it needs, as the date is written at the first
    // showing only.
    void weekdayNames_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("weekday");
        QTest::newRow("Monday") << QDate(2026, 12, 14) << "星期一";
        QTest::newRow("Wednesday") << QDate(2026, 12, 16) << "星期三";
        QTest::newRow("Saturday") << QDate(2026, 12, 19) << "星期六";
        QTest::newRow("Sunday") << QDate(2026, 12, 20) << "星期日";
    }
    void weekdayNames() {
        QFETCH(QDate, date);
        QFETCH(QString, weekday);
        now = QDateTime(date, QTime(12, 0));
        window->show();
        QCOMPARE(statusText(3), weekday);
    }

    // Save follows the report's flag as soon as the controller tells it; the tick shows 已更改.
    void saveAndTickFollowTheModifiedFlag() {
        window->show();
        calculation->report.append("line");
        // append() alone sets the report's flag; this call makes the window look at it, so the
        // button is checked at once.
        window->controller().roomOperationDone();
        QVERIFY(control<QToolButton>(window, "SaveTbtn")->isEnabled());
        // The panel is written by a timer and not by the call above, so the check is repeated for
        // up to 1.5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(statusText(1), QString("已更改"), 1500);
        calculation->report.clearModified();
        window->controller().roomOperationDone();
        QVERIFY(!control<QToolButton>(window, "SaveTbtn")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(statusText(1), QString(), 1500);
    }

    void reportViewTakesTheHeightTheWindowGains() {
        window->show();
        window->ShowEntryPanels();
        window->resize(100, 100);
        // The window refuses 100 by 100 and stops at its least size, 650 by 500.
        QVERIFY(window->width() >= 650 && window->height() >= 500);
        auto* report = control<ReportView>(window, "FHMemo");
        window->resize(700, 600);
        // Lets the layout settle, so that the height taken next belongs to the new size.
        QTest::qWait(50);
        const int before = report->height();
        window->resize(700, 900);
        QTest::qWait(50);
        // From 600 to 900 the window gains 300 pixels. The report gets all of them, and Panel3
        // stays 125 high.
        QCOMPARE(report->height() - before, 300);
        QCOMPARE(control<QWidget>(window, "Panel3")->height(), 125);
    }

    void reportFontDrawsDoubleByteCharactersTwiceAsWide() {
        for (int pixels : {12, 16}) {
            QFont font = reportFont();
            font.setPixelSize(pixels);
            const QFontMetrics metrics(font);
            const int latin = metrics.horizontalAdvance(QChar(u'a'));
            QVERIFY(latin > 0);
            // Signs such as × and ‘ are narrow in many fonts but take two bytes in GBK, so columns
            // counted in bytes line up only if they are drawn double. Where 'a' is 6 pixels wide,
            // each must be 12.
            for (const char16_t sign : {u'×', u'℃', u'‘', u'中', u'　'}) {
                QCOMPARE(metrics.horizontalAdvance(QChar(sign)), 2 * latin);
            }
            // Digits and ASCII marks keep the single width: five characters, five times 'a'.
            QCOMPARE(metrics.horizontalAdvance(QStringLiteral("-1.5:")), 5 * latin);
        }
    }

    void reportViewAppendsWithoutResettingTheText() {
        window->ShowEntryPanels();
        auto* view = control<ReportView>(window, "FHMemo");
        calculation->report.append("AB");
        view->refresh();
        // A selection inside the text shown keeps its place only if the text is not set anew.
        view->setFocus();
        // Ctrl+Home puts the cursor at the start and Shift+Right selects the "A".
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        const QString shown = shownText(view);
        // The report holds GBK bytes, so Chinese text from this UTF-8 source is converted first.
        calculation->report.append(gbk::fromUtf8("北墙\r\n"));
        view->refresh();
        // Two line ends follow: the \r\n of the text itself, shown as \n, and the one that comes
        // with each append.
        QCOMPARE(shownText(view), shown + "北墙\n\n");
        QCOMPARE(view->selectedText(), QString("A"));
        // load() replaces the whole report, so here the view must drop the old text and not add to
        // it.
        calculation->report.load("X\nY");
        view->refresh();
        QCOMPARE(shownText(view), QString("X\nY"));
    }

    void exitQuestionGoesThroughTheRealDialog() {
        // The real confirmation dialog: 否 keeps the window, 是 lets it close.
        Prompts real;
        Calculation state;
        // Declared after `real` and `state`, which it is built on, so that it is destroyed before
        // them.
        StartWindows started(state, real);
        MainWindow& main = started.main;
        main.show();
        bool closed = false;
        connect(&main, &MainWindow::closed, this, [&] { closed = true; });
        for (const char* button : {"CancleSbtn", "OKSbtn"}) {
            // New in each round: if no dialog comes, it stays empty and the comparison after
            // close() fails.
            QString message;
            QTimer::singleShot(0, this, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                QVERIFY(dialog);
                QCOMPARE(dialog->objectName(), QString("OKBottomDlg"));
                message = control<QLabel>(dialog, "MsgLab")->text();
                QTest::mouseClick(control<QToolButton>(dialog, button), Qt::LeftButton);
            });
            // Blocks until the queued click has answered, so the lambda may refer to the locals of
            // this round.
            main.close();
            QCOMPARE(message, QString("真的要退出‘Hestrel’吗？"));
        }
        QVERIFY(closed);
    }

    void openDialogTakesANewNameAndLeavesNoCompletionBehind() {
        // The real open dialog, twice: the second name typed must not follow the first.
        QTemporaryDir folder;
        for (const char* name : {"first.txt", "second.txt"}) {
            // Two copies of one report, so that both names can be opened and both are there for
            // the completion to offer.
            QVERIFY(QFile::copy(HESTREL_TEST_DATA "/example_report.txt", folder.filePath(name)));
        }
        Prompts real;
        Calculation state;
        StartWindows started(state, real);
        MainWindow& main = started.main;
        main.show();
        // Set while the dialog is open and used again after OpenProject() has returned, so the
        // dialog must be kept and not deleted when it closes.
        QLineEdit* name = nullptr;
        QString shownAtOpening;
        QString typed;
        bool completionShown = false;
        auto typeName = [&](const QString& file) {
            // Queued first, as OpenProject() below returns only once the dialog has closed.
            QTimer::singleShot(0, this, [&, file] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->setDirectory(folder.path());
                name = control<QLineEdit>(dialog, "fileNameEdit");
                // A name selected as a whole counts as none, since the first key replaces it.
                // "first.txt" left there unselected would be recorded, and the second name would
                // be typed onto it.
                shownAtOpening = name->selectedText() == name->text() ? QString() : name->text();
                // Keys go where a keyboard sends them: to the completion list while it is open.
                auto keys = [&]() -> QWidget* {
                    QWidget* popup = QApplication::activePopupWidget();
                    return popup ? popup : name;
                };
                // The folder is read in the background; the list opens at a key after that.
                QTest::keyClicks(keys(), file.left(1));
                QVERIFY(QTest::qWaitFor([&] { return name->completer()->completionCount() > 0; }));
                // keys() is asked again for each letter, because the list may open between two of
                // them and then receives the keys.
                for (QChar character : file.mid(1)) QTest::keyClicks(keys(), character);
                QAbstractItemView* completions = name->completer()->popup();
                completionShown = QTest::qWaitFor([&] { return completions->isVisible(); });
                typed = name->text();
                // Return is pressed only on the exact name. Otherwise the dialog is rejected
                // below, so that OpenProject() returns and the comparisons report what was typed.
                if (typed == file) QTest::keyClick(keys(), Qt::Key_Return);
                if (dialog->isVisible()) dialog->reject();
            });
            main.controller().OpenProject();
        };
        typeName("first.txt");
        QCOMPARE(typed, QString("first.txt"));
        QCOMPARE(main.controller().filePath(), folder.filePath("first.txt"));
        QVERIFY(completionShown);
        QVERIFY(!name->completer()->popup()->isVisible());
        typeName("second.txt");
        QCOMPARE(shownAtOpening, QString());
        QCOMPARE(typed, QString("second.txt"));
        QCOMPARE(main.controller().filePath(), folder.filePath("second.txt"));
        QVERIFY(!name->completer()->popup()->isVisible());
    }

    void messageShowsOneButtonInTheMiddle() {
        ConfirmDialog dialog(window);
        dialog.setMessage("请输入数字!");
        dialog.showAsMessage();
        dialog.show();
        auto* ok = control<QToolButton>(&dialog, "OKSbtn");
        QCOMPARE(ok->text(), QString("确定"));
        QCOMPARE(ok->pos(), QPoint(64, 64));
        QVERIFY(!control<QToolButton>(&dialog, "CancleSbtn")->isVisible());
        // Return closes a message although it asks nothing. The dialog made next shows 是 and 否
        // again, so the message form belongs to one dialog only.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        ConfirmDialog next(window);
        next.show();
        QCOMPARE(control<QToolButton>(&next, "OKSbtn")->text(), QString("是"));
        QVERIFY(control<QToolButton>(&next, "CancleSbtn")->isVisible());
    }

    // Enter presses the focused button (是, or 确定, at first), Space too, Tab moves between
    // them; Esc answers 否 or closes a message, and puts off a question that allows it.
    void keysAnswerTheConfirmation_data() {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("result");
        // Plain ints, because the column is declared as int and Qt Test checks the type of each
        // value put into a row.
        const int yes = QDialog::Accepted;
        const int no = QDialog::Rejected;
        const int tab = Qt::Key_Tab;
        const int enter = Qt::Key_Return;
        const int space = Qt::Key_Space;
        const int esc = Qt::Key_Escape;
        QTest::newRow("question Enter") << "question" << QList<int>{enter} << yes;
        QTest::newRow("question Space") << "question" << QList<int>{space} << yes;
        QTest::newRow("question Tab Enter") << "question" << QList<int>{tab, enter} << no;
        QTest::newRow("question Tab Space") << "question" << QList<int>{tab, space} << no;
        QTest::newRow("question Tab Tab Enter") << "question" << QList<int>{tab, tab, enter} << yes;
        QTest::newRow("question Esc") << "question" << QList<int>{esc} << no;
        QTest::newRow("put off Esc") << "put off" << QList<int>{esc} << ConfirmDialog::Cancelled;
        QTest::newRow("put off Tab Enter") << "put off" << QList<int>{tab, enter} << no;
        QTest::newRow("put off Enter") << "put off" << QList<int>{enter} << yes;
        QTest::newRow("message Enter") << "message" << QList<int>{enter} << yes;
        QTest::newRow("message Space") << "message" << QList<int>{space} << yes;
        QTest::newRow("message Esc") << "message" << QList<int>{esc} << no;
    }
    void keysAnswerTheConfirmation() {
        QFETCH(QString, use);
        QFETCH(QList<int>, keys);
        QFETCH(int, result);
        window->show();
        ConfirmDialog dialog(window);
        dialog.setMessage(use == "message" ? "请输入数字!" : "文件已改变,是否存盘?");
        if (use == "message") dialog.showAsMessage();
        // Only this makes Esc give Cancelled; without it the same key gives Rejected, as the row
        // "question Esc" expects.
        if (use == "put off") dialog.allowCancel();
        bool answered = false;
        QTimer::singleShot(0, this, [&] {
            // Until the dialog is active no widget in it has the focus, and the keys would not
            // reach the buttons.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            for (int key : keys) {
                // Looked up before each key, since Tab moves the focus: for Tab, Enter the first
                // key goes to 是 and the second to 否, which gives Rejected.
                QWidget* focused = QApplication::focusWidget();
                QTest::keyClick(focused ? focused : &dialog, Qt::Key(key));
            }
            // Noted before done() ends a dialog that no key has closed. Without that forced end
            // exec() would not return, and `answered` keeps it from passing for an answer.
            answered = !dialog.isVisible();
            if (dialog.isVisible()) dialog.done(-1);
        });
        QCOMPARE(dialog.exec(), result);
        QVERIFY(answered);
    }

    // The real box behind the prompts: Esc puts off the question that allows it.
    void escPutsOffTheSaveQuestion() {
        window->show();
        Prompts real;
        QTimer::singleShot(0, this, [] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box && QTest::qWaitForWindowActive(box));
            QCOMPARE(box->objectName(), QString("OKBottomDlg"));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // Esc must come back from the prompts as Cancel, so that the caller can tell it from 否.
        QCOMPARE(real.askOrCancel(window, "文件已改变,是否存盘?"), Prompts::Answer::Cancel);
    }

    void longMessageGrowsTheBoxAndKeepsItWhole() {
        for (const char* text : {"发现未保存的计算书(2026-03-07 09:30:15),是否恢复?",
                                 "计算书 /home/user/工程/2026/六号住宅楼 计算书 第二稿.txt "
                                 "已不存在, 已从最近的计算书中删去."}) {
            ConfirmDialog dialog(window);
            dialog.setMessage(text);
            dialog.show();
            auto* label = control<QLabel>(&dialog, "MsgLab");
            // The height the wrapped text needs at the label's width must fit in the label, or its
            // last lines would be cut off.
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), text);
            QVERIFY(dialog.width() > 197);
            for (const char* button : {"OKSbtn", "CancleSbtn"}) {
                QWidget* shown = control<QWidget>(&dialog, button);
                // bottom() is the label's last row of pixels, so a button that starts one pixel
                // below it passes and one that overlaps it fails.
                QVERIFY(shown->y() > label->geometry().bottom());
                QVERIFY(dialog.rect().contains(shown->geometry()));
            }
        }
        ConfirmDialog shortOne(window);
        shortOne.setMessage("文件已被其他程序修改,是否覆盖?");
        // A short text leaves the box at its usual 197 by 99, the width the long ones had to
        // exceed.
        QCOMPARE(shortOne.size(), QSize(197, 99));
    }

    void aboutBoxShowsNameAndVersion() {
        AboutBox about(window);
        QCOMPARE(about.windowTitle(), QString("关于Hestrel"));
        about.show();  // its contents are made at the first showing
        QCOMPARE(control<QLabel>(&about, "ProductName")->text(), QString("Hestrel"));
        QCOMPARE(control<QLabel>(&about, "Version")->text(), QString("版本1.0"));
        QTest::mouseClick(control<QToolButton>(&about, "OKSbtn"), Qt::LeftButton);
        QVERIFY(!about.isVisible());
        about.show();
        // The second showing must use the contents already made; built again, they would give two
        // labels of this name.
        QCOMPARE(about.findChildren<QLabel*>("ProductName").size(), 1);
        // Esc, Enter and Space close it as 确定 does; with Alt they are the game's, and a letter
        // closes nothing.
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Escape, Qt::NoModifier},
            {Qt::Key_Return, Qt::NoModifier},
            {Qt::Key_Enter, Qt::KeypadModifier},
            {Qt::Key_Space, Qt::NoModifier}};
        // Each round opens the box anew and tries A and the key with Alt first, as the plain key
        // then closes it. The keypad's Enter is a key of its own and carries the keypad modifier.
        for (const auto& [key, modifiers] : keys) {
            about.show();
            QTest::keyClick(&about, Qt::Key_A);
            QTest::keyClick(&about, key, Qt::AltModifier);
            QVERIFY(about.isVisible());
            QTest::keyClick(&about, key, modifiers);
            QVERIFY2(!about.isVisible(), qPrintable(QKeySequence(key).toString()));
        }
    }
};

HESTREL_UI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
