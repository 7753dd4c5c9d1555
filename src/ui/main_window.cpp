#include "main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "about_box.h"
#include "confirm_dialog.h"
#include "file_drops.h"
#include "find_bar.h"
#include "print_commands.h"
#include "project_change_dialog.h"
#include "prompts.h"
#include "recent_reports.h"
#include "recovery_keeper.h"
#include "report_file.h"
#include "report_header.h"
#include "report_page_source.h"
#include "report_view.h"
#include "room_editor.h"
#include "room_panels.h"
#include "settings_dialog.h"
#include "summary_window.h"
#include "text_bridge.h"
#include "widgets.h"

namespace hestrel::ui {
namespace {

QWidget* spacer(QWidget* parent, const QString& name, int height) {
    auto* gap = new QWidget(parent);
    gap->setObjectName(name);
    gap->setFixedHeight(height);
    return gap;
}

// The weekday names by the day of the week counted from Monday as 1, as QDate counts.
QString weekdayText(int dayOfWeek) {
    static const char* const names[] = {"星期一", "星期二", "星期三", "星期四",
                                        "星期五", "星期六", "星期日"};
    return QString::fromUtf8(names[(dayOfWeek - 1) % 7]);
}

}  // namespace

void applyProgramFont() {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    QGuiApplication::setFont(font);
}

MainWindow::MainWindow(Calculation& calculation, Prompts& prompts, Clock clock)
    : calculation_(calculation), prompts_(prompts), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Hestrel"));
    setWindowIcon(picture(QStringLiteral(":/icons/app.svg")));
    setMinimumSize(650, 500);
    resize(650, 500);
    connect(new FileDrops(this), &FileDrops::dropped, this,
            [this](const QString& file) { OpenProject(file); });

    buildToolBar();
    buildShortcuts();

    // The room panels and the report are made when a project first shows them.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    column_ = new QVBoxLayout(client);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addStretch(0);
    setCentralWidget(client);

    buildStatusBar();

