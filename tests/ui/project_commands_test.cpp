#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <cerrno>
#include <type_traits>
#include <utility>

#include "core/gbk.h"
#include "report/report_file.h"
#include "test_data.h"
#include "test_files.h"
#include "ui/widgets.h"
#include "ui_window_fixture.h"

using namespace hestrel;
using namespace hestrel::ui;

// The open report has one writer: the controller holds it, and what anyone else reaches of it,
// its calculation and its text included, is read-only.
template <typename Reach>
constexpr bool readOnly = std::is_same_v<Reach, const std::remove_cvref_t<Reach>&>;
static_assert(readOnly<decltype(std::declval<ReportController&>().report())>);
static_assert(readOnly<decltype(std::declval<OpenReport&>().calculation())>);
static_assert(readOnly<decltype(std::declval<OpenReport&>().text())>);
static_assert(readOnly<decltype(std::declval<OpenReport&>().project())>);

class ProjectCommandsTest : public WindowFixture {
    Q_OBJECT

    QTemporaryDir folder;

    QString path(const char* name) { return folder.filePath(name); }
    static QByteArray bytesOf(const QString& file) {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }
    static void put(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    }
    // Save as the user reaches it: its button follows the report's flag.
    void save() {
        QVERIFY(find<QToolButton>("SaveTbtn")->isEnabled());
        click("SaveTbtn");
    }
    void enterExampleProject() {
        newProject([](SettingsDialog& dialog) {
            control<QPlainTextEdit>(&dialog, "jzXinXi")->setPlainText("示例工程");
            const std::pair<const char*, const char*> values[] = {
                {"jzCengShu", "1"}, {"wWenDu", "-9"},  {"wMiDu", "1.337"}, {"fjXi", "0"},
                {"fjDong", "0"},    {"jzHuanQi", "3"}, {"nWenDu", "18"},   {"jzCengGao", "2.8"},
            };
            for (const auto& [name, value] : values) dialog.field(name)->setEditText(value);
            dialog.field("wWenDu")->setCurrentIndex(9);
            emit dialog.field("wWenDu")->activated(9);
        });
        click("AddSbtn");
        addLine(kNorthWall, {"3.30", "2.80", "27", "1.56", "1.10", "1.00"});
        addLine(kInfiltration, {"3.30", "3.00", "27", "2.8", "1.337", "3"});
        click("JSSbtn");
        click("XYJSbtn");
    }

    // Drops `file` on `target` as a file manager does: its address and its path as text.
    static void drop(QWidget* target, const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        data.setText(file);
        const QPointF at(5, 5);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
        QVERIFY(dropped.isAccepted());
    }
    void putExample(const char* name) {
        put(path(name), QByteArray::fromStdString(testData("example_report.txt")));
    }
    // The entries, their paths as the tests write them (the menu names them as the system does).
    QStringList recentMenu() {
        auto* menu = find<QMenu>("RecentMenu");
        emit menu->aboutToShow();
        QStringList entries;
        for (QAction* entry : menu->actions()) entries << QDir::fromNativeSeparators(entry->text());
        return entries;
    }

private slots:
    void init() {
        QVERIFY(folder.isValid());
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Hestrel", "Hestrel").clear();
        createWindow();
    }
    void cleanup() { destroyWindow(); }

