/*
 * Enters rooms through the panels of the main window by mouse and by keyboard, and checks the
 * fields, the focus, the messages and the entry form behind them. Each test begins with a new
 * project. A room goes through fixed stages: start it, add its elements with infiltration last,
 * compute it, and go on to the next, which moves it from the sheet to the report. The tests follow
 * that order and check at its stages which buttons are enabled and where the keyboard stands.
 * Refusals are read from the fixture's prompts, which keep messages and errors apart.
 */
#include <QClipboard>
#include <QGuiApplication>

#include "core/gbk.h"
#include "ui_window_fixture.h"

using namespace hestrel;
using namespace hestrel::ui;

class RoomPanelsTest : public WindowFixture {
    Q_OBJECT

    struct Buttons {
        bool start, add, compute, next;
        // The defaulted comparison lets a test check the four buttons in one step, so that a
        // second button enabled by mistake fails as well as a missing one.
        bool operator==(const Buttons&) const = default;
    };
    Buttons buttons() {
        return {
            find<QToolButton>("AddSbtn")->isEnabled(), find<QToolButton>("WHAddSbtn")->isEnabled(),
            find<QToolButton>("JSSbtn")->isEnabled(), find<QToolButton>("XYJSbtn")->isEnabled()};
    }
    QString text(const char* name) { return find<QLineEdit>(name)->text(); }

    // The keyboard alone: every key goes where the focus is.
    QWidget* focused() {
        // Falls back to the window when no widget has the focus, because QTest cannot send a key
        // to a null widget.
        return QApplication::focusWidget() ? QApplication::focusWidget() : window;
    }
    QString focusName() { return focused()->objectName(); }
    void key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(focused(), pressed, modifiers);
    }
    void keys(const QString& text) { typeText(focused(), text); }

    // `kind` is the position in the element list as well as the element's code. `inputs` holds the
    // six fields in the order in which Enter walks them.
    struct Line {
        int kind;
        QStringList inputs;
    };
    // A room of five elements and its infiltration, as the user types it.
    const std::vector<Line> room{
        {kNorthWall, {"3.6", "2.8", "42", "1.56", "1.10", "1"}},
        {kWestWall, {"4.2", "2.8", "42", "1.56", "1.00", "1.05"}},
        {kExternalWindow, {"1.5", "1.5", "42", "3.26", "1.00", "1"}},
        {kFloor, {"3.6", "4.2", "42", "0.40", "1", "1"}},
        {kRoof, {"3.6", "4.2", "42", "0.70", "1", "1"}},
        {kInfiltration, {"3.6", "4.2", "42", "2.8", "1.407", "3"}},
    };
    // Reads a file back from the test's report directory as raw GBK bytes, so that two saved
    // reports can be compared without any conversion.
    std::string saved(const char* name) {
        return readReportFile(reports.filePath(name).toStdString());
    }