    recovery_ = new RecoveryKeeper(
        this, [this] { return unsaved(); }, [this] { return workingState(); }, calculation_.report);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    connect(timer_, &QTimer::timeout, this, &MainWindow::tick);
    timer_->start(500);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildEntryPanels() {
    QWidget* client = centralWidget();
    panels_ = new RoomPanels(
        this, calculation_, prompts_, [this] { focusNextChild(); }, [this] { reportChanged(); });
    connect(panels_, &RoomPanels::roomOperationDone, recovery_, &RecoveryKeeper::commandDone);
    connect(panels_, &RoomPanels::edited, recovery_, &RecoveryKeeper::typed);

    auto* reportPanel = new QFrame(client);
    reportPanel->setObjectName(QStringLiteral("Panel4"));
    reportPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* fill = new QVBoxLayout(reportPanel);
    fill->setContentsMargins(1, 1, 1, 1);
    report_ = new ReportView(reportPanel, QStringLiteral("FHMemo"), QStringLiteral("计算书"),
                             calculation_.report);
    fill->addWidget(report_);
    findBar_ = new FindBar(reportPanel, *report_);
    fill->addWidget(findBar_);

    // Top to bottom; the report takes whatever height the window has to spare.
    entryElements_ = {spacer(client, QStringLiteral("Bevel2"), 4), panels_->roomPanel(),
                      spacer(client, QStringLiteral("Bevel1"), 4), panels_->elementPanel(),
                      spacer(client, QStringLiteral("Bevel3"), 4), panels_->sheetPanel(),
                      spacer(client, QStringLiteral("Bevel4"), 4), reportPanel,
                      spacer(client, QStringLiteral("Bevel5"), 2)};
    for (size_t i = 0; i < entryElements_.size(); ++i) {
        QWidget* element = entryElements_[i];
        column_->insertWidget(static_cast<int>(i), element, element == reportPanel ? 1 : 0);
    }

    buildReportCommands();

    std::vector<QWidget*> order = panels_->keyboardOrder();
    order.push_back(report_);
    for (size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void MainWindow::setDialogs(SettingsDialog* settings, AboutBox* about) {
    settings_ = settings;
    about_ = about;
}

void MainWindow::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("MyToolBar"));
    bar->setAccessibleName(QStringLiteral("工具栏"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(32, 32));
    bar->setFixedHeight(43);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, bar);

    struct Tool {
        const char* name;
        const char* caption;
        const char* hint;
        const char* icon;
        void (MainWindow::*click)();
    };
    const Tool tools[] = {
        {"NewTbtn", "新建", "新工程 (Ctrl+N)", ":/icons/new.svg", &MainWindow::NewProject},
        {"OpenTbtn", "打开", "继续旧工程 (Ctrl+O)", ":/icons/open.svg", &MainWindow::OpenProject},
        {"SaveTbtn", "存盘", "保存当前文件 (Ctrl+S)", ":/icons/save.svg", &MainWindow::SaveProject},
        {"SummaryTbtn", "汇总", "工程汇总", ":/icons/summary.svg", &MainWindow::ShowSummary},
        {"ProjectTbtn", "参数", "修改本工程参数并重算全部房间", ":/icons/project.svg",
         &MainWindow::ChangeProject},
        {"PrintTbtn", "打印", "打印计算书 (Ctrl+P)", ":/icons/print.svg", &MainWindow::PrintReport},
        {"ExitTbtn", "退出", "退出Hestrel", ":/icons/exit.svg", nullptr},
        {"AboutTbtn", "关于", "关于Hestrel", ":/icons/about.svg", nullptr},
    };
    for (const Tool& tool : tools) {
        auto* button = new QToolButton(bar);
        nameControl(button, QString::fromLatin1(tool.name), QString::fromUtf8(tool.caption));
        button->setText(QString::fromUtf8(tool.caption));
        button->setToolTip(QString::fromUtf8(tool.hint));
        button->setIcon(picture(QString::fromLatin1(tool.icon)));
        button->setIconSize(QSize(32, 32));
        button->setFixedSize(39, 39);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(button);
        if (tool.click) connect(button, &QToolButton::clicked, this, tool.click);
        if (tool.click == &MainWindow::SaveProject) {
            saveButton_ = button;
            buildSaveMenu(bar);
        }
        if (tool.click == &MainWindow::ShowSummary) summaryButton_ = button;
        if (tool.click == &MainWindow::ChangeProject) projectButton_ = button;
        if (tool.click == &MainWindow::PrintReport) buildPrintMenu(button);
    }
    saveButton_->setEnabled(false);
    // The summary needs a report to sum up, a change of the project a header to start from.
    summaryButton_->setEnabled(false);
    projectButton_->setEnabled(false);
    recent_ = new RecentReports(bar->findChild<QToolButton*>(QStringLiteral("OpenTbtn")));
    connect(recent_, &RecentReports::chosen, this, &MainWindow::openRecent);
    connect(bar->findChild<QToolButton*>(QStringLiteral("ExitTbtn")), &QToolButton::clicked, this,
            &QWidget::close);
    connect(bar->findChild<QToolButton*>(QStringLiteral("AboutTbtn")), &QToolButton::clicked, this,
            [this] {
                if (about_) about_->exec();
            });
}

void MainWindow::buildPrintMenu(QToolButton* button) {
    print_ = std::make_unique<PrintCommands>(this, prompts_);
    printButton_ = button;
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("PrintMenu"));
    const std::tuple<const char*, const char*, void (MainWindow::*)()> items[] = {
        {"PrintAct", "打印...", &MainWindow::PrintReport},
        {"PreviewAct", "打印预览...", &MainWindow::PreviewReport},
        {"PdfAct", "导出PDF...", &MainWindow::ExportReportPdf},
    };
    for (const auto& [name, caption, run] : items) {
        QAction* action = menu->addAction(QString::fromUtf8(caption), this, run);
        action->setObjectName(QString::fromLatin1(name));
    }
    printAction_ = menu->actions().constFirst();
    printAction_->setShortcut(QKeySequence::Print);
    printAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(printAction_);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // Room for the arrow that opens the menu.
    button->setFixedSize(52, 39);
    button->setEnabled(false);
}

