#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace hestrel::ui {

class AboutBox;
class PrintCommands;
class Prompts;
class RecentReports;
class ReportController;
class ReportPanel;
class RoomPanels;
class StatusPanels;
class SummaryWindow;

// The main window, a shell over the open report's controller: the tool bar and the window's
// keys, the room entry panels over the report, the status bar and the caption. Its commands
// ask the controller; what the controller tells it, it shows.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // The window owns the open report's controller.
    explicit MainWindow(Prompts& prompts, Clock clock = &QDateTime::currentDateTime);
    ~MainWindow() override;

    ReportController& controller() const { return controller_; }
    // The About box is made after the main window.
    void setAboutBox(AboutBox* about) { about_ = about; }

    // 汇总: the project's summary over the report shown, made when first asked for.
    void ShowSummary();
    void ShowEntryPanels();
    void HideEntryPanels();
    // The report view's context menu for a point of the view: copying, and for a point in a room
    // block, correcting and removing that room. The caller owns it.
    QMenu* reportMenu(QPoint at);

signals:
    // The user let the main window close: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar();
    void buildPrintMenu(QToolButton* button);
    void buildSaveMenu(QToolBar* bar);
    // The window's keys: they work wherever the focus is, a number field included.
    void buildShortcuts();
    void buildEntryPanels();
    void connectController();
    void openRecent(const QString& path);
    void showCaption();
    void tick();
    // What the controller told: the report's text, its project, whether it is changed.
    void reportChanged();
    void projectChanged();
    void modifiedChanged(bool modified);
    // The commands that need a report shown: printing, the summary, saving, find, go to room.
    void enableReportCommands(bool enabled);
    // 参数 is available while a report is shown whose header reads.
    void updateProjectButton();
    // Scrolls the report to a line (counted from 1), selects it and brings the window up.
    void showReportLine(int line);

    ReportController& controller_;
    Prompts& prompts_;
    Clock clock_;
    AboutBox* about_ = nullptr;
    bool shownBefore_ = false;
    bool panelsShown_ = false;
    RecentReports* recent_ = nullptr;

    QVBoxLayout* column_;
    RoomPanels* panels_ = nullptr;  // with the report view, made when first shown
    ReportPanel* reportPanel_ = nullptr;
    std::vector<QWidget*> entryElements_;
    QToolButton* saveButton_ = nullptr;
    QToolButton* saveMenuButton_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* findAction_ = nullptr;
    QAction* goToRoomAction_ = nullptr;
    QToolButton* summaryButton_ = nullptr;
    QToolButton* projectButton_ = nullptr;
    SummaryWindow* summary_ = nullptr;
    QToolButton* printButton_ = nullptr;
    QAction* printAction_ = nullptr;
    std::unique_ptr<PrintCommands> print_;
    std::unique_ptr<StatusPanels> status_;
    QTimer* timer_;
};

}  // namespace hestrel::ui
