/*
 * Drives the settings dialog through its real widgets and checks what ends up in the project
 * record. Each test starts with a fresh report, scripted prompts and dialog; on 确定 the dialog
 * hands its entries to a callback that fills the report's project, and refusals are collected in
 * the prompts' `messages` and `errors`. Because exec() blocks, clicks and keys for a modal run are
 * queued on a zero timer beforehand. The tests cover the defaults, the character rule for number
 * fields, the link between temperature and density, the page layout, refused values and the keys
 * that answer the dialog.
 */
#include "ui/settings_dialog.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "core/gbk.h"
#include "report/open_report.h"
#include "ui/numeric_input.h"
#include "ui_test_support.h"

using namespace hestrel;
using namespace hestrel::ui;

// The dialog refers to the prompts and its callback writes to the report. It is declared last, so
// it is destroyed first when the test object goes.
class SettingsDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<OpenReport> report;
    // Points into `report` and owns nothing, so init() takes it anew with each new report.
    const ProjectRecord* project = nullptr;  // the project that 确定 fills
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<SettingsDialog> dialog;

    // Looks a field up by its object name, which for these fields is also the name of the record
    // member it fills.
    ListField* list(const char* name) { return dialog->field(name); }
    // Shows the dialog modally and clicks `button` once it is up; returns the dialog's result.
    int runAndClick(const char* button) {
        // Has to be queued before exec(), which does not return until the dialog is answered. If
        // the click leaves the dialog open, reject() ends the loop; without it the test would
        // hang. A refused 确定 therefore comes back as Rejected, just like 取消, and the tests tell
        // them apart by `errors`.
        QTimer::singleShot(0, this, [this, button] {
            QTest::mouseClick(control<QToolButton>(dialog.get(), button), Qt::LeftButton);
            if (dialog->isVisible()) dialog->reject();  // an error kept it open
        });
        return dialog->exec();
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so no row sees the
    // values of another.
    void init() {
        report = std::make_unique<OpenReport>();
        project = &report->project();
        prompts = std::make_unique<ScriptedPrompts>();
        dialog = std::make_unique<SettingsDialog>(
            *prompts, nullptr,
            [this](const ProjectEntries& entries) { report->fillProject(entries); });
    }

    void okWithoutChangesFillsTheDefaults() {
        QCOMPARE(runAndClick("OKSbtn"), int(QDialog::Accepted));
        // The record holds the description as GBK bytes with CR LF line ends, hence the conversion
        // of the expected text.
        QCOMPARE(project->jzXinXi, gbk::fromUtf8("在此输入本工程的信息.\r\n"));
        // Pairs of member pointer and expected text let one loop check the fields that the record
        // keeps as strings, exactly as shown in the dialog, down to trailing zeros such as "5.00".
        const std::pair<std::string ProjectRecord::*, const char*> texts[] = {
            {&ProjectRecord::jzCengShu, "6"},      {&ProjectRecord::jzCengGao, "2.8"},
            {&ProjectRecord::jzGaoCha, "0.9"},     {&ProjectRecord::crWaiQiang, "1.56"},
            {&ProjectRecord::crNeiQiang, "2.01"},  {&ProjectRecord::crWaiMen, "5.00"},
            {&ProjectRecord::crWaiChuang, "3.26"}, {&ProjectRecord::crDiMian, "0.70"},
            {&ProjectRecord::crWuDing, "0.70"},    {&ProjectRecord::wWenDu, "-22"},
            {&ProjectRecord::nWenDu, "18"},        {&ProjectRecord::jzHuanQi, "3"},
            {&ProjectRecord::wMiDu, "1.407"},
        };
        for (const auto& [field, value] : texts) QCOMPARE((*project).*field, std::string(value));
        // The additions are different: the lists offer whole numbers such as "+5", while the
        // record keeps a factor around 1.
        QCOMPARE(project->fjBei, 1.1f);
        QCOMPARE(project->fjNan, 0.9f);
        QCOMPARE(project->fjXi, 1.0f);
        QCOMPARE(project->fjDong, 1.0f);
    }

    void densityFollowsTheOutdoorTemperature_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("density");
        QTest::newRow("-1") << 1 << "1.298";
        QTest::newRow("-36") << 36 << "1.490";
        // The temperature -22 stands in the list twice, at the top and again at position 22. Both
        // must give the same density, though the density list is moved to a different position for
        // each.
        QTest::newRow("-22 first") << 0 << "1.407";
        QTest::newRow("-22 in place") << 22 << "1.407";
        QTest::newRow("-9") << 9 << "1.337";
    }
    void densityFollowsTheOutdoorTemperature() {
        QFETCH(int, position);
        QFETCH(QString, density);
        // Starts from a position that none of the rows expects, so a density that failed to follow
        // would show.
        list("wMiDu")->setCurrentIndex(5);
        list("wWenDu")->setCurrentIndex(position);
        // setCurrentIndex() alone does not emit activated(), the signal of a user's choice.
        emit list("wWenDu")->activated(position);
        QCOMPARE(list("wMiDu")->currentText(), density);
        // The two lists run in parallel: position 9 in one belongs to position 9 in the other.
        QCOMPARE(list("wMiDu")->position(), position);
    }

    // A typed temperature has no position in the list, so there is no matching density to choose.
    // One that came from the list is emptied rather than left to contradict the new temperature,
    // while one the user typed is kept.
    void typedTemperatureEmptiesAChosenDensityButNotATypedOne() {
        dialog->show();
        list("wWenDu")->setFocus();
        list("wWenDu")->lineEdit()->selectAll();
        QTest::keyClicks(list("wWenDu"), "-7");
        QCOMPARE(list("wWenDu")->position(), -1);
        QCOMPARE(list("wMiDu")->currentText(), QString());
        QCOMPARE(runAndClick("OKSbtn"), int(QDialog::Accepted));
        QCOMPARE(project->wWenDu, std::string("-7"));
        // An empty density does not stop 确定; it reaches the record as an empty string.
        QCOMPARE(project->wMiDu, std::string());

        list("wMiDu")->setFocus();
        QTest::keyClicks(list("wMiDu"), "1.3");
        list("wWenDu")->setFocus();
        QTest::keyClicks(list("wWenDu"), "1");
        QCOMPARE(list("wMiDu")->currentText(), QString("1.3"));
    }

    void listFieldsTakeOnlyNumberCharacters() {
        dialog->show();
        dialog->activateWindow();
        // Keyboard focus is only settled in an active window, and the check of focusWidget()
        // further down depends on it.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        for (const char* name : {"jzCengShu", "fjBei", "wMiDu"}) {
            ListField* field = list(name);
            field->setFocus();
            field->lineEdit()->selectAll();
            prompts->messages.clear();
            // The letter, the space and the "+" are each refused with a message of their own,
            // which makes three, and the digits around them stay: "12".
            QTest::keyClicks(field, "1a2 +");
            QCOMPARE(field->currentText(), QString("12"));
            QCOMPARE(prompts->messages, QStringList(3, "请输入数字!"));
            // Editing keys are no characters: Delete (X11 sends it with U+007F) edits.
            field->lineEdit()->setCursorPosition(0);
            // The event carries U+007F as its text, so a filter that looked at the text alone
            // would take Delete for a forbidden character.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
            QApplication::sendEvent(field, &press);
            QCOMPARE(field->currentText(), QString("2"));
            // Delete at position 0 turned "12" into "2"; the cursor is still in front, so typing
            // "1" restores "12". The count of messages must stay at three.
            QTest::keyClicks(field, "1");
            QCOMPARE(prompts->messages.size(), 3);
        }
        // Enter moves to the next field and types nothing.
        list("jzCengShu")->setFocus();
        QTest::keyClick(list("jzCengShu"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), list("jzCengGao"));
        QCOMPARE(list("jzCengShu")->currentText(), QString("12"));
        // The description takes anything, and Enter starts a new line there.
        auto* description = control<QPlainTextEdit>(dialog.get(), "jzXinXi");
        description->setFocus();
        description->selectAll();
        prompts->messages.clear();
        // The same kinds of character that the number fields refuse, a letter, a space and a "+",
        // go in here without a message.
        QTest::keyClicks(description, "A b+");
        QTest::keyClick(description, Qt::Key_Return);
        QTest::keyClicks(description, "C");
        QCOMPARE(description->toPlainText(), QString("A b+\nC"));
        QVERIFY(prompts->messages.isEmpty());
        QVERIFY(dialog->isVisible());
        // Esc is no refused character: it cancels the dialog.
        QTest::keyClick(list("fjBei"), Qt::Key_Escape);
        QVERIFY(prompts->messages.isEmpty());
        QVERIFY(!dialog->isVisible());
    }

    void numberFieldsShowEightCharacters() {
        dialog->show();
        for (ListField* field : dialog->findChildren<ListField*>()) {
            field->lineEdit()->selectAll();
            QTest::keyClicks(field, "12345678");
            QCOMPARE(field->currentText(), QString("12345678"));
            // Holding the text is not enough: all eight characters must also be visible at once in
            // the field's width.
            QVERIFY2(showsWholeText(field->lineEdit()), qPrintable(field->objectName()));
        }
        // Guards the loop above, which would pass if it found no fields. The groups add up to 3 +
        // 3 + 6 + 4 + 1 = 17; the city lists are not among them.
        QCOMPARE(dialog->findChildren<ListField*>().size(), 17);
    }

    void pastedAndDroppedTextIsJudgedByTheSameRule() {
        dialog->show();
        QLineEdit* edit = list("jzCengGao")->lineEdit();
        list("jzCengGao")->setFocus();
        edit->selectAll();
        // A paste is taken or refused as a whole: "3a" does not become "3", the old "2.8" stays,
        // and there is one message for the paste, not one for each character.
        QGuiApplication::clipboard()->setText("3a");
        edit->paste();
        QCOMPARE(edit->text(), QString("2.8"));
        QCOMPARE(prompts->messages, QStringList{"请输入数字!"});
        // The selection has survived the refused paste, so this text replaces "2.8" rather than
        // joining it.
        QGuiApplication::clipboard()->setText("-3.5");
        edit->paste();
        QCOMPARE(edit->text(), QString("-3.5"));

        // An input method's Chinese text is refused as well; a list entry with "+" stays
        // usable and digits may follow it.
        QInputMethodEvent chinese(QString(), {});
        // Committed text arrives without key presses, so a check of keys alone would miss it.
        chinese.setCommitString("六");
        QApplication::sendEvent(edit, &chinese);
        QCOMPARE(edit->text(), QString("-3.5"));
        QCOMPARE(prompts->messages.size(), 2);
        // The first entry is "+10", and the "5" typed at its end gives "+105". The "+" is accepted
        // because it came from the list, although the same character typed by hand is refused.
        list("fjBei")->setCurrentIndex(0);
        list("fjBei")->setFocus();
        list("fjBei")->lineEdit()->end(false);
        QTest::keyClicks(list("fjBei"), "5");
        QCOMPARE(list("fjBei")->currentText(), QString("+105"));
        QCOMPARE(prompts->messages.size(), 2);
    }

    void noListEntryIsRefused() {
        dialog->show();
        const QList<ListField*> lists = dialog->findChildren<ListField*>();
        QCOMPARE(lists.size(), 17);
        for (ListField* field : lists) {
            // Moving between entries replaces the text in the field, and none of these changes may
            // be taken for forbidden input, even for entries that begin with "+".
            chooseEachEntryAfterEachOther(field);
            QVERIFY2(prompts->messages.isEmpty(), qPrintable(field->objectName()));
        }
        // Through the list itself, as the user picks "+5" for the west.
        ListField* west = list("fjXi");
        west->setCurrentIndex(0);
        west->showPopup();
        QAbstractItemView* entries = west->view();
        // The popup opens and closes through the event loop, so its state is polled instead of
        // checked once. The click needs the entry's final place in the visible list.
        QTRY_VERIFY(entries->isVisible());
        const QRect plusFive = entries->visualRect(west->model()->index(2, 0));
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, plusFive.center());
        QTRY_VERIFY(!entries->isVisible());
        QCOMPARE(west->currentText(), QString("+5"));
        QCOMPARE(west->position(), 2);
        QVERIFY(prompts->messages.isEmpty());
    }

    // Each page from the top down: its groups with their captions, each group's fields in the
    // order the user tabs through them, the description and the city lists where they stand.
    void pagesShowTheGroupsAndTheirFieldsInOrder() {
        dialog->show();
        auto* pages = control<QTabWidget>(dialog.get(), "PageControl1");
        QStringList shown;
        for (int tab = 0; tab < pages->count(); ++tab) {
            QStringList parts;
            QLayout* layout = pages->widget(tab)->layout();
            for (int i = 0; i < layout->count(); ++i) {
                QWidget* part = layout->itemAt(i)->widget();
                // Layout items such as spacers have no widget and are passed over.
                if (!part) continue;
                QString text = part->objectName();
                // Other group boxes are taken to hold a form layout and are listed row by row.
                // CityGrp is named without its contents, as are parts that are no group box, such
                // as jzXinXi.
                if (auto* box = qobject_cast<QGroupBox*>(part); box && text != "CityGrp") {
                    text += ' ' + box->title() + ':';
                    auto* form = qobject_cast<QFormLayout*>(box->layout());
                    for (int row = 0; row < form->rowCount(); ++row) {
                        text +=
                            ' ' + form->itemAt(row, QFormLayout::FieldRole)->widget()->objectName();
                    }
                }
                parts << text;
            }
            shown << pages->tabText(tab) + " | " + parts.join(" | ");
        }
        // Comparing one line per page checks the number of pages, their captions and the order of
        // their parts together.
        QCOMPARE(
            shown,
            (QStringList{
                "工程资料 | JZCSGrp 建筑基本参数: jzCengShu jzCengGao jzGaoCha | jzXinXi",
                "气象资料 | CityGrp | JSWDGrp 计算温度: wWenDu nWenDu wMiDu",
                "建筑资料 | CRXSGrp 传热系数: crWaiQiang crNeiQiang crWaiMen crWaiChuang "
                "crDiMian crWuDing",
                "方向附加 | FXFJGrp 方向附加: fjBei fjNan fjXi fjDong | LFSTXSGrp 冷风渗透系数: "
                "jzHuanQi"}));
    }

    void cancelKeepsTheRecordAndTheFieldsKeepTheirText() {
        // This first 确定 puts "6" into the record, which gives the cancelled edit to "3" a value it
        // could wrongly overwrite.
        QCOMPARE(runAndClick("OKSbtn"), int(QDialog::Accepted));
        list("jzCengShu")->setEditText("3");
        QCOMPARE(runAndClick("CancleSbtn"), int(QDialog::Rejected));
        QCOMPARE(project->jzCengShu, std::string("6"));
        QCOMPARE(list("jzCengShu")->currentText(), QString("3"));
        auto* pages = control<QTabWidget>(dialog.get(), "PageControl1");
        pages->setCurrentIndex(2);
        dialog->close();
        // Closing the dialog does not take it back to its first page.
        QCOMPARE(pages->currentIndex(), 2);
    }

    // The entries are taken over in order, and the first bad one stops the rest. The text "4" and
    // the north factor are already in the record when "5.5" fails; south and west keep the 0 of a
    // fresh record, although "-5" for the west is valid.
    void additionThatIsNoWholeNumberKeepsTheDialogOpen() {
        list("jzCengShu")->setEditText("4");
        list("fjNan")->setEditText("5.5");
        list("fjXi")->setEditText("-5");
        QCOMPARE(runAndClick("OKSbtn"), int(QDialog::Rejected));
        QCOMPARE(prompts->errors, QStringList{"“5.5”不是有效的整数。"});
        QCOMPARE(project->jzCengShu, std::string("4"));
        QCOMPARE(project->fjBei, 1.1f);
        QCOMPARE(project->fjNan, 0.0f);  // the failing one and those after it keep theirs
        QCOMPARE(project->fjXi, 0.0f);
    }

    void descriptionGbkCannotHoldIsRefusedBeforeAnythingChanges() {
        list("jzCengShu")->setEditText("4");
        control<QPlainTextEdit>(dialog.get(), "jzXinXi")->setPlainText("住宅🏠");
        QCOMPARE(runAndClick("OKSbtn"), int(QDialog::Rejected));
        QCOMPARE(prompts->errors.size(), 1);
        // The message names the character by its code point, here the house sign that GBK has no
        // code for.
        QVERIFY(prompts->errors[0].contains("U+1F3E0"));
        // Still empty although "4" was entered: the description is checked before anything is
        // written, unlike the additions, which fail partway.
        QCOMPARE(project->jzCengShu, std::string());
    }

    // A description the report could not read back as written is refused on 确定 before the
    // record takes any value; the dialog stays open.
    void valuesAReportCannotHoldKeepTheDialogOpen() {
        list("jzCengShu")->setEditText("4");
        auto* description = control<QPlainTextEdit>(dialog.get(), "jzXinXi");
        // The offending line is the second, and the message has to give that number.
        description->setPlainText("说明\n" + QString(60, u'*'));
        QCOMPARE(runAndClick("OKSbtn"), int(QDialog::Rejected));
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY(prompts->errors[0].startsWith("工程信息不能含有由60个“*”或“-”开头的行 (第 2 行"));
        QCOMPARE(project->jzCengShu, std::string());
        // The rule looks at how a line begins, so 61 signs are refused as well as exactly 60, and
        // for "-" as for "*".
        description->setPlainText(QString(61, u'-'));
        QCOMPARE(runAndClick("OKSbtn"), int(QDialog::Rejected));
        QCOMPARE(prompts->errors.size(), 2);
        // With 59 signs the line is one short of the limit and passes.
        description->setPlainText("说明\n" + QString(59, u'-'));
        list("jzCengShu")->setEditText("1.5");  // a new report keeps what the user typed
        QCOMPARE(runAndClick("OKSbtn"), int(QDialog::Accepted));
        QCOMPARE(project->jzCengShu, std::string("1.5"));
    }

    // Ctrl+Enter in any field, or Enter on 确定, accepts; Esc cancels; Enter alone in a field
    // only moves on. 确定 and 取消 follow the page's fields under Tab.
    void keysAnswerTheDialog_data() {
        // `focus` names the field to start in, `tabs` the widgets that successive Tab presses must
        // reach, and `key` with `modifiers` the key that answers the dialog.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("result");
        const int ctrl = Qt::ControlModifier;
        // The Enter key of the number pad arrives with the keypad modifier set, so a test for
        // exactly Ctrl would miss it.
        const int keypad = Qt::ControlModifier | Qt::KeypadModifier;
        const int accepted = QDialog::Accepted;
        const int rejected = QDialog::Rejected;
        const QStringList none;
        QTest::newRow("Ctrl+Return in a list")
            << "jzCengShu" << none << int(Qt::Key_Return) << ctrl << accepted;
        QTest::newRow("Ctrl+Enter in a list")
            << "jzGaoCha" << none << int(Qt::Key_Enter) << keypad << accepted;
        QTest::newRow("Ctrl+Return in the description")
            << "jzXinXi" << none << int(Qt::Key_Return) << ctrl << accepted;
        QTest::newRow("Esc in a list")
            << "jzCengShu" << none << int(Qt::Key_Escape) << 0 << rejected;
        QTest::newRow("Esc in the description")
            << "jzXinXi" << none << int(Qt::Key_Escape) << 0 << rejected;
        // Starting in the description also shows that Tab leaves it for the buttons instead of
        // typing a tab there.
        QTest::newRow("Enter on 确定")
            << "jzXinXi" << QStringList{"OKSbtn"} << int(Qt::Key_Return) << 0 << accepted;
        QTest::newRow("Space on 确定")
            << "jzXinXi" << QStringList{"OKSbtn"} << int(Qt::Key_Space) << 0 << accepted;
        QTest::newRow("Enter on 取消") << "jzXinXi" << QStringList{"OKSbtn", "CancleSbtn"}
                                       << int(Qt::Key_Return) << 0 << rejected;
    }
    void keysAnswerTheDialog() {
        QFETCH(QString, focus);
        QFETCH(QStringList, tabs);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, result);
        // Tells a dialog closed by the key from one closed by the reject() at the end of the
        // timer. Both make exec() return Rejected, so the result alone could not prove the Esc and
        // 取消 rows.
        bool answered = false;
        QTimer::singleShot(0, this, [&] {
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            QWidget* field = control<QWidget>(dialog.get(), qPrintable(focus));
            field->setFocus();
            // Enter alone moves on or types a line; only the key of the row answers.
            QTest::keyClick(field, Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            for (const QString& next : tabs) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget()->objectName(), next);
            }
            // Goes to the widget that has the focus now, which need not be `field`: in a list the
            // plain Enter has already moved on, for example from jzCengShu to jzCengGao.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                            Qt::KeyboardModifiers(modifiers));
            answered = !dialog->isVisible();
            if (dialog->isVisible()) dialog->reject();
        });
        QCOMPARE(dialog->exec(), result);
        QVERIFY(answered);
        QVERIFY(prompts->messages.isEmpty());
        // Accepting writes the default "6"; cancelling leaves the fresh record's empty text.
        QCOMPARE(project->jzCengShu, std::string(result == QDialog::Accepted ? "6" : ""));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included here, after the class.
HESTREL_UI_TEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"