void MainWindow::buildSaveMenu(QToolBar* bar) {
    // The arrow beside 存盘 stays usable when there is nothing new to save: 另存为 writes a
    // copy under another name at any time.
    saveMenuButton_ = new QToolButton(bar);
    nameControl(saveMenuButton_, QStringLiteral("SaveMenuTbtn"), QStringLiteral("存盘选项"));
    saveMenuButton_->setToolTip(QStringLiteral("另存为 (Ctrl+Shift+S)"));
    saveMenuButton_->setArrowType(Qt::DownArrow);
    saveMenuButton_->setPopupMode(QToolButton::InstantPopup);
    saveMenuButton_->setAutoRaise(true);
    saveMenuButton_->setFocusPolicy(Qt::NoFocus);
    saveMenuButton_->setFixedSize(13, 39);
    saveMenuButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(saveMenuButton_);
    menu->setObjectName(QStringLiteral("SaveMenu"));
    saveMenuButton_->setMenu(menu);
    saveMenuButton_->setEnabled(false);
    bar->addWidget(saveMenuButton_);
}

QAction* MainWindow::windowAction(const char* name, const QKeySequence& keys,
                                  void (MainWindow::*run)()) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, run);
    addAction(action);
    return action;
}

void MainWindow::buildShortcuts() {
    windowAction("NewAct", QKeySequence::New, &MainWindow::NewProject);
    windowAction("OpenAct", QKeySequence::Open, &MainWindow::OpenProject);
    // Ctrl+S saves at once, without waiting for the tick that enables the button.
    saveAction_ = windowAction("SaveAct", QKeySequence::Save, &MainWindow::saveIfChanged);
    saveAction_->setEnabled(false);
    saveAsAction_ = windowAction("SaveAsAct", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                                 &MainWindow::SaveProjectAs);
    saveAsAction_->setText(QStringLiteral("另存为..."));
    saveAsAction_->setEnabled(false);
    saveMenuButton_->menu()->addAction(saveAsAction_);
    findAction_ =
        windowAction("FindAct", QKeySequence(Qt::CTRL | Qt::Key_F), &MainWindow::findInReport);
    goToRoomAction_ =
        windowAction("GoToRoomAct", QKeySequence(Qt::CTRL | Qt::Key_G), &MainWindow::goToRoom);
    // Both work in the report, shown with the panels.
    findAction_->setEnabled(false);
    goToRoomAction_->setEnabled(false);
}

void MainWindow::openRecent(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        recent_->remove(path);
        prompts_.message(this, QStringLiteral("计算书 %1 已不存在, 已从最近的计算书中删去.")
                                   .arg(QDir::toNativeSeparators(path)));
        return;
    }
    OpenProject(path);
}

void MainWindow::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StbBar"));
    bar->setFixedHeight(28);
    setStatusBar(bar);
    // The panels sit in one strip of their own, close together as on a classic status bar.
    auto* strip = new QWidget(bar);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const std::tuple<int, Qt::Alignment, const char*> panels[] = {
        {300, Qt::AlignLeft, ""},
        {50, Qt::AlignCenter, ""},
        {100, Qt::AlignCenter, ""},
        {70, Qt::AlignCenter, ""},
        {50, Qt::AlignCenter, "QRV软件工作室"},
    };
    for (size_t i = 0; i < status_.size(); ++i) {
        const auto& [width, alignment, text] = panels[i];
        auto* label = new QLabel(QString::fromUtf8(text), strip);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(alignment | Qt::AlignVCenter);
        label->setMinimumWidth(width);
        const bool last = i + 1 == status_.size();
        if (!last) label->setFixedWidth(width);
        row->addWidget(label, last ? 1 : 0);
        status_[i] = label;
    }
    bar->addWidget(strip, 1);
}

QFileDialog& MainWindow::fileDialog(bool save) {
    // Made when first needed, as a file dialog takes long to make; then kept, so that it opens
    // again in the folder last used.
    QFileDialog*& dialog = save ? saveDialog_ : openDialog_;
    if (dialog) return *dialog;
    dialog = makeFileDialog(this, save ? QStringLiteral("MySaveDlg") : QStringLiteral("MyOpenDlg"),
                            save ? QStringLiteral("保存计算书") : QStringLiteral("打开计算书"),
                            QStringLiteral("文本文件 (*.txt)"), QStringLiteral("txt"), save);
    return *dialog;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownBefore_) return;  // a window restored from the task bar is no first showing
    shownBefore_ = true;
    HideEntryPanels();
    showDate();
    calculation_.sheet.SlotLoads.fill(0);
    calculation_.sheet.RoomNo = 1;
}

