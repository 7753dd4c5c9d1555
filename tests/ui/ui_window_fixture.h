#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "core/calculation.h"
#include "report/report_file.h"
#include "ui/about_box.h"
#include "ui/numeric_input.h"
#include "ui/report_controller.h"
#include "ui/settings_dialog.h"
#include "ui/start_windows.h"
#include "ui_test_support.h"

namespace hestrel::ui {

// The windows started as the program starts them, the questions and files answered by a script.
class WindowFixture : public QObject {
protected:
    const Calculation* calculation = nullptr;  // the open report's, as the windows read it
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<StartWindows> windows;
    MainWindow* window = nullptr;
    ReportController* controller = nullptr;
    SettingsDialog* settings = nullptr;
    QTemporaryDir reports;  // where the reports that a test opens are written

    void createWindow() {
        prompts = std::make_unique<ScriptedPrompts>();
        windows = std::make_unique<StartWindows>(*prompts);
        window = &windows->main;
        controller = &window->controller();
        calculation = &controller->report().calculation();
        settings = control<SettingsDialog>(window, "PagesDlg");
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    void destroyWindow() {
        windows.reset();
        window = nullptr;
        controller = nullptr;
        settings = nullptr;
        calculation = nullptr;
        prompts.reset();
    }

    template <typename Control = QWidget>
    Control* find(const char* name) {
        return control<Control>(window, name);
    }
    // Opens a report as the user does: the open dialog answered with a file holding `bytes`.
    void openReport(const std::string& bytes) {
        QVERIFY(reports.isValid());
        const QString file = reports.filePath("rooms.txt");
        writeReportFile(file.toStdString(), bytes);
        prompts->files = {file};
        click("OpenTbtn");
    }
    // A room of its infiltration line alone entered through the panels and closed into the
    // report, which gains its block.
    void closeRoom() {
        click("AddSbtn");
        addLine(kInfiltration, {"4", "5", "27", "2.8", "1.337", "3"});
        click("JSSbtn");
        click("XYJSbtn");
    }
    void click(const char* button) { QTest::mouseClick(find<QToolButton>(button), Qt::LeftButton); }
    // Types into an entry as the user does, over its whole text.
    void type(const char* name, const QString& text) {
        auto* field = find<QWidget>(name);
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
        if (auto* list = qobject_cast<QComboBox*>(field)) list->lineEdit()->selectAll();
        typeText(field, text);
    }
    void chooseKind(int position) {
        auto* kinds = find<ListField>("WHJGCmb");
        kinds->setCurrentIndex(position);
        emit kinds->activated(position);
    }
    // New, with the settings dialog answered by `fill` and 确定 (or 取消).
    void newProject(const std::function<void(SettingsDialog&)>& fill = {}, bool confirm = true) {
        QTimer::singleShot(0, this, [this, fill, confirm] {
            if (fill) fill(*settings);
            QTest::mouseClick(control<QToolButton>(settings, confirm ? "OKSbtn" : "CancleSbtn"),
                              Qt::LeftButton);
        });
        click("NewTbtn");
        // The offscreen window system leaves the closed dialog active; a desktop would not.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // One element line: its kind chosen from the list and its six inputs typed.
    void addLine(int kind, const QStringList& inputs) {
        chooseKind(kind);
        const char* fields[] = {"WHJGKuanDu",       "WHJGGaoDu",          "WHJGWenCha",
                                "WHJGChuanReXiShu", "WHJGFangXiangFuJia", "WHJGQiTaFuJia"};
        for (int i = 0; i < 6; ++i) type(fields[i], inputs[i]);
        click("WHAddSbtn");
    }
};

}  // namespace hestrel::ui
