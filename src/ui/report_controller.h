#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "report/open_report.h"
#include "ui/widgets.h"

class QWidget;

namespace hestrel::ui {

class Prompts;
class RecentReports;
class RecoveryKeeper;
class SettingsDialog;

// The open report's commands with their questions: New, Open, Save, Save As, 参数, the room
// being entered, correcting and removing rooms, undo and redo, the close request and the
// recovery offer. It holds the open report, the only way to change it: each command asks what
// it must, runs on the OpenReport, shows the error where it stopped and then tells what changed
// through its signals; the windows read the report, connect to the signals and never call back
// into one another.
class ReportController : public QObject {
    Q_OBJECT
public:
    // `window` owns the dialogs the commands show, the settings pages among them.
    ReportController(Prompts& prompts, QWidget* window);
    ~ReportController() override;

    const OpenReport& report() const { return report_; }
    // The report's file as the user names it; empty for a report never saved.
    QString filePath() const;

    // The reports last opened or saved, kept by the Open button's list.
    void setRecentReports(RecentReports* recent) { recent_ = recent; }

    void NewProject();
    // Open with the open dialog.
    void OpenProject();
    // Open of a report named on the command line, dropped on the window or chosen from the
    // recent reports: the same steps without the open dialog.
    void OpenProject(const QString& path);
    void SaveProject();
    // 另存为: the report written to a chosen file, which becomes the report's file.
    void saveProjectAs();
    // 参数: the open report's project changed in the settings pages (修改工程参数), every room
    // entered again under it after the preview; one step that undo takes back.
    void changeProject();
    // A finished room corrected in the room editor, or removed; each can be undone and redone
    // while the report is the same.
    void editRoom(const RoomBlock& block);
    // The room's block replaced by the one its correction gave, shown and summed at once.
    void replaceRoom(const RoomBlock& block, const std::string& bytes);
    void deleteRoom(const RoomBlock& block);
    void undo();
    void redo();
    // The user asks to end the program: the save-changes question, then "真的要退出...".
    // Returns whether the program may end.
    bool mayClose();
    // The program ends normally: nothing is kept for a later run.
    void ended();
    // At start: a recovery copy left by a run that did not end normally is offered, and on 是
    // its whole working state is restored.
    void offerRecovery();

    // The room being entered, from the room panels. The user's edits of its form (GBK texts)
    // are kept for recovery within a while of typing.
    void setRoomType(std::string text);
    void setRoomNumber(std::string text);
    void setIndoorTemperature(std::string text);
    void chooseKind(int position);
    void typeKind(std::string text);
    void setField(int index, std::string text);
    void setConsiderStoreys(bool on);
    // Its operations; each returns whether it ran through, and what it changed is told.
    bool StartRoom();
    bool AddElement();
    bool ComputeRoomTotals();
    // The room closed into the report; the next one starts.
    bool NextRoom();
    bool ClearRoom();
    // A window asks that the report show a line (counted from 1).
    void showLine(int line) { emit lineRequested(line); }

signals:
    // The report's text changed (a room closed, corrected or removed, New, Open, a project
    // change, undo, redo, a recovery).
    void reportChanged();
    // The project record changed.
    void projectChanged();
    // The report's file changed (New, Open, Save As, a recovery).
    void fileChanged();
    void modifiedChanged(bool modified);
    // A project was made, opened or recovered: rooms can be entered, from the room type on.
    void activated();
    void lineRequested(int line);
    // A passing word on what a command did ("已撤销: 修改工程参数"), for the status bar.
    void noted(const QString& text);

private:
    // Runs a command; an error ends it where it happened and what changed is told all the same.
    // Returns whether it ran through.
    bool command(const std::function<void()>& steps);
    // An edit of the room form: its error shown, the recovery copy kept a while later.
    void editForm(const std::function<void()>& edit);
    void tellChanges();
    // Offers to save a changed report; false when the user put the question off, and the
    // command that asked must stop.
    bool promptSaveChanges();
    // Whether the report may be written to `path`: asks first when `path` is the report's own
    // file and another program has written it since.
    bool mayWriteOver(const QString& path);
    // The save dialog, in the folder of `report` with its name, or for a report without a file
    // in the last report's folder with no name.
    QFileDialog& saveDialog(const QString& report);
    void openFile(const QString& path);
    void written(const QString& path);
    // 参数's settings pages take the project only when every room keeps its figures and the
    // header opens as written.
    void confirmProjectChange(const ProjectEntries& entries);

    OpenReport report_;
    Prompts& prompts_;
    QWidget* window_;
    RecentReports* recent_ = nullptr;
    RecoveryKeeper* recovery_;
    LazyFileDialog openDialog_;
    LazyFileDialog saveDialog_;
    SettingsDialog& newProjectSettings_;  // 工程设置 of 新建, which fills the project
    SettingsDialog& projectSettings_;     // 修改工程参数 of 参数
    ProjectRecord changedProject_;        // what 参数's pages fill

    // What the signals last told.
    struct Told {
        TextDoc::Mark text;
        bool modified = false;
        std::string path;
        ProjectRecord project;
        bool active = false;
    } told_;
    // New or Open made the report anew since changes were last told.
    bool started_ = false;
};

}  // namespace hestrel::ui