    void exampleProjectIsSavedByteForByteAndOpensAgain() {
        enterExampleProject();
        QVERIFY(find("Panel1")->isVisible());
        QCOMPARE(find<QLabel>("StatusPanel0")->text(), QString("示例工程"));
        QCOMPARE(find<QLineEdit>("fjBianHaoEdit")->text(), QString("2"));
        prompts->files = {path("example.txt")};
        save();
        QCOMPARE(bytesOf(path("example.txt")),
                 QByteArray::fromStdString(testData("example_report.txt")));
        QVERIFY(!calculation->report.isModified());
        QCOMPARE(window->windowTitle(), QString("Hestrel"));  // Save does not name the file

        destroyWindow();
        createWindow();
        prompts->files = {path("example.txt")};
        click("OpenTbtn");
        QCOMPARE(window->windowTitle(), "Hestrel - [" + path("example.txt") + "]");
        QCOMPARE(calculation->JZCS.wMiDu, std::string("1.337"));
        QCOMPARE(calculation->JZCS.fjBei, 1.1f);
        QCOMPARE(calculation->sheet.RoomNo, 2);
        QCOMPARE(find<QLineEdit>("fjBianHaoEdit")->text(), QString("2"));
        QVERIFY(find<QToolButton>("AddSbtn")->isEnabled());
        QCOMPARE(find<QLabel>("StatusPanel0")->text(), QString());
        QVERIFY(shownText(find("FHMemo")).contains("房间总负荷:522"));
        QVERIFY(prompts->errors.isEmpty());

        // The next room goes after the empty line that ends the last one.
        closeRoom();
        const std::string& report = calculation->report.text();
        QCOMPARE(report.substr(0, 1041), testData("example_report.txt"));
        QCOMPARE(report.substr(1041, 62), std::string(60, '*') + "\r\n");
        QVERIFY(report.find(gbk::fromUtf8("房间编号:2    ")) != std::string::npos);
        QCOMPARE(find<QLineEdit>("fjBianHaoEdit")->text(), QString("3"));
    }

    void cancellingTheSaveDialogKeepsTheReportMarkedAsChanged() {
        newProject();
        save();
        QCOMPARE(prompts->dialogs, QStringList{"MySaveDlg"});
        QVERIFY(calculation->report.isModified());
        // A project never opened asks for its file each time.
        prompts->files = {path("a.txt")};
        save();
        QVERIFY(!find<QToolButton>("SaveTbtn")->isEnabled());
        closeRoom();
        prompts->files = {path("b.txt")};
        save();
        QCOMPARE(prompts->dialogs.size(), 3);
        QCOMPARE(bytesOf(path("b.txt")), QByteArray::fromStdString(calculation->report.text()));
        QVERIFY(bytesOf(path("a.txt")) != bytesOf(path("b.txt")));
    }

    void failedSaveShowsTheErrorAndKeepsTheFlag() {
        newProject();
        put(path("old.txt"), "old");
        platform::file_faults::setSpaceLeft(0);
        prompts->files = {path("old.txt")};
        save();
        platform::file_faults::setSpaceLeft(std::nullopt);
        QCOMPARE(prompts->errors,
                 QStringList{"写入文件 " + path("old.txt") + " 出错: 设备上没有空间。"});
        QVERIFY(calculation->report.isModified());
        QCOMPARE(bytesOf(path("old.txt")), QByteArray("old"));
        for (const auto& [target, reason] :
             {std::pair{path("missing/x.txt"), test_files::kNoFolderOnThePath},
              std::pair{path("readonly.txt"), "权限不够"}}) {
            put(path("readonly.txt"), "kept");
            QFile::setPermissions(path("readonly.txt"), QFile::ReadOwner | QFile::ReadOther);
            prompts->files = {target};
            save();
            QCOMPARE(prompts->errors.last(),
                     "无法创建文件 " + target + ": " + QString::fromUtf8(reason) + "。");
            QVERIFY(calculation->report.isModified());
        }
        QCOMPARE(bytesOf(path("readonly.txt")), QByteArray("kept"));
    }