private slots:
    void init() {
        createWindow();
        newProject();
    }
    void cleanup() { destroyWindow(); }

    void buttonsTakeTurnsThroughARoom() {
        // The additional parentheses are needed: the commas in the braces would otherwise split
        // the macro's argument.
        QVERIFY((buttons() == Buttons{true, false, false, false}));
        click("AddSbtn");
        QVERIFY((buttons() == Buttons{false, true, false, false}));
        addLine(kNorthWall, {"3.30", "2.80", "40", "1.56", "1.10", "1.00"});
        QVERIFY((buttons() == Buttons{false, true, false, false}));
        // Adding a line moves the list on to the next kind and fills in that kind's defaults.
        // After the north wall with 1.10 comes the south wall with 0.90.
        QCOMPARE(find<QComboBox>("WHJGCmb")->currentText(), QString("南墙"));
        QCOMPARE(text("WHJGFangXiangFuJia"), QString("0.90"));
        // Infiltration closes the list of elements. From here nothing more can be added, and
        // computing is the only step left.
        addLine(kInfiltration, {"3.30", "2.80", "40", "2.8", "1.407", "3"});
        QVERIFY((buttons() == Buttons{false, false, true, false}));
        QCOMPARE(
            find<QLabel>("Label4")->text(),
            QString("围护结构名称　　　　长(米)　宽(米)　温差(℃)　房间高度　空气密度　换气时间"));
        click("JSSbtn");
        QVERIFY((buttons() == Buttons{false, false, false, true}));
        QVERIFY(shownText(find("tmpMemo")).endsWith("热指标:83\n"));
        // Going on to the next room empties the sheet, raises the room number from 1 to 2 and
        // appends the finished room to the report, where its infiltration line is looked for.
        click("XYJSbtn");
        QVERIFY((buttons() == Buttons{true, false, false, false}));
        QCOMPARE(text("fjBianHaoEdit"), QString("2"));
        QCOMPARE(shownText(find("tmpMemo")), QString());
        QVERIFY(shownText(find("FHMemo")).contains("冷风耗热量:3.30×2.80×40"));

        click("AddSbtn");
        // Clearing gives up the room just started. The buttons return to the first stage, and the
        // number stays 2 because no room was finished.
        click("QCSbtn");
        QVERIFY((buttons() == Buttons{true, false, false, false}));
        QCOMPARE(text("fjBianHaoEdit"), QString("2"));
        // Each is reached with Tab, not taken by a click, and names its key in its hint and,
        // underlined, on its face, which is wide enough for the whole caption.
        const std::pair<const char*, const char*> keys[] = {
            {"AddSbtn", "添加(&F)"},   {"WHAddSbtn", "添加(&T)"}, {"JSSbtn", "计算(&J)"},
            {"XYJSbtn", "下一间(&X)"}, {"QCSbtn", "清除(&Q)"},    {"KLLCSbtn", "考虑楼层(&L)"}};
        for (const auto& [name, caption] : keys) {
            auto* button = find<QToolButton>(name);
            QCOMPARE(button->focusPolicy(), Qt::TabFocus);
            QCOMPARE(button->text(), QString(caption));
            // The expected hint is derived from the caption: the letter after "&" gives the
            // shortcut, so "添加(&F)" must have a hint that ends with "(Alt+F)". A changed caption
            // with an old hint is caught this way.
            const QString key = QKeySequence::mnemonic(button->text()).toString();
            QVERIFY2(button->toolTip().endsWith("(" + key + ")"), name);
            QVERIFY2(button->width() >= button->sizeHint().width(), name);
            QVERIFY2(button->parentWidget()->rect().contains(button->geometry()), name);
        }
    }

    void aRoomByKeysGivesTheBytesOfTheRoomByMouse() {
        // New leaves the keyboard at the room type.
        QCOMPARE(focusName(), QString("fjLeiXingEdit"));
        // The field already holds a default type, so its text is selected for the typed one to
        // replace it. The test uses no call that sets the focus; each key has to lead to the right
        // place by itself.
        key(Qt::Key_A, Qt::ControlModifier);
        keys("客厅");
        key(Qt::Key_Return);
        keys("101");
        key(Qt::Key_Return);
        keys("20");
        key(Qt::Key_F, Qt::AltModifier);
        QCOMPARE(focusName(), QString("WHJGCmb"));
        for (size_t i = 0; i < room.size(); ++i) {
            const Line& line = room[i];
            // The kinds in `room` come in the order of the list, and the list moves on by itself
            // after each line, so Down is enough to reach the next one. The check after the loop
            // fails if the list has already gone past it.
            auto* kinds = find<ListField>("WHJGCmb");
            while (kinds->position() < line.kind) key(Qt::Key_Down);
            QCOMPARE(kinds->position(), line.kind);
            for (const QString& input : line.inputs) {
                // Enter comes before each input because the focus starts on the list: the first
                // press goes to the width and the sixth to the last factor. The text typed then
                // takes the place of the entry that stood there.
                key(Qt::Key_Return);
                keys(input);
            }
            // The button's key, or Tab to the button and Enter or Space on it.
            switch (i % 3) {
                case 0:
                    key(Qt::Key_T, Qt::AltModifier);
                    break;
                case 1:
                    key(Qt::Key_Tab);
                    QCOMPARE(focusName(), QString("WHAddSbtn"));
                    key(Qt::Key_Return);
                    break;
                default:
                    key(Qt::Key_Tab);
                    key(Qt::Key_Space);
            }
            // The focus goes where the next step is: back to the list for another element, or to
            // the compute button once infiltration has been added.
            QCOMPARE(focusName(), QString(line.kind == kInfiltration ? "JSSbtn" : "WHJGCmb"));
        }
        key(Qt::Key_Return);
        QCOMPARE(focusName(), QString("XYJSbtn"));
        key(Qt::Key_Space);
        QCOMPARE(focusName(), QString("fjLeiXingEdit"));
        // The answer for the file dialog has to be ready before Ctrl+S, because the save asks for
        // the name while the key is being handled.
        prompts->files = {reports.filePath("keys.txt")};
        key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(prompts->messages.isEmpty() && prompts->errors.isEmpty());

        // The window is built again, so that the room entered by mouse starts from the same state
        // as the one by keys and takes over nothing from it.
        destroyWindow();
        createWindow();
        newProject();
        type("fjLeiXingEdit", "客厅");
        type("fjBianHaoEdit", "101");
        type("fjNeiWenCmb", "20");
        click("AddSbtn");
        for (const Line& line : room) addLine(line.kind, line.inputs);
        click("JSSbtn");
        click("XYJSbtn");
        prompts->files = {reports.filePath("mouse.txt")};
        click("SaveTbtn");
        QCOMPARE(saved("keys.txt"), saved("mouse.txt"));
        // Two equal files could both lack the room. Looking for its infiltration line with the
        // typed 3.6 and 4.2 shows that the comparison above was made on real content.
        QVERIFY(saved("mouse.txt").find(gbk::fromUtf8("冷风耗热量:3.6×4.2")) != std::string::npos);
    }

    void numberFieldsRefuseOtherCharactersOnce() {
        for (const char* name : {"WHJGKuanDu", "fjBianHaoEdit", "WHJGQiTaFuJia"}) {
            prompts->messages.clear();
            // The two digits are accepted and the letter is refused at its keystroke, so "12"
            // stays and one message is raised.
            type(name, "12a");
            QCOMPARE(text(name), QString("12"));
            QCOMPARE(prompts->messages, QStringList{"请输入数字!"});
            QTest::keyClicks(find(name), " +");
            QCOMPARE(text(name), QString("12"));
            // The blank and the plus sign are refused one by one, which adds two messages to the
            // one for "a".
            QCOMPARE(prompts->messages.size(), 3);
        }
        QGuiApplication::clipboard()->setText("3,5");
        find<QLineEdit>("WHJGGaoDu")->selectAll();
        find<QLineEdit>("WHJGGaoDu")->paste();
        QCOMPARE(text("WHJGGaoDu"), QString("2.80"));
        // The last round of the loop left three messages, and the refused paste adds the fourth. A
        // paste is refused as a whole, so 2.80 stays although it was selected, and the comma does
        // not bring one message for each character.
        QCOMPARE(prompts->messages.size(), 4);
        // The room type and the lists take any text, Chinese included.
        type("fjLeiXingEdit", "主卧 A+1");
        QCOMPARE(text("fjLeiXingEdit"), QString("主卧 A+1"));
        // The form holds GBK bytes while the field holds Unicode, so the expected text is
        // converted before it is compared.
        QCOMPARE(calculation->entry.form().roomType, gbk::fromUtf8("主卧 A+1"));
        QCOMPARE(prompts->messages.size(), 4);
    }

    // Delete (X11 sends it with U+007F) and Ctrl+Delete edit; the clipboard's keys, X11's
    // included, are refused as characters are.
    void editingKeysEditAndClipboardKeysAreRefused() {
        type("WHJGKuanDu", "3.30");
        auto* width = find<QLineEdit>("WHJGKuanDu");
        width->setCursorPosition(0);
        for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ControlModifier}) {
            const QString before = text("WHJGKuanDu");
            // The event is built by hand so that it carries U+007F as its text. A filter that
            // looks only at the text would take it for a character that is no number and refuse
            // the key.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, modifiers, QString(QChar(0x7f)));
            QApplication::sendEvent(width, &press);
            QVERIFY(text("WHJGKuanDu").size() < before.size());
            // The form has to follow an edit by these keys as it follows typing, or the next line
            // would be added with the old width.
            QCOMPARE(calculation->entry.form().inputs.fields[0], text("WHJGKuanDu").toStdString());
        }
        QVERIFY(prompts->messages.isEmpty());
        // The clipboard holds something other than the field's text, so a paste that got through
        // would be seen as a change.
        QGuiApplication::clipboard()->setText("7");
        const QString kept = text("WHJGKuanDu");
        const std::pair<Qt::Key, Qt::KeyboardModifiers> clipboardKeys[] = {
            {Qt::Key_C, Qt::ControlModifier},    {Qt::Key_X, Qt::ControlModifier},
            {Qt::Key_V, Qt::ControlModifier},    {Qt::Key_Insert, Qt::ControlModifier},
            {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_Delete, Qt::ShiftModifier},
        };
        for (const auto& [pressed, modifiers] : clipboardKeys) {
            // With the whole text selected, a cut would empty the field and a paste would replace
            // it. For the copies, which change no text, only the count of six messages below shows
            // the refusal.
            width->selectAll();
            QTest::keyClick(width, pressed, modifiers);
            QCOMPARE(text("WHJGKuanDu"), kept);
        }
        QCOMPARE(prompts->messages, QStringList(6, "请输入数字!"));
    }

    // On the way to a number the indoor temperature is no number yet: no box, the field says
    // so, and the temperature difference waits. Starting the room refuses such a text.
    void indoorTemperatureTypedOverRaisesNoBox() {
        auto* indoor = find<ListField>("fjNeiWenCmb");
        indoor->setFocus();
        indoor->lineEdit()->selectAll();
        QTest::keyClick(indoor, Qt::Key_Backspace);
        QCOMPARE(indoor->currentText(), QString());
        // The difference stays at 40, from 18 - (-22), as long as the text is empty or only "-".
        // It is worked out again when the text is a number: 20 - (-22) = 42.
        QCOMPARE(text("WHJGWenCha"), QString("40"));
        QVERIFY(indoor->toolTip().contains("不是有效的数字"));
        QTest::keyClicks(indoor, "-");
        QCOMPARE(text("WHJGWenCha"), QString("40"));
        QTest::keyClick(indoor, Qt::Key_Backspace);
        QTest::keyClicks(indoor, "20");
        QCOMPARE(text("WHJGWenCha"), QString("42"));
        QCOMPARE(indoor->toolTip(), QString());
        QVERIFY(prompts->errors.isEmpty() && prompts->messages.isEmpty());

        indoor->lineEdit()->selectAll();
        QTest::keyClick(indoor, Qt::Key_Backspace);
        // Starting the room is the point where a text that is no number is refused, with an error
        // that quotes it. The room is not started: the first button stays enabled and the sheet
        // stays empty.
        click("AddSbtn");
        QCOMPARE(prompts->errors, QStringList{"“”不是有效的数字。"});
        QVERIFY((buttons() == Buttons{true, false, false, false}));
        QCOMPARE(shownText(find("tmpMemo")), QString());
    }

    // A room no warmer than the outdoor air (-22 ℃ here) gains heat through its walls: the
    // status bar says so once its temperature is typed, and again when the room is computed.
    // Its printed lines are what the arithmetic gives.
    void roomNoWarmerThanOutdoorsIsNamedInTheStatusBar() {
        auto* note = find<QLabel>("StatusNoteLab");
        const QString warning(
            "温差为 0 ℃ (室内计算温度 -22 ℃, 室外计算温度 -22 ℃), 耗热量为零或负值");
        auto* indoor = find<ListField>("fjNeiWenCmb");
        indoor->setFocus();
        indoor->lineEdit()->selectAll();
        // On the way to -22 the text is -2, and -2 - (-22) = 20 is still a normal difference, so
        // no note appears. The second "2" makes it 0 and brings the warning.
        QTest::keyClicks(indoor, "-2");
        QVERIFY(note->isHidden());
        QTest::keyClicks(indoor, "2");
        QCOMPARE(text("WHJGWenCha"), QString("0"));
        QVERIFY(!note->isHidden());
        QCOMPARE(note->text(), warning);

        click("AddSbtn");
        addLine(kInfiltration, {"3.30", "2.80", "0", "2.8", "1.407", "3"});
        // The note is emptied first, so that the text found after computing must have been set by
        // the computation and is not left from the typing.
        note->clear();
        click("JSSbtn");
        QCOMPARE(note->text(), warning);
        QVERIFY(shownText(find("tmpMemo")).endsWith("房间总负荷:0       热指标:0\n"));
        QVERIFY(prompts->errors.isEmpty() && prompts->messages.isEmpty());

        // Warmer again: nothing more is said.
        indoor->lineEdit()->selectAll();
        QTest::keyClicks(indoor, "18");
        // Cleared between the digits, so that only the last keystroke is judged: "0" turns 18 into
        // 180, well above the outdoor temperature, and must leave the note empty.
        note->clear();
        QTest::keyClicks(indoor, "0");
        QCOMPARE(note->text(), QString());
    }

    void enterWalksTheKeyboardOrderAndWraps() {
        const char* order[] = {"fjLeiXingEdit", "fjBianHaoEdit",    "fjNeiWenCmb",
                               "WHJGCmb",       "WHJGKuanDu",       "WHJGGaoDu",
                               "WHJGWenCha",    "WHJGChuanReXiShu", "WHJGFangXiangFuJia",
                               "WHJGQiTaFuJia"};
        find(order[0])->setFocus();
        for (size_t i = 1; i < std::size(order); ++i) {
            // Enter goes from the indoor temperature straight to the element list. Tab stops in
            // between at the button that starts a room, as the end of the Tab walk below shows.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(order[i]));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("tmpMemo"));
        // Tab goes on through the storey switch, the sheet's buttons that can be pressed, the
        // report and the tool bar's buttons that can be pressed, round to the room.
        for (const char* next :
             {"KLLCChk", "KLLCSbtn", "QCSbtn", "FHMemo", "NewTbtn", "OpenTbtn", "SaveTbtn",
              "SaveMenuTbtn", "SummaryTbtn", "ProjectTbtn", "PrintTbtn", "ExitTbtn", "AboutTbtn",
              "fjLeiXingEdit", "fjBianHaoEdit", "fjNeiWenCmb", "AddSbtn", "WHJGCmb"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(next));
        }
        QCOMPARE(text("fjLeiXingEdit"), QString("卧室"));
        QCOMPARE(find<QComboBox>("WHJGCmb")->count(), 10);  // Enter added nothing to the list
    }

    // Every New and Open leaves the keyboard at the room type, wherever it was before.
    void newAndOpenStartAtTheRoomType() {
        // Both ways to begin are kept as functions, so that the same check runs for New and for
        // Open. Each round first moves the focus to the width field, as otherwise it could simply
        // have stayed at the room type.
        const std::function<void()> starts[] = {
            [this] { newProject(); },
            [this] { openReport(calculation->report.text()); },
        };
        for (const auto& start : starts) {
            type("WHJGKuanDu", "3.30");
            QCOMPARE(focusName(), QString("WHJGKuanDu"));
            start();
            // The test sets the active window itself, since the focus widget is only defined for
            // an active window and the offscreen system may not have switched back after a dialog.
            QApplication::setActiveWindow(window);
            QCOMPARE(focusName(), QString("fjLeiXingEdit"));
        }
    }

    // A number of eight characters reads whole once the focus has left its field, with the
    // window at its narrowest; the fields stand side by side within their panel.
    void numberFieldsShowEightCharactersAtTheNarrowestWindow() {
        window->resize(window->minimumSize());
        QTRY_COMPARE(window->size(), window->minimumSize());
        const char* fields[] = {"fjBianHaoEdit",      "fjNeiWenCmb",  "WHJGKuanDu",
                                "WHJGGaoDu",          "WHJGWenCha",   "WHJGChuanReXiShu",
                                "WHJGFangXiangFuJia", "WHJGQiTaFuJia"};
        QWidget* before = nullptr;
        for (const char* name : fields) {
            QWidget* field = find(name);
            auto* edit = qobject_cast<QLineEdit*>(field);
            // The indoor temperature is an editable list, and its text is drawn by the line edit
            // within it. That inner edit is the one to measure, while the position checks below
            // use the list as a whole.
            if (!edit) edit = qobject_cast<QComboBox*>(field)->lineEdit();
            for (const QString& number : {QString("12345678"), QString("-1234.56")}) {
                type(name, number);
                // Tab takes the focus away before the text is measured, because a field may scroll
                // its text while the cursor is in it and show another part once it is left.
                key(Qt::Key_Tab);
                QVERIFY(!edit->hasFocus());
                QCOMPARE(edit->text(), number);
                QVERIFY2(showsWholeText(edit), name);
            }
            QVERIFY2(field->parentWidget()->rect().contains(field->geometry()), name);
            // Only neighbours in the same panel are compared. The step from the indoor temperature
            // to the width crosses to another parent, where x counts from a different origin.
            if (before && before->parentWidget() == field->parentWidget()) {
                QVERIFY2(field->x() > before->geometry().right(), name);
            }
            before = field;
        }
        QVERIFY(find("fjBianHaoEdit")->geometry().right() < find("Label3")->x());
        QVERIFY(find("WHJGKuanDu")->x() > find("WHJGCmb")->geometry().right());
        QCOMPARE(
            find<QLabel>("Label4")->text(),
            QString("围护结构名称　　　　宽(米)　高(米)　温差(℃)　传热系数　方向附加　其它附加"));
    }

    void noListEntryIsRefused() {
        click("AddSbtn");
        for (const char* name : {"fjNeiWenCmb", "WHJGCmb"}) {
            chooseEachEntryAfterEachOther(find<ListField>(name));
            QVERIFY2(prompts->messages.isEmpty() && prompts->errors.isEmpty(), name);
        }
    }

    void clickSelectsTheWholeEntry() {
        auto* field = find<QLineEdit>("WHJGChuanReXiShu");
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5));
        // Waits for the selection instead of checking it at once, since the field may select its
        // text only after the click has been handled.
        QTRY_COMPARE(field->selectedText(), QString("1.56"));
    }

    void typedKindHasNoListPosition() {
        click("AddSbtn");
        chooseKind(kSouthWall);
        // Typing a name over the list is not the same as choosing an entry: the position becomes
        // empty, even though 北墙 is in the list, and the south wall's factor of 0.90 stays.
        type("WHJGCmb", "北墙");
        QCOMPARE(calculation->entry.form().kindPosition, std::nullopt);
        QCOMPARE(text("WHJGFangXiangFuJia"), QString("0.90"));  // no defaults applied
        click("WHAddSbtn");
        QVERIFY(calculation->sheet.RoomSheet.text().find(gbk::fromUtf8("北墙耗热量:3.30")) !=
                std::string::npos);
        // After the line has been added the list stands on a real entry again. The position is set
        // and the defaults come with it, so the factor changes from 0.90 to the north wall's 1.10.
        QCOMPARE(find<QComboBox>("WHJGCmb")->currentText(), QString("北墙"));
        QCOMPARE(calculation->entry.form().kindPosition, std::optional<int>(kNorthWall));
        QCOMPARE(text("WHJGFangXiangFuJia"), QString("1.10"));
    }

    void indoorTemperatureFollowsOnlyTheUsersChange() {
        QCOMPARE(find<QComboBox>("fjNeiWenCmb")->currentText(), QString("18"));
        QCOMPARE(text("WHJGWenCha"), QString("40"));  // 18 - (-22) from New
        type("fjNeiWenCmb", "20");
        QCOMPARE(text("WHJGWenCha"), QString("42"));
        auto* list = find<ListField>("fjNeiWenCmb");
        list->setCurrentIndex(1);
        // setCurrentIndex() alone does not count as a choice by the user, so the signal is emitted
        // as well. The result of 34 belongs to an entry of 12 ℃: 12 - (-22) = 34.
        emit list->activated(1);
        QCOMPARE(text("WHJGWenCha"), QString("34"));
    }

    void textGbkCannotHoldIsRefused() {
        type("fjLeiXingEdit", "卧室");
        // Typed after the existing text, so the refusal has to drop the new character alone. The
        // field and the form both keep 卧室, and the error names the code point, since the character
        // itself cannot be written in GBK.
        typeText(find("fjLeiXingEdit"), "😀");
        QCOMPARE(text("fjLeiXingEdit"), QString("卧室"));
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY(prompts->errors[0].contains("U+1F600"));
        QCOMPARE(calculation->entry.form().roomType, gbk::fromUtf8("卧室"));
    }

    void storeySwitchTogglesFromItsButton() {
        auto* check = find<QCheckBox>("KLLCChk");
        QVERIFY(check->isChecked());
        // The button and the check box are two ways to the same switch. The form is checked after
        // each, so that neither changes only the display.
        click("KLLCSbtn");
        QVERIFY(!check->isChecked());
        QVERIFY(!calculation->entry.form().considerStoreys);
        check->click();
        QVERIFY(calculation->entry.form().considerStoreys);
    }

    void refusedLineShowsTheCoreMessage() {
        click("AddSbtn");
        // 27 walls are the most a room takes besides floor, roof and infiltration. They go in
        // without an error, and the 28th is refused with the message of the entry rules, shown
        // unchanged.
        for (int i = 0; i < 27; ++i) addLine(kInternalWall, {"1", "1", "1", "1", "1", "1"});
        QVERIFY(prompts->errors.isEmpty());
        addLine(kInternalWall, {"1", "1", "1", "1", "1", "1"});
        QCOMPARE(prompts->errors,
                 QStringList{"一个房间除地板、屋顶和冷风外最多只能有27行围护结构!"});
        // A lone "-" may stand in the field, since a number can begin with it. It is refused only
        // when the line is added, which brings the second error.
        type("WHJGKuanDu", "-");
        click("WHAddSbtn");
        QCOMPARE(prompts->errors.size(), 2);
    }
};

HESTREL_UI_TEST_MAIN(RoomPanelsTest)
#include "room_panels_test.moc"