void MainWindow::showDate() {
    const QDate today = clock_().date();
    status_[2]->setText(
        QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day()));
    status_[3]->setText(weekdayText(today.dayOfWeek()));
}

void MainWindow::tick() {
    const bool modified = calculation_.report.isModified();
    saveButton_->setEnabled(modified);
    status_[1]->setText(modified ? QStringLiteral("已更改") : QString());
}

void MainWindow::ShowEntryPanels() {
    if (!panels_) buildEntryPanels();
    for (QWidget* element : entryElements_) element->setVisible(true);
    panelsShown_ = true;
    enableReportCommands(true);
    updateProjectButton();
}

void MainWindow::enableReportCommands(bool enabled) {
    for (QWidget* needsReport :
         std::initializer_list<QWidget*>{printButton_, summaryButton_, saveMenuButton_}) {
        needsReport->setEnabled(enabled);
    }
    for (QAction* needsReport :
         {printAction_, saveAction_, saveAsAction_, findAction_, goToRoomAction_}) {
        needsReport->setEnabled(enabled);
    }
}

void MainWindow::ShowSummary() {
    if (!summary_) {
        SummaryActions actions;
        actions.showLine = [this](int line) { showReportLine(line); };
        actions.editRoom = [this](const RoomBlock& block) { editRoom(block); };
        actions.deleteRoom = [this](const RoomBlock& block) { deleteRoom(block); };
        actions.undo = [this] { undoCorrection(); };
        actions.redo = [this] { redoCorrection(); };
        actions.documentPath = [this] { return currentFile_; };
        summary_ = new SummaryWindow(this, calculation_.report, prompts_, std::move(actions));
    }
    summary_->show();
    summary_->raise();
    summary_->activateWindow();
}

void MainWindow::showReportLine(int line) {
    report_->refresh();
    report_->selectLine(line);
    raise();
    activateWindow();
}

void MainWindow::HideEntryPanels() {
    for (QWidget* element : entryElements_) element->setVisible(false);
    panelsShown_ = false;
    enableReportCommands(false);
    projectButton_->setEnabled(false);
}

void MainWindow::buildReportCommands() {
    report_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(report_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        std::unique_ptr<QMenu> menu(reportMenu(at));
        menu->exec(report_->viewport()->mapToGlobal(at));
    });
    // Corrections of rooms are undone from the report as from the summary.
    const std::pair<QKeySequence, void (MainWindow::*)()> keys[] = {
        {QKeySequence::Undo, &MainWindow::undoCorrection},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), &MainWindow::redoCorrection},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &MainWindow::redoCorrection},
    };
    for (const auto& [sequence, command] : keys) {
        auto* shortcut = new QShortcut(sequence, report_);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, command);
    }
}

QMenu* MainWindow::reportMenu(QPoint at) {
    QMenu* menu = report_->createContextMenu();
    menu->setObjectName(QStringLiteral("ReportMenu"));
    const int line = report_->lineAt(at);
    const RoomIndex index = indexRooms(calculation_.report.text());
    const std::optional<size_t> block = blockAtLine(index, line);
    if (!block || !index.blocks[*block].hasRoom()) return menu;
    const RoomBlock room = index.blocks[*block];
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("修改此房间...")), &QAction::triggered, this,
            [this, room] { editRoom(room); });
    connect(menu->addAction(QStringLiteral("删除此房间")), &QAction::triggered, this,
            [this, room] { deleteRoom(room); });
    return menu;
}

void MainWindow::findInReport() {
    findBar_->open();
}

