/*
 * Edits, deletes and restores rooms of an opened report through the summary window, the room
 * editor and the report's menu. Most tests open a report of three rooms, select one by its row,
 * queue what is to happen in the editor, and only then press the button that opens it, because
 * that press does not return until the modal dialog is closed. The results are compared with a
 * report made from the corrected entries from the start, or with the bytes before the change, so
 * that anything else altered on the way shows up as a difference.
 */
#include "ui/room_editor.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include "report/report_file.h"
#include "report_maker.h"
#include "ui/report_view/report_view.h"
#include "ui_window_fixture.h"

using namespace hestrel;
using namespace hestrel::ui;

namespace {

using L = ReportMaker::Line;
using namespace everyday_room;

// Turns report bytes into the form a widget shows: GBK becomes Unicode, and the "\r" of each
// "\r\n" goes, since the text read back from the view has "\n" alone.
QString shown(const std::string& report) {
    return QString::fromUtf8(gbk::toUtf8(report)).remove(u'\r');
}

}  // namespace

class RoomEditorTest : public WindowFixture {
    Q_OBJECT

    void open(const std::string& report) { openReport(report); }
    QWidget* summary() { return find<QWidget>("SummaryForm"); }
    // The row counts from 0 while rooms are numbered from 1, so selectRoom(1) chooses room 2 of
    // the usual three. The summary window is opened, or brought up again, first.
    void selectRoom(int row) {
        click("SummaryTbtn");
        auto* grid = control<QTableView>(summary(), "SummaryGrid");
        grid->selectRow(row);
    }
    // For EditRoomSbtn this call blocks in the editor's own event loop. What the editor is to
    // receive must have been queued with whenEditorShows() before it.
    void summaryButton(const char* name) {
        QTest::mouseClick(control<QPushButton>(summary(), name), Qt::LeftButton);
    }
    // Runs `edit` on the room editor once it is shown, then answers it with `button`.
    // The editor is closed in any case, so that a failure stops the test instead of leaving it
    // waiting for the dialog.
    void whenEditorShows(std::function<void(RoomEditor&)> edit, const char* button = "OKSbtn") {
        // A timer of 0 ms fires once events are processed again, which happens inside the dialog's
        // loop. The lambda keeps copies of `edit` and `button` because this function has returned
        // by then. Locals that `edit` itself refers to are still alive, since the test waits in
        // summaryButton().
        QTimer::singleShot(0, this, [this, edit, button] {
            auto* editor = qobject_cast<RoomEditor*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QVERIFY(QTest::qWaitForWindowActive(editor));
            // A failed check inside `edit` returns from `edit` alone, so the button below is still
            // pressed and the dialog still gets its answer.
            edit(*editor);
            QTest::mouseClick(control<QToolButton>(editor, button), Qt::LeftButton);
            // After a click on 确定 the editor is still visible if it refused a field. The errors it
            // raised are put into the failure text, because otherwise only the blocked dialog
            // would be known.
            if (editor->isVisible()) {
                editor->reject();
                QFAIL(qPrintable("the editor stayed open: " + prompts->errors.join("; ")));
            }
        });
    }
    // Types over a cell of the lines as a user does: a double click opens it, the text typed
    // replaces what it held, Enter closes it.
    // The cell's editor, opened by a double click as a user opens it.
    static QLineEdit* openCell(RoomEditor& editor, int row, int column) {
        auto* grid = control<QTableWidget>(&editor, "RoomLinesGrid");
        // visualRect() gives viewport coordinates, so the double click has to be sent to the
        // viewport and not to the grid.
        doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(row, column)).center());
        // The editor just opened; one closed before may wait to be deleted.
        QLineEdit* cell = nullptr;
        for (auto* editor : grid->viewport()->findChildren<QLineEdit*>("EditFieldEdit")) {
            // Stays null when the double click opened no editor, as on a cell that cannot be
            // edited. Callers check the result before they type.
            if (editor->isVisible()) cell = editor;
        }
        return cell;
    }
    static void typeCell(RoomEditor& editor, int row, int column, const QString& text) {
        QLineEdit* cell = openCell(editor, row, column);
        QVERIFY(cell);
        cell->selectAll();
        // Typing an empty text sends no key and would leave the old entry in place. Backspace on
        // the selected text is what empties the cell.
        if (text.isEmpty()) QTest::keyClick(cell, Qt::Key_Backspace);
        typeText(cell, text);
        QTest::keyClick(cell, Qt::Key_Return);
    }
    void expectReportShows(const std::string& report) {
        // Both sides are checked: the bytes held by the calculation and the text on screen. A
        // change that reached only one of them, for example without a refresh of the view, fails
        // here.
        QVERIFY(calculation->report.text() == report);
        QCOMPARE(shownText(find("FHMemo")), shown(report));
    }

