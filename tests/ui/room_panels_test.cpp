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
        bool operator==(const Buttons&) const = default;
    };
    Buttons buttons() {
        return {
            find<QToolButton>("AddSbtn")->isEnabled(), find<QToolButton>("WHAddSbtn")->isEnabled(),
            find<QToolButton>("JSSbtn")->isEnabled(), find<QToolButton>("XYJSbtn")->isEnabled()};
    }
    QString text(const char* name) { return find<QLineEdit>(name)->text(); }

private slots:
    void init() {
        createWindow();
        newProject();
    }
    void cleanup() { destroyWindow(); }

    void buttonsTakeTurnsThroughARoom() {
        QVERIFY((buttons() == Buttons{true, false, false, false}));
        click("AddSbtn");
        QVERIFY((buttons() == Buttons{false, true, false, false}));
        addLine(kNorthWall, {"3.30", "2.80", "40", "1.56", "1.10", "1.00"});
        QVERIFY((buttons() == Buttons{false, true, false, false}));
        QCOMPARE(find<QComboBox>("WHJGCmb")->currentText(), QString("南墙"));
        QCOMPARE(text("WHJGFangXiangFuJia"), QString("0.90"));
        addLine(kInfiltration, {"3.30", "2.80", "40", "2.8", "1.407", "3"});
        QVERIFY((buttons() == Buttons{false, false, true, false}));
        QCOMPARE(
            find<QLabel>("Label4")->text(),
            QString("围护结构名称　　　　长(米)　宽(米)　温差(℃)　房间高度　空气密度　换气时间"));
        click("JSSbtn");
        QVERIFY((buttons() == Buttons{false, false, false, true}));
        QVERIFY(shownText(find("tmpMemo")).endsWith("热指标:83\n"));
        click("XYJSbtn");
        QVERIFY((buttons() == Buttons{true, false, false, false}));
        QCOMPARE(text("fjBianHaoEdit"), QString("2"));
        QCOMPARE(shownText(find("tmpMemo")), QString());
        QVERIFY(shownText(find("FHMemo")).contains("冷风耗热量:3.30×2.80×40"));

        click("AddSbtn");
        click("QCSbtn");
        QVERIFY((buttons() == Buttons{true, false, false, false}));
        QCOMPARE(text("fjBianHaoEdit"), QString("2"));
        for (const char* name :
             {"AddSbtn", "WHAddSbtn", "JSSbtn", "XYJSbtn", "QCSbtn", "KLLCSbtn"}) {
            QCOMPARE(find<QToolButton>(name)->focusPolicy(), Qt::NoFocus);
        }
    }

    void numberFieldsRefuseOtherCharactersOnce() {
        for (const char* name : {"WHJGKuanDu", "fjBianHaoEdit", "WHJGQiTaFuJia"}) {
            prompts->messages.clear();
            type(name, "12a");
            QCOMPARE(text(name), QString("12"));
            QCOMPARE(prompts->messages, QStringList{"请输入数字!"});
            QTest::keyClicks(find(name), " +");
            QCOMPARE(text(name), QString("12"));
            QCOMPARE(prompts->messages.size(), 3);
        }
        QGuiApplication::clipboard()->setText("3,5");
        find<QLineEdit>("WHJGGaoDu")->selectAll();
        find<QLineEdit>("WHJGGaoDu")->paste();
        QCOMPARE(text("WHJGGaoDu"), QString("2.80"));
        QCOMPARE(prompts->messages.size(), 4);
        // The room type and the lists take any text, Chinese included.
        type("fjLeiXingEdit", "主卧 A+1");
        QCOMPARE(text("fjLeiXingEdit"), QString("主卧 A+1"));
        QCOMPARE(calculation->entry.form().roomType, gbk::fromUtf8("主卧 A+1"));
        QCOMPARE(prompts->messages.size(), 4);
    }

    void enterWalksTheKeyboardOrderAndWraps() {
        const char* order[] = {"fjLeiXingEdit", "fjBianHaoEdit",    "fjNeiWenCmb",
                               "WHJGCmb",       "WHJGKuanDu",       "WHJGGaoDu",
                               "WHJGWenCha",    "WHJGChuanReXiShu", "WHJGFangXiangFuJia",
                               "WHJGQiTaFuJia"};
        find(order[0])->setFocus();
        for (size_t i = 1; i < std::size(order); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(order[i]));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("tmpMemo"));
        for (const char* next : {"KLLCChk", "FHMemo", "fjLeiXingEdit"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(next));
        }
        QCOMPARE(text("fjLeiXingEdit"), QString("卧室"));
        QCOMPARE(find<QComboBox>("WHJGCmb")->count(), 10);  // Enter added nothing to the list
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
        QTRY_COMPARE(field->selectedText(), QString("1.56"));
    }

    void typedKindHasNoListPosition() {
        click("AddSbtn");
        chooseKind(kSouthWall);
        type("WHJGCmb", "北墙");
        QCOMPARE(calculation->entry.form().kindPosition, std::nullopt);
        QCOMPARE(text("WHJGFangXiangFuJia"), QString("0.90"));  // no defaults applied
        click("WHAddSbtn");
        QVERIFY(calculation->sheet.RoomSheet.text().find(gbk::fromUtf8("北墙耗热量:3.30")) !=
                std::string::npos);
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
        emit list->activated(1);
        QCOMPARE(text("WHJGWenCha"), QString("34"));
    }

    void textGbkCannotHoldIsRefused() {
        type("fjLeiXingEdit", "卧室");
        typeText(find("fjLeiXingEdit"), "😀");
        QCOMPARE(text("fjLeiXingEdit"), QString("卧室"));
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY(prompts->errors[0].contains("U+1F600"));
        QCOMPARE(calculation->entry.form().roomType, gbk::fromUtf8("卧室"));
    }

    void storeySwitchTogglesFromItsButton() {
        auto* check = find<QCheckBox>("KLLCChk");
        QVERIFY(check->isChecked());
        click("KLLCSbtn");
        QVERIFY(!check->isChecked());
        QVERIFY(!calculation->entry.form().considerStoreys);
        check->click();
        QVERIFY(calculation->entry.form().considerStoreys);
    }

    void refusedLineShowsTheCoreMessage() {
        click("AddSbtn");
        for (int i = 0; i < 27; ++i) addLine(kInternalWall, {"1", "1", "1", "1", "1", "1"});
        QVERIFY(prompts->errors.isEmpty());
        addLine(kInternalWall, {"1", "1", "1", "1", "1", "1"});
        QCOMPARE(prompts->errors,
                 QStringList{"一个房间除地板、屋顶和冷风外最多只能有27行围护结构!"});
        type("WHJGKuanDu", "-");
        click("WHAddSbtn");
        QCOMPARE(prompts->errors.size(), 2);
    }
};

HESTREL_UI_TEST_MAIN(RoomPanelsTest)
#include "room_panels_test.moc"
