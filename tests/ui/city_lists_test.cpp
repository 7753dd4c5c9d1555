/*
 * Drives the settings dialog's city lists with clicks and keys, and checks that they and the
 * fields stay in step. A province fills the city list; a city fills the outdoor temperature and
 * air density; changing either field by hand clears the city again. The chosen city also offers a
 * link that writes the place into the project description. The last test follows a city's figures
 * through a new project into the report's lines. Controls are found by object name, so renaming
 * one in the dialog breaks these tests.
 */
#include "ui/city_lists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <set>

#include "core/climate_stations.h"
#include "core/element_kinds.h"
#include "core/gbk.h"
#include "report_maker.h"
#include "ui_window_fixture.h"

using namespace hestrel;
using namespace hestrel::ui;

// Qt Test runs the private slots as tests, with init before and cleanup after each test and each
// data row. A slot ending in _data supplies the rows for the test of the same name.
class CityListsTest : public WindowFixture {
    Q_OBJECT

    SettingsDialog* dialog = nullptr;

    // Looked up at each call through `dialog`, which init sets anew for each test.
    QComboBox* provinces() { return control<QComboBox>(dialog, "ProvinceList"); }
    QComboBox* cities() { return control<QComboBox>(dialog, "CityList"); }
    QString labelText(const char* name) { return control<QLabel>(dialog, name)->text(); }
    QString description() { return control<QPlainTextEdit>(dialog, "jzXinXi")->toPlainText(); }
    QToolButton* placeLink() { return control<QToolButton>(dialog, "PlaceSbtn"); }

    // Picks an entry as the user does: the list's popup opened, the entry clicked in it.
    static void pick(QComboBox* list, const QString& entry) {
        // findText gives -1 for a missing entry. The QVERIFY2 then leaves this helper alone, and
        // the calling test runs on with the failure recorded.
        const int position = list->findText(entry);
        QVERIFY2(position >= 0, qPrintable(entry));
        list->showPopup();
        QAbstractItemView* entries = list->view();
        QTRY_VERIFY(entries->isVisible());
        const QModelIndex index = list->model()->index(position, 0);
        // In a long list the entry may lie outside the visible part, where a click at its centre
        // would miss it.
        entries->scrollTo(index);
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {},
                          entries->visualRect(index).center());
        // The popup closes once the click has been handled, so the current text is read after
        // that.
        QTRY_VERIFY(!entries->isVisible());
        QCOMPARE(list->currentText(), entry);
    }
    // The province comes first, because choosing it refills the list in which the city is then
    // looked up.
    void chooseCity(const QString& province, const QString& city) {
        pick(provinces(), province);
        pick(cities(), city);
    }
    void showClimatePage() {
        dialog->show();
        // The tab is clicked by its position on the screen, so the dialog must be exposed first.
        // Tab 1, the second, is the climate page.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* tabs = control<QTabWidget>(dialog, "PageControl1");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 1);
    }

