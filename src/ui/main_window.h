#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "calculation.h"
#include "project_change.h"
#include "recovery_record.h"
#include "report_file.h"
#include "report_rooms.h"
#include "room_corrections.h"

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace hestrel::ui {

class AboutBox;
class FindBar;
class PrintCommands;
class Prompts;
class RecentReports;
class RecoveryKeeper;
class ReportView;
class RoomPanels;
class SettingsDialog;
class SummaryWindow;

// The main window: the tool bar, the room entry panels over the report, and the status bar.
// New, Open and Save work on the calculation's report; closing asks first.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    MainWindow(Calculation& calculation, Prompts& prompts,
               Clock clock = &QDateTime::currentDateTime);
    ~MainWindow() override;

    // The settings dialog and the About box are made after the main window.
    void setDialogs(SettingsDialog* settings, AboutBox* about);

    void NewProject();
    void OpenProject();
    // Open of a report named on the command line, dropped on the window or chosen from the
    // recent reports: the same steps without the open dialog.
    void OpenProject(const QString& path);
    void SaveProject();
    // 另存为: the report written to a chosen file, which becomes the report's file.
    void SaveProjectAs();
    // Ctrl+S: Save when there is something to save, as the Save button is enabled.
    void saveIfChanged();
    // The report on paper, in the preview and as a PDF file, exactly as it is.
    void PrintReport();
    void PreviewReport();
    void ExportReportPdf();
    // At start: a recovery copy left by a run that did not end normally is offered, and on 是
    // its whole working state is restored.
    void offerRecovery();
    // Open's work once the file is chosen: the report and the project come from the file.
    void openFile(const QString& path);
    void ShowEntryPanels();
    void HideEntryPanels();
    // 汇总: the project's summary over the report shown, made when first asked for.
    void ShowSummary();
    // 参数: the open report's project changed in the settings pages (修改工程参数), every room
    // entered again under it after the preview; one step that undo takes back.
    void ChangeProject();
    // Scrolls the report to a line (counted from 1), selects it and brings the window up.
    void showReportLine(int line);

    // A finished room corrected in the room editor, or removed; each can be undone and redone
    // while the report is the same.
    void editRoom(const RoomBlock& block);
    // The room's block replaced by the one its correction gave, shown and summed at once.
    void replaceRoom(const RoomBlock& block, const std::string& bytes);
    void deleteRoom(const RoomBlock& block);
    void undoCorrection();
    // After a correction, undone or redone: the report's views follow and its recovery copy.
    void correctionDone();
    void redoCorrection();
    // The report view's context menu for a point of the view: copying, and for a point in a room
    // block, correcting and removing that room. The caller owns it.
    QMenu* reportMenu(QPoint at);
    // Ctrl+F: the find bar under the report.
    void findInReport();
    // Ctrl+G: asks for a room number and shows that room's block in the report (the next room
    // of that number after the one shown, when several have it).
    void goToRoom();

    QString currentFile() const { return currentFile_; }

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
    QAction* windowAction(const char* name, const QKeySequence& keys, void (MainWindow::*run)());
    void showCaption();
    // The commands that need a report shown: printing, the summary, saving, find, go to room.
    void enableReportCommands(bool enabled);
    // The save dialog, in the folder of `report` with its name, or for a report without a file
    // in the last report's folder with no name.
    QFileDialog& saveDialog(const QString& report);
    // Whether the report may be written to `path`: asks first when `path` is the report's own
    // file and another program has written it since.
    bool mayWriteOver(const QString& path);
    void buildEntryPanels();
    void openRecent(const QString& path);
    // Writes the report to `path`; the file joins the recent reports.
    FileIdentity writeReport(const QString& path);
    bool unsaved() const;
    WorkingState workingState() const;
    void restore(const WorkingState& state, std::string report);
    void buildStatusBar();
    QFileDialog& fileDialog(bool save);
    void tick();
    void showDate();
    void PromptSaveChanges();
    void reportChanged();
    // Runs a tool-bar command; an error ends it where it happened and the window then shows
    // what the calculation holds.
    void command(const std::function<void()>& steps);
    void buildReportCommands();
    // The project as the report's header gives it, for entering its rooms again; `error` says
    // why the header does not read, if it does not.
    ProjectRecord reportProject(std::string* error = nullptr) const;
    SettingsDialog& projectSettings();
    // The report replaced by the one the change gave, as one step that undo takes back.
    void applyProjectChange(ProjectChange change);
    // The project record, the room panels and the description follow the report's new project.
    void followProject(const ProjectRecord& project);
    // 参数 is available while a report is shown whose header reads.
    void updateProjectButton();

    Calculation& calculation_;
    Prompts& prompts_;
    Clock clock_;
    SettingsDialog* settings_ = nullptr;
    AboutBox* about_ = nullptr;
    QString currentFile_;
    // What the current file held when it was opened or last saved.
    std::optional<FileIdentity> onDisk_;
    bool shownBefore_ = false;
    bool panelsShown_ = false;
    RecentReports* recent_ = nullptr;
    RecoveryKeeper* recovery_;

    QVBoxLayout* column_;
    RoomPanels* panels_ = nullptr;  // with the report view, made when first shown
    ReportView* report_ = nullptr;
    FindBar* findBar_ = nullptr;
    std::vector<QWidget*> entryElements_;
    QToolButton* saveButton_ = nullptr;
    QToolButton* saveMenuButton_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* findAction_ = nullptr;
    QAction* goToRoomAction_ = nullptr;
    QToolButton* summaryButton_ = nullptr;
    QToolButton* projectButton_ = nullptr;
    SettingsDialog* projectSettings_ = nullptr;  // made when first asked for
    ProjectRecord changedProject_;               // what it fills
    SummaryWindow* summary_ = nullptr;
    RoomCorrections corrections_;
    QToolButton* printButton_ = nullptr;
    QAction* printAction_ = nullptr;
    std::unique_ptr<PrintCommands> print_;
    std::array<QLabel*, 5> status_{};
    QTimer* timer_;
    QFileDialog* openDialog_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
};

// The program's window font: Noto Sans CJK SC at 12 pixels, so that Chinese captions are crisp
// and fit the controls' places.
void applyProgramFont();

}  // namespace hestrel::ui
