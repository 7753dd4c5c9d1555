#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <functional>
#include <optional>

#include "calculation.h"
#include "recovery_record.h"
#include "report_file.h"

class QFileDialog;
class QLabel;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace hestrel::ui {

class AboutBox;
class DocumentView;
class Prompts;
class RecentReports;
class RecoveryKeeper;
class RoomPanels;
class SettingsDialog;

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
    // At start: a recovery copy left by a run that did not end normally is offered, and on 是
    // its whole working state is restored.
    void offerRecovery();
    // Open's work once the file is chosen: the report and the project come from the file.
    void openFile(const QString& path);
    void ShowEntryPanels();
    void HideEntryPanels();

    QString currentFile() const { return currentFile_; }

signals:
    // The user let the main window close: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar();
    void buildEntryPanels();
    void openRecent(const QString& path);
    // Writes the report to `path`; the file joins the recent reports.
    void writeReport(const QString& path);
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
    DocumentView* report_ = nullptr;
    std::vector<QWidget*> entryElements_;
    QToolButton* saveButton_ = nullptr;
    std::array<QLabel*, 5> status_{};
    QTimer* timer_;
    QFileDialog* openDialog_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
};

// The program's window font: Noto Sans CJK SC at 12 pixels, so that Chinese captions are crisp
// and fit the controls' places.
void applyProgramFont();

}  // namespace hestrel::ui