void MainWindow::goToRoom() {
    const QString number =
        prompts_.askText(this, QStringLiteral("GoToRoomDlg"), QStringLiteral("转到房间"),
                         QStringLiteral("房间编号:"));
    if (number.isEmpty()) return;
    prompts_.run(this, [&] {
        report_->refresh();
        const std::string& text = calculation_.report.text();
        const RoomIndex index = indexRooms(text);
        const std::vector<size_t> rooms = roomsNumbered(index, text, toGbk(number));
        if (rooms.empty()) {
            prompts_.message(this, QStringLiteral("没有编号为 %1 的房间.").arg(number));
            return;
        }
        // Asked again, the next room of that number; after the last, the first again.
        const int shown = report_->caretLine();
        size_t chosen = rooms.front();
        for (size_t block : rooms) {
            if (index.blocks[block].roomLine > shown) {
                chosen = block;
                break;
            }
        }
        const RoomBlock& room = index.blocks[chosen];
        report_->showText(room.roomBegin, room.end);
    });
}

ProjectRecord MainWindow::reportProject(std::string* error) const {
    const std::string& text = calculation_.report.text();
    return readHeaderValues(std::string_view(text).substr(0, headerEnd(text)), error);
}

void MainWindow::updateProjectButton() {
    std::string error;
    reportProject(&error);
    projectButton_->setEnabled(panelsShown_ && error.empty());
}

SettingsDialog& MainWindow::projectSettings() {
    if (!projectSettings_) {
        projectSettings_ =
            new SettingsDialog(changedProject_, prompts_, this, QStringLiteral("ProjectPagesDlg"),
                               QStringLiteral("修改工程参数"));
    }
    return *projectSettings_;
}

void MainWindow::ChangeProject() {
    command([this] {
        SettingsDialog& settings = projectSettings();
        settings.showProject(reportProject());
        if (settings.exec() != QDialog::Accepted) return;
        auto recompute = [this](const std::set<size_t>& switchedOff) {
            return changeProject(calculation_.report.text(), changedProject_, switchedOff);
        };
        ProjectChange change;
        {
            const WaitCursor waiting;
            change = recompute({});
        }
        RecomputeDialog preview(this, std::move(change), recompute);
        if (preview.exec() != QDialog::Accepted) return;
        applyProjectChange(preview.takeChange());
    });
}

void MainWindow::applyProjectChange(ProjectChange change) {
    if (change.report != calculation_.report.text()) {
        corrections_.changeProject(calculation_.report, std::move(change.report), calculation_.JZCS,
                                   change.after);
    }
    followProject(change.after);
}

void MainWindow::followProject(const ProjectRecord& project) {
    const ProjectRecord before = calculation_.JZCS;
    calculation_.JZCS = project;
    calculation_.entry.followProjectChange(before);
    if (panels_) panels_->refresh();
    status_[0]->setText(fromGbk(project.jzXinXi).simplified());
}

void MainWindow::editRoom(const RoomBlock& block) {
    const ProjectRecord project = reportProject();
    const EditableRoom room = editableRoom(calculation_.report.text(), block, project.jzCengShu);
    if (!room.input) {
        prompts_.message(this,
                         QStringLiteral("这间房间不能修改. ") + fromMessage(room.reason.c_str()));
        return;
    }
    RoomEditor editor(this, project, *room.input, prompts_);
    if (editor.exec() != QDialog::Accepted) return;
    replaceRoom(block, editor.block());
}

void MainWindow::replaceRoom(const RoomBlock& block, const std::string& bytes) {
    corrections_.replaceRoom(calculation_.report, block, bytes);
    correctionDone();
}

void MainWindow::deleteRoom(const RoomBlock& block) {
    const std::string& text = calculation_.report.text();
    const std::optional<RoomHeaderTexts> header = readRoomHeader(
        std::string_view(text).substr(block.headerBegin, block.headerEnd - block.headerBegin));
    const QString room = header ? fromGbk(std::string(header->roomNumber)) + u' ' +
                                      fromGbk(std::string(header->roomType))
                                : QString();
    if (!prompts_.ask(this, QStringLiteral("确定删除房间") + room + u'?')) return;
    corrections_.deleteRoom(calculation_.report, block);
    correctionDone();
}

void MainWindow::correctionDone() {
    reportChanged();
    recovery_->commandDone();
}

void MainWindow::undoCorrection() {
    if (const ProjectRecord* project = corrections_.undo(calculation_.report)) {
        followProject(*project);
    }
    correctionDone();
}

void MainWindow::redoCorrection() {
    if (const ProjectRecord* project = corrections_.redo(calculation_.report)) {
        followProject(*project);
    }
    correctionDone();
}