private slots:
    void init() {
        createWindow();
        dialog = settings;
        showClimatePage();
    }
    void cleanup() {
        dialog->hide();
        destroyWindow();
    }

    // Position -1 means that the figure is no entry of its list but stands there as text, such as
    // -7.6. 青岛 has a whole -5, which is entry 5 of the temperatures, and its density is entry 5
    // too.
    void cityGivesTemperatureAndDensity_data() {
        QTest::addColumn<QString>("province");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<int>("position");  // of the temperature and the density in their lists
        QTest::addColumn<QString>("density");
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("note");
        // The density lies between the table's degrees: from 1.317 at -5 ℃ and 1.337 at -9 ℃, a
        // straight line gives 1.317 + 2.6 / 4 × 0.020 = 1.330 at -7.6 ℃.
        QTest::newRow("北京") << "北京"
                              << "北京"
                              << "-7.6" << -1 << "1.330"
                              << "风速 2.6 m/s\n供暖 123 天"
                              << "";
        QTest::newRow("哈尔滨") << "黑龙江"
                                << "哈尔滨"
                                << "-24.2" << -1 << "1.419"
                                << "风速 3.2 m/s\n供暖 176 天"
                                << "";
        // Beyond the table's ends the density is held at the nearest end and a note says so, while
        // the temperature keeps the city's own value.
        QTest::newRow("三亚 warmer than the table")
            << "海南"
            << "三亚"
            << "17.9" << -1 << "1.298"
            << "风速 2.7 m/s\n供暖 0 天"
            << "供暖室外计算温度 17.9 ℃ 高于 -1 ℃, 室外空气密度取 -1 ℃ 的 1.298";
        QTest::newRow("漠河 colder than the table")
            << "黑龙江"
            << "大兴安岭地区/漠河"
            << "-37.5" << -1 << "1.490"
            << "风速 1.3 m/s\n供暖 224 天"
            << "供暖室外计算温度 -37.5 ℃ 低于 -36 ℃, 室外空气密度取 -36 ℃ 的 1.490";
        QTest::newRow("青岛 on a whole degree takes the list's entries")
            << "山东"
            << "青岛"
            << "-5" << 5 << "1.317"
            << "风速 5.4 m/s\n供暖 108 天"
            << "";
    }
    void cityGivesTemperatureAndDensity() {
        QFETCH(QString, province);
        QFETCH(QString, city);
        QFETCH(QString, temperature);
        QFETCH(int, position);
        QFETCH(QString, density);
        QFETCH(QString, figures);
        QFETCH(QString, note);
        auto* temperatures = control<QWidget>(dialog, "JSWDGrp");
        // Taken before the city is chosen, to show later that the figures and the note do not push
        // the fields down.
        const QRect place = temperatures->geometry();
        chooseCity(province, city);
        QCOMPARE(dialog->field("wWenDu")->currentText(), temperature);
        QCOMPARE(dialog->field("wWenDu")->position(), position);
        QCOMPARE(dialog->field("wMiDu")->currentText(), density);
        QCOMPARE(dialog->field("wMiDu")->position(), position);
        QCOMPARE(labelText("StationLab"), figures);
        QCOMPARE(labelText("DensityNoteLab"), note);
        // Beside the lists, whole.
        auto* shown = control<QLabel>(dialog, "StationLab");
        // At least as wide as its size hint means the text is not cut off; the wait gives the
        // layout time to settle.
        QTRY_VERIFY(shown->width() >= shown->sizeHint().width());
        QVERIFY(shown->toolTip().contains("冬季室外平均风速"));
        // The fields below stay where they were.
        QApplication::processEvents();
        QCOMPARE(temperatures->geometry(), place);
        QVERIFY(prompts->messages.isEmpty());
        QTest::mouseClick(control<QToolButton>(dialog, "OKSbtn"), Qt::LeftButton);
        QVERIFY(prompts->errors.isEmpty());
        // OK hands the texts over as shown, so the project holds the city's figures exactly.
        QCOMPARE(calculation->JZCS.wWenDu, temperature.toStdString());
        QCOMPARE(calculation->JZCS.wMiDu, density.toStdString());
    }

    // Every province after another shows its own stations, and only those, a city of two
    // stations named with its station; together they are the whole table.
    void everyProvinceListsItsStations() {
        std::set<QString> seen;
        for (int i = 0; i < provinces()->count(); ++i) {
            // The province before this one, wrapping round: for i = 0 it is the last. Each
            // province is thus reached from another, and entries left over from that one would
            // show.
            const int from = (i + provinces()->count() - 1) % provinces()->count();
            for (int position : {from, i}) {
                provinces()->setCurrentIndex(position);
                // Qt sends activated for a user's choice but not for setCurrentIndex, so it is
                // sent by hand.
                emit provinces()->activated(position);
            }
            const QString province = provinces()->itemText(i);
            QVERIFY(cities()->count() > 0);
            // A new province leaves the city open until the user picks one.
            QCOMPARE(cities()->currentIndex(), -1);
            for (int c = 0; c < cities()->count(); ++c) {
                const QString title = province + u'/' + cities()->itemText(c);
                // insert reports false for a title already seen, so a station listed twice fails
                // here.
                QVERIFY2(seen.insert(title).second, qPrintable(title));
                // The title must lead to a station, and that station must give the same title
                // back.
                const ClimateStation& station = stationNamed(gbk::fromUtf8(title.toStdString()));
                QCOMPARE(QString::fromStdString(gbk::toUtf8(stationTitle(station))), title);
            }
        }
        // The titles are distinct and each names a station, so equal counts mean that none is left
        // out.
        QCOMPARE(seen.size(), climateStations().size());
        QVERIFY(seen.count("内蒙古/呼伦贝尔/海拉尔") && seen.count("内蒙古/锡林郭勒盟/二连浩特"));
        QVERIFY(prompts->messages.isEmpty());
    }

    // The user's own temperature or density, even the entry the city gave (青岛 is -5 ℃ and
    // 1.317): the city is no longer what the fields hold.
    void choosingOrTypingATemperatureOrDensityClearsTheCity() {
        for (const char* field : {"wWenDu", "wMiDu"}) {
            for (bool typed : {false, true}) {
                const QString what = QString(field) + (typed ? " typed" : " chosen");
                // Chosen again in each round, because the round before cleared it.
                chooseCity("山东", "青岛");
                QVERIFY(dialog->findChild<CityLists*>()->station());
                ListField* list = dialog->field(field);
                // Entry 5 is the one 青岛 has just set. Picking it leaves the text as it was, so the
                // city must be cleared by the user's choice itself and not by a change of text.
                const QString entry = list->itemText(5);
                if (typed) {
                    type(field, "-2");
                } else {
                    pick(list, entry);
                }
                QVERIFY2(!dialog->findChild<CityLists*>()->station(), qPrintable(what));
                QCOMPARE(cities()->currentIndex(), -1);
                // The province stays, so another of its cities can be picked at once.
                QCOMPARE(provinces()->currentText(), QString("山东"));
                QCOMPARE(labelText("StationLab"), QString());
                QCOMPARE(list->currentText(), typed ? QString("-2") : entry);
            }
        }
        // A temperature chosen afterwards couples the density as before.
        pick(dialog->field("wWenDu"), "-9");
        QCOMPARE(dialog->field("wMiDu")->currentText(), QString("1.337"));
    }

    // 修改工程参数 shows the report's header: a city stays only while the fields hold its figures.
    void headerShownWithOtherFiguresClearsTheCity() {
        chooseCity("北京", "北京");
        ProjectRecord project;
        fillFromEntries(project, ReportMaker::exampleProject());
        // Both figures are set to those of 北京, so showing the project keeps the city; one
        // thousandth more in the density then clears it.
        project.wWenDu = "-7.6";
        project.wMiDu = "1.330";
        dialog->showProject(project);
        QCOMPARE(cities()->currentText(), QString("北京"));
        project.wMiDu = "1.331";
        dialog->showProject(project);
        QCOMPARE(cities()->currentIndex(), -1);
        QVERIFY(!dialog->findChild<CityLists*>()->station());
    }

    // The link writes the place only into a description the user has not written.
    void placeGoesOnlyIntoAnUnwrittenDescription() {
        // The link needs a chosen city and a description that is empty or still holds just what
        // the link wrote.
        QVERIFY(!placeLink()->isVisible());
        chooseCity("黑龙江", "哈尔滨");
        QVERIFY(placeLink()->isVisible());
        QCOMPARE(placeLink()->text(), QString("在工程信息中写上“地点: 哈尔滨”"));
        QTest::mouseClick(placeLink(), Qt::LeftButton);
        QCOMPARE(description(), QString("地点: 哈尔滨\n"));
        QVERIFY(!placeLink()->isVisible());
        // Another city replaces the place the link wrote, as long as nobody changed it; Tab
        // reaches the link, and Enter or Space writes it in as a click does.
        QCOMPARE(placeLink()->focusPolicy(), Qt::TabFocus);
        const std::tuple<const char*, const char*, Qt::Key> keys[] = {
            {"北京", "北京", Qt::Key_Return}, {"内蒙古", "呼伦贝尔/海拉尔", Qt::Key_Space}};
        for (const auto& [province, city, key] : keys) {
            chooseCity(province, city);
            QTest::keyClick(placeLink(), key);
            // The whole text is compared, so a second place line added below the first would fail.
            QCOMPARE(description(), QString("地点: %1\n").arg(city));
        }
        auto* text = control<QPlainTextEdit>(dialog, "jzXinXi");
        text->moveCursor(QTextCursor::End);
        // Once the user has typed after the place, another city no longer offers the link.
        // Emptying the description brings it back, and typing a temperature takes it away again,
        // since that clears the city.
        typeText(text, "6号楼");
        chooseCity("北京", "北京");
        QVERIFY(!placeLink()->isVisible());
        text->clear();
        QVERIFY(placeLink()->isVisible());
        type("wWenDu", "-9");
        QVERIFY(!placeLink()->isVisible());
        QCOMPARE(description(), QString());
    }

    void everyControlIsNamedAndTheListNamesItsSource() {
        auto* group = control<CityLists>(dialog, "CityGrp");
        // Direct children alone, because the combo boxes contain inner widgets of Qt's own that
        // have no such names.
        for (QWidget* part : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(!part->objectName().isEmpty(), part->metaObject()->className());
            QVERIFY2(!part->accessibleName().isEmpty(), qPrintable(part->objectName()));
        }
        QVERIFY(cities()->toolTip().contains("GB 50736-2012"));
        // Above the temperatures, which keep their order; the lists come first in focus order.
        auto* temperatures = control<QWidget>(dialog, "JSWDGrp");
        QVERIFY(group->geometry().bottom() < temperatures->geometry().top());
        // Follows the focus order from the city list to the first ListField, passing other widgets
        // such as the link; that field must be the outdoor temperature.
        QWidget* next = cities();
        while (next && qobject_cast<ListField*>(next) == nullptr) next = next->nextInFocusChain();
        QCOMPARE(next, dialog->field("wWenDu"));
        QVERIFY(dialog->field("wWenDu")->geometry().bottom() <
                dialog->field("nWenDu")->geometry().top());
        QVERIFY(dialog->field("nWenDu")->geometry().bottom() <
                dialog->field("wMiDu")->geometry().top());
        // Every page and both buttons stay inside the dialog.
        QVERIFY(dialog->rect().contains(control<QToolButton>(dialog, "CancleSbtn")->geometry()));
        QVERIFY(control<QTabWidget>(dialog, "PageControl1")->geometry().bottom() <
                control<QToolButton>(dialog, "OKSbtn")->geometry().top());
        // The group's bottom is measured within its page, so it must stay above the page's height
        // or the lowest fields would be cut off.
        QVERIFY(temperatures->geometry().bottom() <
                control<QTabWidget>(dialog, "PageControl1")->currentWidget()->height());
    }

    // 新建 with 哈尔滨: the room's wall line takes 温差 18 − (−24.2), printed whole, and the
    // header the city's temperature and density.
    void newProjectInAColdCity() {
        dialog->hide();
        newProject([this](SettingsDialog&) {
            showClimatePage();
            chooseCity("黑龙江", "哈尔滨");
        });
        click("AddSbtn");
        chooseKind(kNorthWall);
        // The difference is 42.2 and the field offers 42, which is also the factor in both report
        // lines below.
        QCOMPARE(find<QLineEdit>("WHJGWenCha")->text(), QString("42"));
        type("WHJGKuanDu", "3.30");
        type("WHJGGaoDu", "2.80");
        click("WHAddSbtn");
        chooseKind(kInfiltration);
        QCOMPARE(find<QLineEdit>("WHJGChuanReXiShu")->text(), QString("2.8"));
        type("WHJGKuanDu", "3.30");
        type("WHJGGaoDu", "4.20");
        click("WHAddSbtn");
        click("JSSbtn");
        click("XYJSbtn");
        // The report is kept in GBK and is converted before it is compared with the UTF-8 literals
        // here.
        const QString report = QString::fromStdString(gbk::toUtf8(calculation->report.text()));
        QVERIFY(report.contains("\r\n室外计算温度:-24.2℃\r\n"));
        QVERIFY(report.contains("\r\n室外空气密度:1.419Kg/M3\r\n"));
        QVERIFY2(report.contains("北墙耗热量:3.30×2.80×42×1.56×"), qPrintable(report));
        // The city's density reaches the infiltration line as a factor, not just the header.
        QVERIFY2(report.contains("冷风耗热量:3.30×4.20×42×2.8×1.419×"), qPrintable(report));
    }
};

// The class with Q_OBJECT is defined in a source file, so the code moc generates for it has to be
// included below.
HESTREL_UI_TEST_MAIN(CityListsTest)
#include "city_lists_test.moc"