private slots:
    void init() { createWindow(); }
    void cleanup() { destroyWindow(); }

    void aWiderWallGivesTheRoomAsIfEnteredSo() {
        open(threeRooms({wallLine, windowLine, floorLine, roofLine, airLine}));
        selectRoom(1);
        QString preview;
        whenEditorShows([&](RoomEditor& editor) {
            QCOMPARE(editor.windowTitle(), QString("修改房间"));
            QCOMPARE(control<QLineEdit>(&editor, "EditTypeEdit")->text(), QString("客厅"));
            QCOMPARE(control<QLineEdit>(&editor, "EditNumberEdit")->text(), QString("2"));
            QVERIFY(control<QCheckBox>(&editor, "EditStoreyChk")->isChecked());
            auto* grid = control<QTableWidget>(&editor, "RoomLinesGrid");
            QCOMPARE(grid->rowCount(), 5);
            QCOMPARE(grid->item(1, 0)->text(), QString("外窗"));
            QCOMPARE(grid->item(1, 4)->text(), QString("1.70"));
            // Only the wall's width changes, to 3.6. The preview is read while the editor is still
            // open, before 确定 is pressed, to show that it follows the cell without the report
            // being touched yet.
            typeCell(editor, 0, RoomEditor::FirstField, "3.6");
            preview = shownText(control<QWidget>(&editor, "EditPreviewMemo"));
        });
        summaryButton("EditRoomSbtn");
        // The same three rooms made anew with the width 3.6 from the start. Equality means that
        // all results which depend on the wall were worked out again and that the neighbouring
        // rooms kept their bytes.
        const std::string expected = threeRooms({{kNorthWall, "", {"3.6", "2.8", "40", "", "", ""}},
                                                 windowLine,
                                                 floorLine,
                                                 roofLine,
                                                 airLine});
        expectReportShows(expected);
        QVERIFY(preview.contains("北墙耗热量:3.6×2.8×40×1.56×1.10×1.00"));
        QVERIFY(calculation->report.isModified());
        auto* grid = control<QTableView>(summary(), "SummaryGrid");
        // The summary window stayed open during the edit. It must still list three rooms, with the
        // one after the edited room in its place.
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->index(2, 1).data().toString(), QString("厨房"));
    }

    void linesAddedRemovedAndTheSwitch() {
        const std::string original =
            threeRooms({wallLine, windowLine, floorLine, roofLine, airLine});
        open(original);
        selectRoom(1);
        whenEditorShows([](RoomEditor& editor) {
            auto* grid = control<QTableWidget>(&editor, "RoomLinesGrid");
            // A second window: chosen, added before the infiltration line, its width typed.
            auto* kinds = control<ListField>(&editor, "AddKindCmb");
            kinds->setCurrentIndex(kExternalWindow);
            // Setting the index from code does not emit activated(); QComboBox sends that only for
            // a choice by the user. The test emits it so that the editor acts as on a real choice.
            emit kinds->activated(kExternalWindow);
            QTest::mouseClick(control<QToolButton>(&editor, "AddLineSbtn"), Qt::LeftButton);
            // The five lines stood in rows 0 to 4 with infiltration last. The new window takes row
            // 4 and pushes infiltration to row 5, and it comes with its coefficient of 1.70
            // already filled in.
            QCOMPARE(grid->rowCount(), 6);
            QCOMPARE(grid->item(4, 4)->text(), QString("1.70"));
            typeCell(editor, 4, RoomEditor::FirstField, "0.9");
            typeCell(editor, 4, RoomEditor::FirstField + 1, "1.5");
            typeCell(editor, 4, RoomEditor::FirstField + 2, "40");
            // Moved up next to the other window; the infiltration line stays last.
            // By keys: Tab reaches the button, Enter and Space press it.
            grid->setCurrentCell(4, 0);
            auto* up = control<QToolButton>(&editor, "LineUpSbtn");
            QCOMPARE(up->focusPolicy(), Qt::TabFocus);
            // Each key moves the line up by one: row 4 to 3, then 3 to 2, next to the window in
            // row 1. This works only if the current row follows the moved line; otherwise the
            // second press would bring the roof back up and undo the first.
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) QTest::keyClick(up, key);
            grid->setCurrentCell(5, 0);
            // Infiltration has to stay the last line of a room, so moving it up from row 5 changes
            // nothing.
            QTest::mouseClick(control<QToolButton>(&editor, "LineUpSbtn"), Qt::LeftButton);
            QCOMPARE(grid->item(5, 0)->text(), QString("冷风"));
            // The wall goes; the switch goes off.
            grid->setCurrentCell(0, 0);
            QTest::mouseClick(control<QToolButton>(&editor, "RemoveLineSbtn"), Qt::LeftButton);
            control<QCheckBox>(&editor, "EditStoreyChk")->click();
        });
        summaryButton("EditRoomSbtn");
        const L secondWindow{kExternalWindow, "", {"0.9", "1.5", "40", "", "", ""}};
        // The first wall is gone, the new window follows the old one, and the switch is off, which
        // is the `false` given here. The result equals a room entered that way.
        expectReportShows(
            threeRooms({windowLine, secondWindow, floorLine, roofLine, airLine}, false));

        // Cancel leaves the report as it is.
        const std::string corrected = calculation->report.text();
        selectRoom(1);
        // A cell is changed before the cancel, so the test shows that the editor works on its own
        // copy and that the report is written only on 确定.
        whenEditorShows([](RoomEditor& editor) { typeCell(editor, 0, 1, "9"); }, "CancleSbtn");
        summaryButton("EditRoomSbtn");
        QVERIFY(calculation->report.text() == corrected);
    }

    void wrongFieldsAreNamedAndChangeNothing() {
        const std::string original = threeRooms({wallLine, airLine});
        open(original);
        selectRoom(1);
        whenEditorShows(
            [this](RoomEditor& editor) {
                typeCell(editor, 1, RoomEditor::FirstField + 2, "");
                // The press is made here and not left to whenEditorShows(), because the refusal is
                // what is tested. The message counts from 1: row 1 is 第 2 行 and the third input is
                // 第 3 项.
                QTest::mouseClick(control<QToolButton>(&editor, "OKSbtn"), Qt::LeftButton);
                QCOMPARE(prompts->errors.size(), 1);
                QCOMPARE(prompts->errors[0], QString("第 2 行第 3 项没有填写。"));
                QVERIFY(editor.isVisible());
                // Letters are refused as on the room panel, typed or pasted.
                typeCell(editor, 1, RoomEditor::FirstField + 2, "4x");
                QCOMPARE(prompts->messages, QStringList{"请输入数字!"});
            },
            "CancleSbtn");
        summaryButton("EditRoomSbtn");
        QVERIFY(calculation->report.text() == original);
        // Neither the refused 确定 nor the cancel may mark the report as modified, or the user would
        // be asked to save a report that did not change.
        QVERIFY(!calculation->report.isModified());
    }

    // A cell takes the clipboard's keys as any table does; a paste keeps what a number holds.
    void cellsTakeTheClipboardKeys() {
        open(threeRooms({wallLine, airLine}));
        selectRoom(1);
        whenEditorShows(
            [this](RoomEditor& editor) {
                QLineEdit* width = openCell(editor, 0, RoomEditor::FirstField);
                QVERIFY(width);
                const QString before = width->text();
                QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
                QCOMPARE(width->selectedText(), before);
                QTest::keyClick(width, Qt::Key_C, Qt::ControlModifier);
                QCOMPARE(QGuiApplication::clipboard()->text(), before);
                QTest::keyClick(width, Qt::Key_X, Qt::ControlModifier);
                QCOMPARE(width->text(), QString());
                // The blanks, the unit and the line end around the number are dropped on pasting,
                // so " 4.5 米\n" gives "4.5" without a message. The number fields of the room
                // panel, in contrast, refuse the clipboard's keys.
                QGuiApplication::clipboard()->setText(QStringLiteral(" 4.5 米\n"));
                QTest::keyClick(width, Qt::Key_V, Qt::ControlModifier);
                QCOMPARE(width->text(), QString("4.5"));
                QVERIFY(prompts->messages.isEmpty());
            },
            "CancleSbtn");
        summaryButton("EditRoomSbtn");
    }

    // On the infiltration line the titles over the inputs are the room panel's for it.
    void infiltrationLineHasItsOwnTitles() {
        open(threeRooms({wallLine, airLine}));
        selectRoom(1);
        whenEditorShows(
            [](RoomEditor& editor) {
                auto* grid = control<QTableWidget>(&editor, "RoomLinesGrid");
                // Reads the six header texts anew at each call, so that the same lambda serves
                // before and after the current line changes.
                auto titles = [grid] {
                    QStringList texts;
                    for (int i = 0; i < 6; ++i) {
                        texts << grid->horizontalHeaderItem(RoomEditor::FirstField + i)->text();
                    }
                    return texts;
                };
                const QStringList wall{"宽(米)",   "高(米)",   "温差(℃)",
                                       "传热系数", "方向附加", "其它附加"};
                QCOMPARE(titles(), wall);
                // Row 1 is the infiltration line. The headers belong to the whole grid and not to
                // a row, so they have to change when the current cell moves, by a click here and
                // by the Up key below.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(1, 2)).center());
                QCOMPARE(titles(), (QStringList{"长(米)", "宽(米)", "温差(℃)", "房间高度",
                                                "空气密度", "换气时间"}));
                QTest::keyClick(grid, Qt::Key_Up);
                QCOMPARE(titles(), wall);
            },
            "CancleSbtn");
        summaryButton("EditRoomSbtn");
    }

    void editorListsTakeEachOfTheirEntries() {
        open(threeRooms({wallLine, airLine}));
        selectRoom(1);
        whenEditorShows(
            [this](RoomEditor& editor) {
                for (const char* name : {"EditIndoorCmb", "AddKindCmb"}) {
                    auto* list = control<ListField>(&editor, name);
                    for (int from = 0; from < list->count(); ++from) {
                        // Goes through all ordered pairs of entries, an entry followed by itself
                        // included, because what is refused could depend on the text that stood in
                        // the list before.
                        for (int to = 0; to < list->count(); ++to) {
                            list->setCurrentIndex(from);
                            list->setCurrentIndex(to);
                            QCOMPARE(list->currentText(), list->itemText(to));
                        }
                    }
                }
                QVERIFY(prompts->messages.isEmpty());
            },
            "CancleSbtn");
        summaryButton("EditRoomSbtn");
    }

    void numberFieldsShowEightCharacters() {
        open(threeRooms({wallLine, airLine}));
        selectRoom(1);
        whenEditorShows(
            [](RoomEditor& editor) {
                auto* indoor = control<ListField>(&editor, "EditIndoorCmb");
                for (QLineEdit* edit :
                     {control<QLineEdit>(&editor, "EditNumberEdit"), indoor->lineEdit()}) {
                    edit->setFocus();
                    edit->selectAll();
                    QTest::keyClicks(edit, "12345678");
                    QCOMPARE(edit->text(), QString("12345678"));
                    // The indoor list's text is held by an inner line edit, so a failure is
                    // reported under the name of the parent widget, which for the list is the list
                    // itself.
                    QVERIFY2(showsWholeText(edit), qPrintable(edit->parentWidget()->objectName()));
                }
            },
            "CancleSbtn");
        summaryButton("EditRoomSbtn");
    }

    // Esc cancels the editor; Enter that no field takes is its 确定.
    void enterAnswersTheEditorAndEscCancels() {
        const std::string original = threeRooms({wallLine, airLine});
        open(original);
        selectRoom(1);
        // Esc comes first so that the second round starts from the unchanged room. The row chosen
        // in the summary window stays selected between the two, and a new timer is set for each
        // opening because a single shot serves only one dialog.
        for (Qt::Key answer : {Qt::Key_Escape, Qt::Key_Return}) {
            QTimer::singleShot(0, this, [answer] {
                auto* editor = qobject_cast<RoomEditor*>(QApplication::activeModalWidget());
                QVERIFY(editor && QTest::qWaitForWindowActive(editor));
                auto* type = control<QLineEdit>(editor, "EditTypeEdit");
                type->setFocus();
                type->selectAll();
                typeText(type, "书房");
                // The key goes to a text field and not to a button. The field has no use for it,
                // so it has to reach the dialog, where Esc cancels and Enter accepts.
                QTest::keyClick(type, answer);
                if (editor->isVisible()) {
                    editor->reject();
                    QFAIL("the editor stayed open");
                }
            });
            summaryButton("EditRoomSbtn");
            const bool renamed = calculation->report.text().find(gbk::fromUtf8("房间类型:书房")) !=
                                 std::string::npos;
            // The new type may be in the report only after Enter. The same comparison covers both
            // rounds: false after Esc and true after Enter.
            QCOMPARE(renamed, answer == Qt::Key_Return);
        }
    }

    void deleteUndoAndRedo() {
        const std::string original = threeRooms({wallLine, airLine});
        open(original);
        selectRoom(2);
        prompts->answers = {true};
        summaryButton("DeleteRoomSbtn");
        QCOMPARE(prompts->questions.last(), QString("确定删除房间3 厨房?"));
        const RoomIndex index = indexRooms(original);
        // Room 3 is the last block, so what remains after its removal is exactly the bytes before
        // its beginning.
        const std::string deleted = original.substr(0, index.blocks[2].begin);
        expectReportShows(deleted);
        QCOMPARE(control<QTableView>(summary(), "SummaryGrid")->model()->rowCount(), 2);

        // Undone from the summary window, redone from the report view.
        // The offscreen window system does not move the activation by itself.
        QApplication::setActiveWindow(summary());
        QTest::keyClick(summary(), Qt::Key_Z, Qt::ControlModifier);
        expectReportShows(original);
        QCOMPARE(control<QTableView>(summary(), "SummaryGrid")->model()->rowCount(), 3);
        auto* view = find("FHMemo");
        QApplication::setActiveWindow(window);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
        expectReportShows(deleted);
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        // Ctrl+Shift+Z is a second key for redo. The undo just before it brings the room back, and
        // the redo removes it again, so the report ends as deleted.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        expectReportShows(deleted);

        // A new project empties the history.
        newProject();
        const std::string fresh = calculation->report.text();
        view->setFocus();
        // With an emptied history this undo has nothing to take back. If the old steps had been
        // kept, it would put the former project's text into the new report.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(calculation->report.text() == fresh);
    }

    void reportViewMenuActsOnTheRoomUnderThePointer() {
        const std::string original = threeRooms({wallLine, airLine});
        open(original);
        auto* view = find<ReportView>("FHMemo");
        auto pointAtLine = [view](int line) {
            // Selecting the line scrolls it into view. Without that, the rectangle of a line
            // further down would lie outside the viewport and its centre would be no point a
            // pointer could be at.
            view->selectLine(line);
            return view->lineRect(line).center();
        };
        std::unique_ptr<QMenu> header(window->reportMenu(pointAtLine(3)));
        QStringList texts;
        for (QAction* action : header->actions()) texts << action->text();
        QVERIFY(!texts.contains("删除此房间"));

        const int roomTwoLine = indexRooms(original).blocks[1].roomLine + 3;
        std::unique_ptr<QMenu> menu(window->reportMenu(pointAtLine(roomTwoLine)));
        QAction* remove = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == "删除此房间") remove = action;
        }
        QVERIFY(remove);
        // The same action is triggered twice, first answered with no and then with yes. The menu
        // has to stay alive for both, since it owns the action. After the yes, two of the three
        // rooms remain.
        prompts->answers = {false};
        remove->trigger();
        QCOMPARE(prompts->questions.last(), QString("确定删除房间2 客厅?"));
        QVERIFY(calculation->report.text() == original);
        prompts->answers = {true};
        remove->trigger();
        QCOMPARE(indexRooms(calculation->report.text()).blocks.size(), size_t{2});
    }

    void aRoomWithLeftoversInFrontIsNotOffered() {
        ReportMaker maker;
        maker.room({airLine});
        // This room is started and given a wall but not finished before projectReady() starts
        // afresh. Its lines stay in the report in front of the next finished room and are counted
        // into that room's block, which is row 1 of the summary.
        maker.startRoom("厨房");
        maker.add(wallLine);
        maker.calculation.entry.projectReady();
        maker.room({airLine}, true, "客厅");
        open(maker.text());
        selectRoom(1);
        // No answer for an editor is queued here, because the room is refused with a message and
        // the press returns at once. The message names the line where the block begins, so that
        // the user can find the leftovers.
        summaryButton("EditRoomSbtn");
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY2(prompts->messages[0].contains(
                     QString("第 %1 行").arg(indexRooms(maker.text()).blocks[1].firstLine)),
                 qPrintable(prompts->messages[0]));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

HESTREL_UI_TEST_MAIN(RoomEditorTest)
#include "room_editor_test.moc"