void MainWindow::reportChanged() {
    if (report_) report_->refresh();
    if (summary_) summary_->follow();
    updateProjectButton();
}

void MainWindow::command(const std::function<void()>& steps) {
    prompts_.run(this, steps);
    if (panels_) panels_->refresh();
    reportChanged();
    recovery_->commandDone();
}

FileIdentity MainWindow::writeReport(const QString& path) {
    FileIdentity written;
    writeReportFile(localPath(path), calculation_.report.text(), &written);
    if (!currentFile_.isEmpty() && sameFile(localPath(path), localPath(currentFile_))) {
        onDisk_ = written;
    }
    recent_->add(path);
    return written;
}

QFileDialog& MainWindow::saveDialog(const QString& report) {
    QFileDialog& dialog = fileDialog(true);
    if (report.isEmpty()) {
        const QString last = recent_->list().value(0);
        if (!last.isEmpty()) dialog.setDirectory(QFileInfo(last).absolutePath());
        dialog.selectFile(QString());
    } else {
        const QFileInfo file(report);
        dialog.setDirectory(file.absolutePath());
        dialog.selectFile(file.fileName());
    }
    return dialog;
}

bool MainWindow::mayWriteOver(const QString& path) {
    if (currentFile_.isEmpty() || !onDisk_ || !sameFile(localPath(path), localPath(currentFile_)) ||
        !changedOnDisk(localPath(currentFile_), *onDisk_)) {
        return true;
    }
    // Their rooms stay unless the user says otherwise; ours stay unsaved.
    return prompts_.ask(this, QStringLiteral("文件已被其他程序修改,是否覆盖?"));
}

void MainWindow::showCaption() {
    setWindowTitle(currentFile_.isEmpty() ? QStringLiteral("Hestrel")
                                          : QStringLiteral("Hestrel - [%1]").arg(currentFile_));
}

void MainWindow::PromptSaveChanges() {
    if (!prompts_.ask(this, QStringLiteral("文件已改变,是否存盘?"))) return;
    const QString path = prompts_.chooseFile(saveDialog(currentFile_));
    if (!path.isEmpty() && mayWriteOver(path)) writeReport(path);
}

void MainWindow::NewProject() {
    command([this] {
        if (calculation_.report.isModified()) PromptSaveChanges();
        if (settings_->exec() != QDialog::Accepted) return;
        ShowEntryPanels();
        WriteProjectHeader(calculation_.report, calculation_.JZCS, calculation_.sheet);
        // A new report has no file yet: Save must never write it over the one opened before.
        currentFile_.clear();
        onDisk_.reset();
        showCaption();
        calculation_.entry.projectReady();
        // The description on one line, as much of it as the panel shows.
        status_[0]->setText(fromGbk(calculation_.JZCS.jzXinXi).simplified());
        calculation_.entry.showIndoorTemperature(calculation_.JZCS.nWenDu);
        calculation_.entry.followProjectTemperatures();
    });
}

void MainWindow::OpenProject() {
    command([this] {
        if (calculation_.report.isModified()) PromptSaveChanges();
        const QString path = prompts_.chooseFile(fileDialog(false));
        if (!path.isEmpty()) openFile(path);
    });
}

void MainWindow::OpenProject(const QString& path) {
    command([&] {
        if (calculation_.report.isModified()) PromptSaveChanges();
        // The caption names the full path, as after the open dialog.
        openFile(QFileInfo(path).absoluteFilePath());
    });
}

void MainWindow::openFile(const QString& path) {
    ShowEntryPanels();
    FileIdentity read;
    calculation_.report.load(readReportFile(localPath(path), &read));
    // Only a report joins the recent reports; a text opened by mistake does not.
    const std::string& text = calculation_.report.text();
    if (!headerProblem(std::string_view(text).substr(0, headerEnd(text)))) recent_->add(path);
    currentFile_ = path;
    onDisk_ = read;
    showCaption();
    calculation_.entry.projectReady();
    report_->refresh();
    ReadProjectHeader(calculation_.report.text(), calculation_.JZCS, calculation_.sheet,
                      calculation_.entry);
    calculation_.entry.followProjectTemperatures();
}