    // A new report never takes the place of the one opened before it: Save asks where, each
    // time, from the folder of the last report and with no name.
    void newAfterOpenSavesOnlyWhereTheUserSays() {
        putExample("opened.txt");
        const QByteArray opened = bytesOf(path("opened.txt"));
        prompts->files = {path("opened.txt")};
        click("OpenTbtn");
        newProject();
        QCOMPARE(window->windowTitle(), QString("Hestrel"));
        QCOMPARE(calculation->sheet.RoomNo, 2);  // New keeps the room number
        auto* width = find<QLineEdit>("WHJGKuanDu");
        for (int round = 0; round < 2; ++round) {
            width->setFocus();
            QTest::keyClick(width, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(prompts->dialogs.size(), 2 + round);
            QCOMPARE(prompts->dialogs.last(), QString("MySaveDlg"));
            auto* dialog = find<QFileDialog>("MySaveDlg");
            QCOMPARE(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
            QCOMPARE(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), QString());
        }
        QCOMPARE(bytesOf(path("opened.txt")), opened);
        QVERIFY(prompts->messages.isEmpty());
        QCOMPARE(controller->filePath(), QString());
    }

    // 另存为: the report written under a chosen name, which is its file from then on.
    void saveAsMakesTheChosenFileTheReports() {
        putExample("first.txt");
        controller->OpenProject(path("first.txt"));
        auto* menu = find<QToolButton>("SaveMenuTbtn");
        QVERIFY(menu->isEnabled());
        QCOMPARE(menu->menu()->actions().value(0)->text(), QString("另存为..."));
        prompts->files = {path("second.txt")};
        QTest::keyClick(find<QWidget>("FHMemo"), Qt::Key_S,
                        Qt::ControlModifier | Qt::ShiftModifier);
        auto* dialog = find<QFileDialog>("MySaveDlg");
        QCOMPARE(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), QString("first.txt"));
        QCOMPARE(bytesOf(path("second.txt")), bytesOf(path("first.txt")));
        QCOMPARE(controller->filePath(), path("second.txt"));
        QCOMPARE(window->windowTitle(), "Hestrel - [" + path("second.txt") + "]");
        QVERIFY(recentMenu().value(0).endsWith(path("second.txt")));
        // From then on Save writes there without asking.
        closeRoom();
        save();
        QCOMPARE(prompts->dialogs.size(), 1);
        QCOMPARE(bytesOf(path("second.txt")),
                 QByteArray::fromStdString(calculation->report.text()));
        QVERIFY(bytesOf(path("first.txt")) != bytesOf(path("second.txt")));
    }

