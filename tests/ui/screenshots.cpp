// Takes pictures of the windows as a user sees them, for a person to look at: the main window
// before and with a project, each page of the settings dialog, the dialogs, the print preview and
// the About box.
// Usage: hestrel_screenshots <folder>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "core/calculation.h"
#include "ui/about_box.h"
#include "ui/confirm_dialog.h"
#include "ui/fonts.h"
#include "ui/game/game_help_window.h"
#include "ui/game/game_window.h"
#include "ui/main_window.h"
#include "ui/numeric_input.h"
#include "ui/prompts.h"
#include "ui/settings_dialog.h"
#include "ui/start_windows.h"
#include "ui/widgets.h"
#include "ui_test_support.h"

using namespace hestrel;
using namespace hestrel::ui;

namespace {

// Set once in main() before the first shoot() call, which builds its file paths from it.
QString folder;

// Leaves the widget visible afterwards, so a caller that needs the window out of the way hides it
// itself. The wait runs the event loop for 200 ms, which lets the show, layout and paint events be
// handled before grab() renders the widget.
void shoot(QWidget* widget, const QString& name) {
    widget->show();
    widget->raise();
    QTest::qWait(200);
    widget->grab().save(QDir(folder).filePath(name + ".png"));
}

// Selecting everything first makes the typed text replace what the field holds instead of being
// added to it.
void typeInto(QWidget* window, const char* name, const QString& text) {
    auto* edit = control<QLineEdit>(window, name);
    edit->setFocus();
    edit->selectAll();
    typeText(edit, text);
}

// `inputs` needs six entries, in the order of the names in `fields`; they are read by index
// without a check of the length.
void enterRoom(MainWindow& window, int kind, const QStringList& inputs) {
    auto* kinds = control<ListField>(&window, "WHJGCmb");
    kinds->setCurrentIndex(kind);
    // QComboBox emits activated() for a user's choice, not for setCurrentIndex(), so the signal is
    // sent by hand to set off whatever hangs on it.
    emit kinds->activated(kind);
    const char* fields[] = {"WHJGKuanDu",       "WHJGGaoDu",          "WHJGWenCha",
                            "WHJGChuanReXiShu", "WHJGFangXiangFuJia", "WHJGQiTaFuJia"};
    for (int i = 0; i < 6; ++i) typeInto(&window, fields[i], inputs[i]);
    QTest::mouseClick(control<QToolButton>(&window, "WHAddSbtn"), Qt::LeftButton);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    loadResources();
    applyProgramFont();
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    Calculation calculation;
    ScriptedPrompts prompts;
    StartWindows windows(calculation, prompts);
    MainWindow& window = windows.main;
    SettingsDialog& settings = windows.settings;
    AboutBox& about = windows.about;
    GameHelpWindow& help = windows.gameHelp;
    window.move(0, 0);
    shoot(&window, "main-start");

    settings.show();  // its pages are made at the first showing
    auto* pages = control<QTabWidget>(&settings, "PageControl1");
    control<QPlainTextEdit>(&settings, "jzXinXi")->setPlainText("示例工程 6号住宅楼");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        shoot(&settings, QStringLiteral("settings-%1").arg(page + 1));
    }
    // Hidden again because the dialog is answered by a click further down, and put back on its
    // first page for that.
    settings.hide();
    pages->setCurrentIndex(0);

    // Queued before NewProject() because the click has to come while that call is still running: a
    // zero timer fires as soon as an event loop turns, and a modal dialog runs one of its own.
    // Queued afterwards, it would never be reached while the dialog waits.
    QTimer::singleShot(0, &settings, [&] {
        QTest::mouseClick(control<QToolButton>(&settings, "OKSbtn"), Qt::LeftButton);
    });
    window.controller().NewProject();
    QTest::mouseClick(control<QToolButton>(&window, "AddSbtn"), Qt::LeftButton);
    // By the order of `fields`, "3.30" goes to WHJGKuanDu, "2.80" to WHJGGaoDu, "40" to
    // WHJGWenCha, "1.56" to WHJGChuanReXiShu, and the last two to WHJGFangXiangFuJia and
    // WHJGQiTaFuJia.
    enterRoom(window, kNorthWall, {"3.30", "2.80", "40", "1.56", "1.10", "1.00"});
    enterRoom(window, kExternalWindow, {"1.50", "1.50", "40", "1.70", "1.10", "1.00"});
    enterRoom(window, kFloor, {"3.30", "4.20", "40", "0.70", "1.00", "0.70"});
    enterRoom(window, kInfiltration, {"3.30", "4.20", "40", "2.8", "1.407", "3"});
    QTest::mouseClick(control<QToolButton>(&window, "JSSbtn"), Qt::LeftButton);
    QTest::mouseClick(control<QToolButton>(&window, "XYJSbtn"), Qt::LeftButton);
    QTest::mouseClick(control<QToolButton>(&window, "AddSbtn"), Qt::LeftButton);
    enterRoom(window, kSouthWall, {"3.60", "2.80", "40", "1.56", "0.90", "1.00"});
    QTest::qWait(600);
    shoot(&window, "main-project");

    // The print preview of the report as it stands, from the print button's menu.
    QTimer::singleShot(0, &window, [] {
        // Runs inside the preview's own event loop, where the preview is the active modal widget.
        // Closing it ends that loop and lets trigger() below return.
        QWidget* preview = QApplication::activeModalWidget();
        shoot(preview, "print-preview");
        preview->close();
    });
    control<QMenu>(&window, "PrintMenu")->findChild<QAction*>("PreviewAct")->trigger();

    ConfirmDialog question(&window);
    shoot(&question, "confirm-question");
    ConfirmDialog message(&window);
    message.setMessage(QStringLiteral("请输入数字!"));
    message.showAsMessage();
    shoot(&message, "confirm-message");
    shoot(&about, "about");
    shoot(&help, "game-help");

    // The function handed in always answers with half its argument, rounded down (7 gives 3), so
    // it brings no chance into the picture.
    GameWindow game(&about, &help, [](int n) { return n / 2; });
    game.rules().Start();
    // The timer's handler is called directly, which advances the game twelve steps without waiting
    // for real ticks.
    for (int step = 0; step < 12; ++step) game.rules().Timer1Timer();
    QTest::keyClick(&game, Qt::Key_Space);
    QTest::keyClick(&game, Qt::Key_Left);
    shoot(&game, "game");

    // The 城市 lists: a city in the table with the offer for an unwritten description, and one
    // warmer than the density table.
    control<QPlainTextEdit>(&settings, "jzXinXi")->clear();
    // Index 1 is the second page, 气象资料, where the city lists stand.
    pages->setCurrentIndex(1);
    const std::pair<const char*, const char*> cities[] = {{"黑龙江", "哈尔滨"}, {"海南", "三亚"}};
    for (const auto& [province, city] : cities) {
        // The province has to be chosen before the city, since the city is then looked up in
        // CityList as it stands after that choice.
        for (const auto& [name, entry] :
             {std::pair{"ProvinceList", province}, {"CityList", city}}) {
            auto* list = control<QComboBox>(&settings, name);
            // findText() returns -1 for an entry that is not in the list, and setCurrentIndex(-1)
            // then leaves the box with nothing chosen.
            const int position = list->findText(QString::fromUtf8(entry));
            list->setCurrentIndex(position);
            emit list->activated(position);
        }
        shoot(&settings, QStringLiteral("settings-city-") + QString::fromUtf8(city));
    }
    return 0;
}
