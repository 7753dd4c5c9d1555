/*
 * Runs the user's commands on the open report and tells the windows what came of them. A command
 * hands its steps as a lambda to command(), which runs them through the prompts, lets
 * tellChanges() compare the report with the snapshot in told_ and emit a signal for each
 * difference, and then notifies the recovery keeper. Because the comparison comes after the steps,
 * a lambda can simply return wherever the user declines. New and Open call promptSaveChanges()
 * before they touch the report, and a finished open or save ends in written(), which feeds the
 * recent reports.
 */
#include "report_controller.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

#include "report/report_header.h"
#include "ui/confirm_dialog.h"
#include "ui/project_change_dialog.h"
#include "ui/prompts.h"
#include "ui/recent_reports.h"
#include "ui/recovery_keeper.h"
#include "ui/room_editor.h"
#include "ui/settings_dialog.h"
#include "ui/text_bridge.h"

namespace hestrel::ui {

ReportController::ReportController(OpenReport& report, Prompts& prompts, QWidget* window)
    : QObject(window),
      report_(report),
      prompts_(prompts),
      window_(window),
      recovery_(new RecoveryKeeper(this, report)),
      openDialog_(window, QStringLiteral("MyOpenDlg"), QStringLiteral("打开计算书"),
                  QStringLiteral("文本文件 (*.txt)"), QStringLiteral("txt"), LazyFileDialog::Open),
      saveDialog_(window, QStringLiteral("MySaveDlg"), QStringLiteral("保存计算书"),
                  QStringLiteral("文本文件 (*.txt)"), QStringLiteral("txt"), LazyFileDialog::Save) {
    setObjectName(QStringLiteral("ReportController"));
    // The state at construction counts as already told, so the first command signals only its own
    // changes. The five values follow the order of Told's members, here and in tellChanges().
    told_ = {report_.text().mark(), report_.isModified(), report_.path(), report_.project(),
             report_.isActive()};
}

ReportController::~ReportController() = default;

QString ReportController::filePath() const {
    return userPath(report_.path());
}

void ReportController::command(const std::function<void()>& steps) {
    prompts_.run(window_, steps);
    tellChanges();
    recovery_->commandDone();
}

void ReportController::tellChanges() {
    // Each signal once, after the command, for what it changed.
    const Told before = told_;
    // The snapshot is renewed before the first signal goes out, so a slot that runs a command of
    // its own is compared with this state and not with the one before.
    told_ = {report_.text().mark(), report_.isModified(), report_.path(), report_.project(),
             report_.isActive()};
    // The exchange stands first so that started_ is cleared on each pass. A New or Open over a
    // report that is already active shows no change in `active`; only the flag makes activated()
    // go out then.
    if (std::exchange(started_, false) || (told_.active && !before.active)) emit activated();
    if (told_.text != before.text) emit reportChanged();
    if (told_.project != before.project) emit projectChanged();
    if (told_.path != before.path) emit fileChanged();
    if (told_.modified != before.modified) emit modifiedChanged(told_.modified);
}

// Does the closing half of command() for an operation whose steps did not go through it.
void ReportController::roomOperationDone() {
    tellChanges();
    recovery_->commandDone();
}

void ReportController::fieldEdited() {
    recovery_->typed();
}

QFileDialog& ReportController::saveDialog(const QString& report) {
    QFileDialog& dialog = saveDialog_.get();
    if (report.isEmpty()) {
        const QString last = recent_ ? recent_->list().value(0) : QString();
        if (!last.isEmpty()) dialog.setDirectory(QFileInfo(last).absolutePath());
        dialog.selectFile(QString());
    } else {
        const QFileInfo file(report);
        dialog.setDirectory(file.absolutePath());
        dialog.selectFile(file.fileName());
    }
    return dialog;
}

bool ReportController::mayWriteOver(const QString& path) {
    if (!report_.mustAskBeforeWriting(localPath(path))) return true;
    // Their rooms stay unless the user says otherwise; ours stay unsaved.
    return prompts_.ask(window_, QStringLiteral("文件已被其他程序修改,是否覆盖?"));
}

// Called after the open or the write has returned, so one that throws adds nothing to the recent
// reports.
void ReportController::written(const QString& path) {
    if (recent_) recent_->add(path);
}

bool ReportController::promptSaveChanges() {
    // An unchanged report passes without a question, so callers need not test for changes
    // themselves.
    if (!report_.isModified()) return true;
    switch (prompts_.askOrCancel(window_, QStringLiteral("文件已改变,是否存盘?"))) {
        case Prompts::Answer::Cancel:
            return false;
        case Prompts::Answer::No:
            return true;
        case Prompts::Answer::Yes:
            break;
    }
    const QString path = prompts_.chooseFile(saveDialog(filePath()));
    if (path.isEmpty() || !mayWriteOver(path)) return true;
    report_.write(localPath(path));
    written(path);
    return true;
}

void ReportController::NewProject() {
    command([this] {
        if (!promptSaveChanges()) return;
        if (settings_->exec() != QDialog::Accepted) return;
        report_.newReport();
        // Set only once the new report exists: settings that were cancelled must not send the room
        // panel back to its start.
        started_ = true;
    });
}

void ReportController::OpenProject() {
    command([this] {
        if (!promptSaveChanges()) return;
        const QString path = prompts_.chooseFile(openDialog_.get());
        if (!path.isEmpty()) openFile(path);
    });
}

void ReportController::OpenProject(const QString& path) {
    command([&] {
        if (!promptSaveChanges()) return;
        // The caption names the full path, as after the open dialog.
        openFile(QFileInfo(path).absoluteFilePath());
    });
}

void ReportController::openFile(const QString& path) {
    // Only a report joins the recent reports; a text opened by mistake throws first, shown all
    // the same, so the keyboard goes back to the room panel either way.
    started_ = true;
    report_.open(localPath(path));
    written(path);
}

void ReportController::SaveProject() {
    command([this] {
        QString path = filePath();
        if (path.isEmpty()) {
            // A project never opened asks for its file each time.
            path = prompts_.chooseFile(saveDialog(QString()));
            // Nothing was written: the report stays marked as changed.
            if (path.isEmpty()) return;
        } else if (!mayWriteOver(path)) {
            return;
        }
        report_.save(localPath(path));
        written(path);
    });
}

void ReportController::saveProjectAs() {
    // Both questions come before saveAs(), so leaving either of them keeps the report's file and
    // text as they were.
    command([this] {
        const QString path = prompts_.chooseFile(saveDialog(filePath()));
        if (path.isEmpty() || !mayWriteOver(path)) return;
        report_.saveAs(localPath(path));
        written(path);
    });
}

// Builds the dialog on first use and keeps it. The confirm step reads the header when it runs, not
// when it is built, so the same dialog serves whatever report is open later.
SettingsDialog& ReportController::projectSettings() {
    if (!projectSettings_) {
        // A change must leave every room its figures and a header that opens as written.
        auto confirm = [this](const ProjectEntries& entries) {
            const ProjectRecord before = report_.headerProject().project;
            // Starts from a copy, so whatever fillFromEntries() does not set keeps its present
            // value.
            ProjectRecord after = before;
            fillFromEntries(after, entries);
            // The check stands before the assignment: if it throws, changedProject_ is not
            // touched.
            checkProjectChange(before, after).value();
            changedProject_ = after;
        };
        projectSettings_ =
            new SettingsDialog(prompts_, window_, confirm, QStringLiteral("ProjectPagesDlg"),
                               QStringLiteral("修改工程参数"));
    }
    return *projectSettings_;
}

void ReportController::changeProject() {
    command([this] {
        SettingsDialog& settings = projectSettings();
        settings.showProject(report_.headerProject().project);
        if (settings.exec() != QDialog::Accepted) return;
        // Used once below with nothing switched off and then handed to the preview, which can
        // compute the change again for another set. Both read changedProject_, which the accepted
        // pages have just filled.
        auto recompute = [this](const std::set<size_t>& switchedOff) {
            return report_.changeProject(changedProject_, switchedOff);
        };
        // Declared outside the block so that the wait cursor is gone before the preview opens,
        // while the result lives on.
        ProjectChange change;
        {
            const WaitCursor waiting;
            change = recompute({});
        }
        RecomputeDialog preview(window_, std::move(change), recompute);
        if (preview.exec() != QDialog::Accepted) return;
        // The first result was moved into the preview, so the change is taken back from there, in
        // the form the user accepted.
        report_.applyProjectChange(preview.takeChange());
    });
}

void ReportController::editRoom(const RoomBlock& block) {
    command([&] {
        const EditableRoom room = report_.editableRoom(block);
        // The input is an optional value that is dereferenced below; without it there is only the
        // reason to show.
        if (!room.input) {
            prompts_.message(window_, QStringLiteral("这间房间不能修改. ") +
                                          QString::fromStdString(room.reason));
            return;
        }
        // The editor keeps the project for as long as it is open.
        const HeaderReading header = report_.headerProject();
        RoomEditor editor(window_, header.project, *room.input, prompts_);
        if (editor.exec() != QDialog::Accepted) return;
        // Goes straight to the report: the controller's own replaceRoom() would start a second
        // command inside this one.
        report_.replaceRoom(block, editor.block());
    });
}

void ReportController::replaceRoom(const RoomBlock& block, const std::string& bytes) {
    command([&] { report_.replaceRoom(block, bytes); });
}

void ReportController::deleteRoom(const RoomBlock& block) {
    command([&] {
        const QString room = QString::fromStdString(report_.roomName(block));
        if (!prompts_.ask(window_, QStringLiteral("确定删除房间") + room + u'?')) return;
        report_.deleteRoom(block);
    });
}

void ReportController::undo() {
    if (!report_.canUndo()) return;
    // The name is read before the step is undone, since undoing changes which step comes next. The
    // note goes out after command(), so it follows the signals for the change itself.
    const QString step = QString::fromStdString(report_.undoName());
    command([this] { report_.undo(); });
    emit noted(QStringLiteral("已撤销: ") + step);
}

void ReportController::redo() {
    if (!report_.canRedo()) return;
    const QString step = QString::fromStdString(report_.redoName());
    command([this] { report_.redo(); });
    emit noted(QStringLiteral("已重做: ") + step);
}

bool ReportController::mayClose() {
    // Starts as false, so cancelling the save question or an error that ends the steps keeps the
    // program open. This relies on run() finishing the steps before it returns.
    bool may = false;
    prompts_.run(window_, [&] {
        if (!promptSaveChanges()) return;
        may = prompts_.ask(window_, ConfirmDialog::exitQuestion());
    });
    return may;
}

void ReportController::ended() {
    recovery_->ended();
}

// Goes through the left copies one by one: an unreadable one is reported and passed over, a
// declined one is discarded, and the first one restored ends the offers, because there is only one
// open report to restore into.
void ReportController::offerRecovery() {
    for (LeftCopy& left : recovery_->leftCopies()) {
        std::string report;
        WorkingState state;
        try {
            state = readRecoveryFile(left.bytes(), report);
        } catch (const Error& failure) {
            // A copy that this run cannot read (its permissions) is left for a later one; one
            // that reads as no whole copy of this version is kept aside, never deleted.
            const QString why = QString::fromUtf8(failure.what());
            if (failure.kind() == ErrorKind::CannotOpen) {
                prompts_.message(window_, QStringLiteral("%1 这份未保存的计算书留在原处, "
                                                         "下次启动时再恢复")
                                              .arg(why));
                continue;
            }
            const QString kept = userPath(left.keepAsDamaged());
            prompts_.message(window_,
                             QStringLiteral("%1 这份未保存的计算书已保留为 %2").arg(why, kept));
            continue;
        }
        // Nanoseconds to the milliseconds Qt takes: 1,700,000,000,123,456,789 becomes
        // 1,700,000,000,123.
        const QString writtenAt = QDateTime::fromMSecsSinceEpoch(left.writtenNs() / 1'000'000)
                                      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString name = state.filePath.empty()
                                 ? QStringLiteral("未命名")
                                 : QFileInfo(userPath(state.filePath)).fileName();
        if (!prompts_.ask(
                window_,
                QStringLiteral("发现未保存的计算书 %1 (%2),是否恢复?").arg(name, writtenAt))) {
            left.discard();
            continue;
        }
        bool restored = false;
        command([&] {
            report_.restore(state, std::move(report));
            restored = true;
        });
        // This run's own copy holds the state before the one it came from goes.
        recovery_->wait();
        left.discard();
        if (restored) return;
    }
}

}  // namespace hestrel::ui