    // The save offered before New asks, as Save does, before writing over rooms that another
    // program added to the report's file.
    void theOfferedSaveAsksBeforeWritingOverAnotherProgramsChange() {
        putExample("shared.txt");
        controller->OpenProject(path("shared.txt"));
        closeRoom();
        const QByteArray theirs = bytesOf(path("shared.txt")) + "their room\r\n";
        put(path("shared.txt"), theirs);
        prompts->answers = {true, false};
        prompts->files = {path("shared.txt")};
        newProject({}, false);
        QCOMPARE(prompts->questions,
                 (QStringList{"文件已改变,是否存盘?", "文件已被其他程序修改,是否覆盖?"}));
        auto* dialog = find<QFileDialog>("MySaveDlg");
        QCOMPARE(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), QString("shared.txt"));
        QCOMPARE(bytesOf(path("shared.txt")), theirs);
    }

    // The window's keys work wherever the focus is, a number field included.
    void windowKeysWorkFromANumberField() {
        putExample("keys.txt");
        controller->OpenProject(path("keys.txt"));
        auto* width = find<QLineEdit>("WHJGKuanDu");
        const std::pair<Qt::Key, const char*> keys[] = {
            {Qt::Key_O, "MyOpenDlg"}, {Qt::Key_S, nullptr}, {Qt::Key_P, "PrintDlg"}};
        for (const auto& [key, dialog] : keys) {
            width->setFocus();
            QTest::keyClick(width, key, Qt::ControlModifier);
            if (dialog) QCOMPARE(prompts->dialogs.last(), QString(dialog));
        }
        QCOMPARE(prompts->dialogs.size(), 2);  // nothing to save
        QTimer::singleShot(0, this, [this] {
            QTest::mouseClick(control<QToolButton>(settings, "CancleSbtn"), Qt::LeftButton);
        });
        width->setFocus();
        QTest::keyClick(width, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(prompts->messages.isEmpty());
        QCOMPARE(width->text(), QString("3.30"));

        // The rest of the tool bar's commands: 汇总 opens its window; 参数 and 关于 open their
        // boxes, which Esc closes; 退出 asks whether to exit.
        const std::tuple<QKeyCombination, const char*, bool> opened[] = {
            {kSummaryKey, "SummaryForm", false},
            {kProjectKey, "ProjectPagesDlg", true},
            {QKeyCombination(Qt::Key_F1), "AboutBox", true},
        };
        for (const auto& [keys, name, box] : opened) {
            QString modal;
            QTimer::singleShot(0, this, [&modal] {
                if (QWidget* box = QApplication::activeModalWidget()) {
                    modal = box->objectName();
                    QApplication::setActiveWindow(box);
                    QTest::keyClick(box, Qt::Key_Escape);
                }
            });
            QApplication::setActiveWindow(window);
            width->setFocus();
            QTest::keyClick(width, keys.key(), keys.keyboardModifiers());
            auto* shown = window->findChild<QWidget*>(name);
            QVERIFY2(shown, name);
            if (box) {
                QCOMPARE(modal, QString(name));
            } else {
                QVERIFY(shown->isVisible());
                QTest::keyClick(shown, Qt::Key_Escape);
            }
            QVERIFY2(!shown->isVisible(), name);
        }
        QApplication::setActiveWindow(window);
        width->setFocus();
        QTest::keyClick(width, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(prompts->questions.last(), QString("真的要退出‘Hestrel’吗？"));
        QVERIFY(window->isVisible());  // the script answered 否
        QVERIFY(prompts->messages.isEmpty());
        QCOMPARE(width->text(), QString("3.30"));

        // On the tool bar, Down opens the menu of a button that has one.
        for (const char* name : {"PrintTbtn", "SaveMenuTbtn"}) {
            QString menu;
            QTimer::singleShot(0, this, [&menu] {
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    menu = popup->objectName();
                    popup->close();
                }
            });
            auto* button = find<QToolButton>(name);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Down);
            QCOMPARE(menu, button->menu()->objectName());
        }
    }

    void openingTextThatIsNoReportShowsItAndTheError() {
        put(path("notes.txt"), "just some notes\n");
        prompts->files = {path("notes.txt")};
        click("OpenTbtn");
        QCOMPARE(prompts->errors, QStringList{"“just some notes”不是有效的数字。"});
        QCOMPARE(shownText(find("FHMemo")), QString("just some notes\n"));
        QCOMPARE(controller->filePath(), path("notes.txt"));
        QVERIFY(!recentMenu().join("\n").contains("notes.txt"));  // no report
        QVERIFY(!calculation->report.isModified());
        QVERIFY(find<QToolButton>("AddSbtn")->isEnabled());

        prompts->files = {path("none.txt")};
        click("OpenTbtn");
        QCOMPARE(prompts->errors.last(),
                 "无法打开文件 " + path("none.txt") + ": 没有那个文件或目录。");
        QCOMPARE(controller->filePath(), path("notes.txt"));

        // A binary file: the quoted text is shown whole, its zero bytes made visible.
        const char program[] =
            "\x7f"
            "ELF\2\1\1\0\0\0\0\0\0\0\0\0\3\0>\0";
        put(path("program.txt"), QByteArray(program, sizeof program - 1));
        prompts->files = {path("program.txt")};
        click("OpenTbtn");
        QCOMPARE(
            prompts->errors.last(),
            QString(
                "“\\x02\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x03\\x00>\\x00”不是"
                "有效的数字。"));

        // A report without its description line reads every value a line up, without a word
        // from the header's own reading: it is named as the command line names it.
        const QByteArray example = QByteArray::fromStdString(testData("example_report.txt"));
        put(path("shifted.txt"), example.mid(example.indexOf('\n') + 1));
        prompts->files = {path("shifted.txt")};
        click("OpenTbtn");
        QCOMPARE(prompts->errors.last(),
                 "不是计算书: " + path("shifted.txt") + " (第 1 行应为 工程信息)。");
        QVERIFY(shownText(find("FHMemo")).startsWith(QString(60, '-')));
        QVERIFY(!recentMenu().join("\n").contains("shifted.txt"));
    }

    void changedReportIsOfferedForSavingFirst() {
        newProject();
        // 否: on to the open dialog; cancelling it leaves the report as it was.
        prompts->answers = {false};
        click("OpenTbtn");
        QCOMPARE(prompts->questions, QStringList{"文件已改变,是否存盘?"});
        QCOMPARE(prompts->dialogs, QStringList{"MyOpenDlg"});
        QVERIFY(calculation->report.isModified());
        // 是: saved through the save dialog; the flag stays for the command that follows.
        prompts->answers = {true};
        prompts->files = {path("kept.txt")};
        QTimer::singleShot(0, this, [this] {
            QTest::mouseClick(control<QToolButton>(settings, "CancleSbtn"), Qt::LeftButton);
        });
        click("NewTbtn");
        QCOMPARE(bytesOf(path("kept.txt")), QByteArray::fromStdString(calculation->report.text()));
        QVERIFY(calculation->report.isModified());
    }

    // Esc on "文件已改变,是否存盘?" puts the command off: nothing is saved, nothing thrown away,
    // and New, Open and the close request stop there.
    void puttingOffTheSaveQuestionStopsTheCommand() {
        newProject();
        const std::string report = calculation->report.text();
        for (const char* command : {"NewTbtn", "OpenTbtn", "ExitTbtn"}) {
            prompts->questions.clear();
            prompts->putOff = {true};
            click(command);
            QCOMPARE(prompts->questions, QStringList{"文件已改变,是否存盘?"});
            QVERIFY2(prompts->dialogs.isEmpty(), command);
            QVERIFY(!settings->isVisible());
            QVERIFY(window->isVisible());
            QVERIFY(calculation->report.isModified());
            QVERIFY(calculation->report.text() == report);
        }
    }

    void closingAsksToSaveThenWhetherToExit() {
        newProject();
        prompts->answers = {false, false};
        QVERIFY(!window->close());
        QCOMPARE(prompts->questions,
                 (QStringList{"文件已改变,是否存盘?", "真的要退出‘Hestrel’吗？"}));
        QVERIFY(window->isVisible());
        prompts->files = {path("saved.txt")};
        save();
        prompts->questions.clear();
        prompts->answers = {true};
        QVERIFY(window->close());
        QCOMPARE(prompts->questions, QStringList{"真的要退出‘Hestrel’吗？"});
    }

    void temperatureDifferenceFollowsTheNewOrOpenedProject() {
        newProject([](SettingsDialog& dialog) {
            dialog.field("wWenDu")->setCurrentIndex(6);
            emit dialog.field("wWenDu")->activated(6);
        });
        QCOMPARE(find<QLineEdit>("WHJGWenCha")->text(), QString("24"));  // 18 - (-6)
        click("AddSbtn");
        addLine(kNorthWall, {"3.30", "2.80", "24", "1.56", "1.10", "1.00"});
        QCOMPARE(find<QLineEdit>("WHJGWenCha")->text(), QString("24"));

        put(path("example.txt"), QByteArray::fromStdString(testData("example_report.txt")));
        prompts->files = {path("example.txt")};
        prompts->answers = {false};
        click("OpenTbtn");
        QCOMPARE(find<QLineEdit>("WHJGWenCha")->text(), QString("27"));  // 18 - (-9)
        QVERIFY(prompts->errors.isEmpty());
        // A header that does not read leaves the difference as it was, without a word more.
        put(path("notes.txt"), "just some notes\n");
        prompts->files = {path("notes.txt")};
        click("OpenTbtn");
        QCOMPARE(prompts->errors.size(), 1);
        QCOMPARE(find<QLineEdit>("WHJGWenCha")->text(), QString("27"));
    }

    void reportNamedAtStartOpensAsOpenDoes() {
        putExample("named.txt");
        QDir::setCurrent(folder.path());
        controller->OpenProject("named.txt");
        QCOMPARE(window->windowTitle(), "Hestrel - [" + path("named.txt") + "]");
        QVERIFY(find("Panel1")->isVisible());
        QCOMPARE(calculation->sheet.RoomNo, 2);
        QVERIFY(prompts->errors.isEmpty());
        controller->OpenProject("missing.txt");
        QCOMPARE(prompts->errors,
                 QStringList{"无法打开文件 " + path("missing.txt") + ": 没有那个文件或目录。"});
        QCOMPARE(controller->filePath(), path("named.txt"));
    }

    void droppedReportOpensAfterTheUsualQuestion() {
        putExample("dropped.txt");
        newProject();
        prompts->answers = {false};
        // On an entry field as well: the file is opened, its path never typed into the field.
        drop(find("fjLeiXingEdit"), path("dropped.txt"));
        QTRY_COMPARE(controller->filePath(), path("dropped.txt"));
        QCOMPARE(prompts->questions, QStringList{"文件已改变,是否存盘?"});
        QCOMPARE(find<QLineEdit>("fjLeiXingEdit")->text(), QString("卧室"));
        QCOMPARE(calculation->sheet.RoomNo, 2);

        putExample("second.txt");
        drop(window, path("second.txt"));
        QTRY_COMPARE(controller->filePath(), path("second.txt"));
        QCOMPARE(prompts->questions.size(), 1);  // nothing was changed since the last one
        // A folder is no report.
        QMimeData folderOnly;
        folderOnly.setUrls({QUrl::fromLocalFile(folder.path())});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &folderOnly, Qt::LeftButton, {});
        QApplication::sendEvent(window, &enter);
        QVERIFY(!enter.isAccepted());
    }

    void recentReportsListTheLastEightNewestFirst() {
        QCOMPARE(recentMenu(), QStringList{"(没有最近的计算书)"});
        for (int i = 1; i <= 9; ++i) {
            const QByteArray name = QByteArray::number(i) + ".txt";
            putExample(name);
            controller->OpenProject(path(name));
        }
        // Saved through the question before Open, the open dialog then cancelled.
        newProject();
        prompts->answers = {true};
        prompts->files = {path("saved&kept.txt")};
        click("OpenTbtn");
        const QStringList entries = recentMenu();
        QCOMPARE(entries.size(), 8);
        QCOMPARE(entries[0], "&1 " + path("saved&&kept.txt"));
        QCOMPARE(entries[1], "&2 " + path("9.txt"));
        QCOMPARE(entries[7], "&8 " + path("3.txt"));

        // Chosen from the real menu, through the button's arrow: opened as Open does.
        prompts->questions.clear();
        prompts->answers = {false};
        auto* menu = find<QMenu>("RecentMenu");
        QTimer::singleShot(0, this, [this, menu] {
            QTRY_VERIFY(menu->isVisible());
            QAction* fifth = menu->actions().at(4);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(fifth).center());
        });
        find<QToolButton>("OpenTbtn")->showMenu();
        QTRY_COMPARE(controller->filePath(), path("6.txt"));
        QCOMPARE(prompts->questions, QStringList{"文件已改变,是否存盘?"});
        QCOMPARE(recentMenu().at(0), "&1 " + path("6.txt"));

        // One that is gone is said so and taken off the list.
        QFile::remove(path("9.txt"));
        const QStringList before = recentMenu();
        find<QMenu>("RecentMenu")->actions().at(2)->trigger();
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY(QDir::fromNativeSeparators(prompts->messages[0]).contains(path("9.txt")));
        QCOMPARE(controller->filePath(), path("6.txt"));
        QCOMPARE(recentMenu().size(), 7);
        QVERIFY(!recentMenu().join("\n").contains("9.txt"));
    }

    void savingOverSomeoneElsesRoomsAsksFirst() {
        putExample("shared.txt");
        controller->OpenProject(path("shared.txt"));
        closeRoom();
        // Another copy appends its own room and saves.
        const QByteArray theirs = bytesOf(path("shared.txt")) + "their room\r\n";
        put(path("shared.txt"), theirs);
        prompts->answers = {false};
        save();
        QCOMPARE(prompts->questions, QStringList{"文件已被其他程序修改,是否覆盖?"});
        QCOMPARE(bytesOf(path("shared.txt")), theirs);
        QVERIFY(calculation->report.isModified());
        // Asked again at the next Save; 是 writes ours as before.
        prompts->answers = {true};
        save();
        QCOMPARE(prompts->questions.size(), 2);
        QCOMPARE(bytesOf(path("shared.txt")),
                 QByteArray::fromStdString(calculation->report.text()));
        QVERIFY(!calculation->report.isModified());

        // Once ours is written, ours is what is on disk: no question. Nor for a file that was
        // deleted meanwhile, which is simply written.
        for (bool deleted : {false, true}) {
            closeRoom();
            if (deleted) QFile::remove(path("shared.txt"));
            save();
            QCOMPARE(prompts->questions.size(), 2);
            QCOMPARE(bytesOf(path("shared.txt")),
                     QByteArray::fromStdString(calculation->report.text()));
        }
    }

    void cancelledNewChangesNothing() {
        newProject({}, false);
        QVERIFY(!shown(window, "Panel1"));
        QCOMPARE(calculation->report.text(), std::string());
        QVERIFY(!enabled(window, "AddSbtn"));
    }
};

HESTREL_UI_TEST_MAIN(ProjectCommandsTest)
#include "project_commands_test.moc"