void MainWindow::SaveProject() {
    command([this] {
        QString path = currentFile_;
        if (path.isEmpty()) {
            // A project never opened asks for its file each time.
            path = prompts_.chooseFile(saveDialog(QString()));
            // Nothing was written: the report stays marked as changed.
            if (path.isEmpty()) return;
        } else if (!mayWriteOver(path)) {
            return;
        }
        writeReport(path);
        calculation_.report.clearModified();
    });
}

void MainWindow::saveIfChanged() {
    if (calculation_.report.isModified()) SaveProject();
}

void MainWindow::SaveProjectAs() {
    command([this] {
        const QString path = prompts_.chooseFile(saveDialog(currentFile_));
        if (path.isEmpty() || !mayWriteOver(path)) return;
        const FileIdentity written = writeReport(path);
        currentFile_ = path;
        onDisk_ = written;
        showCaption();
        calculation_.report.clearModified();
    });
}

bool MainWindow::unsaved() const {
    return calculation_.report.isModified() || !calculation_.sheet.RoomSheet.text().empty();
}

WorkingState MainWindow::workingState() const {
    WorkingState state;
    state.reportModified = calculation_.report.isModified();
    state.filePath = localPath(currentFile_);
    state.onDisk = onDisk_;
    state.description = status_[0]->text().toStdString();
    state.panelsShown = panelsShown_;
    state.project = calculation_.JZCS;
    state.sheet = calculation_.sheet;
    state.form = calculation_.entry.form();
    return state;
}

void MainWindow::restore(const WorkingState& state, std::string report) {
    calculation_.JZCS = state.project;
    calculation_.sheet = state.sheet;
    calculation_.entry.restoreForm(state.form);
    calculation_.report.restore(std::move(report), state.reportModified);
    currentFile_ = QFile::decodeName(QByteArray::fromStdString(state.filePath));
    onDisk_ = state.onDisk;
    showCaption();
    status_[0]->setText(QString::fromStdString(state.description));
    if (state.panelsShown) ShowEntryPanels();
}

void MainWindow::offerRecovery() {
    for (LeftCopy& left : recovery_->leftCopies()) {
        std::string report;
        WorkingState state;
        try {
            state = readRecoveryFile(left.bytes(), report);
        } catch (const Error& failure) {
            const QString kept = QFile::decodeName(QByteArray::fromStdString(left.keepAsDamaged()));
            prompts_.message(this, QStringLiteral("%1 这份未保存的计算书已保留为 %2")
                                       .arg(fromMessage(failure.what()), kept));
            continue;
        }
        const QString written = QDateTime::fromMSecsSinceEpoch(left.writtenNs() / 1'000'000)
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString name =
            state.filePath.empty()
                ? QStringLiteral("未命名")
                : QFileInfo(QFile::decodeName(QByteArray::fromStdString(state.filePath)))
                      .fileName();
        if (!prompts_.ask(
                this, QStringLiteral("发现未保存的计算书 %1 (%2),是否恢复?").arg(name, written))) {
            left.discard();
            continue;
        }
        bool restored = false;
        command([&] {
            restore(state, std::move(report));
            restored = true;
        });
        // This run's own copy holds the state before the one it came from goes.
        recovery_->wait();
        left.discard();
        if (restored) return;
    }
}

void MainWindow::PrintReport() {
    ReportPageSource pages(calculation_.report.text(), currentFile_);
    print_->setReportPath(currentFile_);
    print_->print(pages);
}

void MainWindow::PreviewReport() {
    ReportPageSource pages(calculation_.report.text(), currentFile_);
    print_->setReportPath(currentFile_);
    print_->preview(pages);
}

void MainWindow::ExportReportPdf() {
    ReportPageSource pages(calculation_.report.text(), currentFile_);
    print_->setReportPath(currentFile_);
    const QFileInfo report(currentFile_);
    print_->exportPdf(
        pages, currentFile_.isEmpty()
                   ? QString()
                   : report.dir().filePath(report.completeBaseName() + QStringLiteral(".pdf")));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    prompts_.run(this, [&] {
        if (calculation_.report.isModified()) PromptSaveChanges();
        mayClose = prompts_.ask(this, ConfirmDialog::exitQuestion());
    });
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
    recovery_->ended();
    emit closed();
}

}  // namespace hestrel::ui
