#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "ui/about_box.h"
#include "ui/file_drops.h"
#include "ui/print/print_commands.h"
#include "ui/print/report_page_source.h"
#include "ui/prompts.h"
#include "ui/recent_reports.h"
#include "ui/report_controller.h"
#include "ui/report_view/report_panel.h"
#include "ui/report_view/report_view.h"
#include "ui/room_panels.h"
#include "ui/status_panels.h"
#include "ui/summary/summary_window.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

// A dialog or a window of the program that closes gives the keyboard back to the window it came
// from (the first of its owners still shown), as a window manager does; on a bare X server the
// keyboard would otherwise go nowhere and the next key would be lost. A window hidden while the
// user works elsewhere leaves the keyboard where it is.
bool returnFocusFromWindow(QObject* watched, QEvent* event) {
    auto* closing = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::Hide || !closing || !closing->isWindow() ||
        !closing->parentWidget()) {
        return false;
    }
    const Qt::WindowType type = closing->windowType();
    if (type != Qt::Dialog && type != Qt::Window) return false;
    // By the time it is told, the closing window has let go of the keyboard already.
    const QWidget* active = QApplication::activeWindow();
    if (!closing->isModal() && active && active != closing) return false;
    QWidget* owner = closing->parentWidget()->window();
    while (!owner->isVisible() && owner->parentWidget()) owner = owner->parentWidget()->window();
    QTimer::singleShot(0, owner, [owner] {
        QWidget* modal = QApplication::activeModalWidget();
        if (owner->isVisible() && (!modal || modal == owner)) owner->activateWindow();
    });
    return false;
}

// A tool bar button that the keyboard reaches: Tab gives it the focus and the arrows move along
// the bar; Enter or Space presses it, Down opens its menu.
void toolBarKeys(QToolButton* button) {
    pressableByKeys(button);
    hookEvents(button, button, [button](QObject*, QEvent* event) {
        if (event->type() != QEvent::KeyPress || !button->menu() ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down) {
            return false;
        }
        button->showMenu();
        return true;
    });
}

// The key of a tool bar button, wherever the focus is: it presses the button when the button
// is available. 退出's also answers the desktop's own key for quitting, where it has another.
void pressedByKey(QToolButton* button, const QKeySequence& key) {
    QWidget* window = button->window();
    QAction* action = windowAction(
        window, button->objectName().replace(QStringLiteral("Tbtn"), QStringLiteral("Act")), key,
        [button] {
            if (button->isEnabled()) button->click();
        });
    if (key == kQuitKey) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
        if (!keys.contains(key)) keys.prepend(key);
        action->setShortcuts(keys);
    }
}

QWidget* spacer(QWidget* parent, const QString& name, int height) {
    auto* gap = new QWidget(parent);
    gap->setObjectName(name);
    gap->setFixedHeight(height);
    return gap;
}

}  // namespace

MainWindow::MainWindow(Prompts& prompts, Clock clock)
    : controller_(*new ReportController(prompts, this)),
      prompts_(prompts),
      clock_(std::move(clock)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Hestrel"));
    setWindowIcon(picture(QStringLiteral(":/icons/app.svg")));
    setMinimumSize(650, 500);
    resize(650, 500);
    connect(new FileDrops(this), &FileDrops::dropped, &controller_,
            qOverload<const QString&>(&ReportController::OpenProject));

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

    status_ = std::make_unique<StatusPanels>(this);
    setStatusBar(status_->bar());
    connectController();

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    connect(timer_, &QTimer::timeout, this, &MainWindow::tick);
    timer_->start(500);
    hookEvents(qApp, this, returnFocusFromWindow);
}

MainWindow::~MainWindow() = default;

void MainWindow::connectController() {
    controller_.setRecentReports(recent_);
    connect(&controller_, &ReportController::activated, this, &MainWindow::ShowEntryPanels);
    connect(&controller_, &ReportController::reportChanged, this, &MainWindow::reportChanged);
    connect(&controller_, &ReportController::projectChanged, this, &MainWindow::projectChanged);
    connect(&controller_, &ReportController::fileChanged, this, &MainWindow::showCaption);
    connect(&controller_, &ReportController::modifiedChanged, this, &MainWindow::modifiedChanged);
    connect(&controller_, &ReportController::lineRequested, this, &MainWindow::showReportLine);
    connect(&controller_, &ReportController::noted, this,
            [this](const QString& text) { status_->showNote(text, 4000); });
}

void MainWindow::buildEntryPanels() {
    QWidget* client = centralWidget();
    panels_ = new RoomPanels(this, controller_, prompts_);
    connect(panels_, &RoomPanels::noted, this,
            [this](const QString& text) { status_->showNote(text, 10000); });

    reportPanel_ = new ReportPanel(client, controller_, prompts_);

    // Top to bottom; the report takes whatever height the window has to spare.
    entryElements_ = {spacer(client, QStringLiteral("Bevel2"), 4), panels_->roomPanel(),
                      spacer(client, QStringLiteral("Bevel1"), 4), panels_->elementPanel(),
                      spacer(client, QStringLiteral("Bevel3"), 4), panels_->sheetPanel(),
                      spacer(client, QStringLiteral("Bevel4"), 4), reportPanel_,
                      spacer(client, QStringLiteral("Bevel5"), 2)};
    for (size_t i = 0; i < entryElements_.size(); ++i) {
        QWidget* element = entryElements_[i];
        column_->insertWidget(static_cast<int>(i), element, element == reportPanel_ ? 1 : 0);
    }

    std::vector<QWidget*> order = panels_->keyboardOrder();
    order.push_back(reportPanel_->view());
    for (size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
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

    ReportController* report = &controller_;
    // Each command's hint names its key. New, Open, Save and Print have theirs among the window's
    // keys (buildShortcuts); the others' keys press their button, when it is available.
    struct Tool {
        const char* name;
        const char* caption;
        const char* hint;
        const char* icon;
        QKeySequence key;
        bool keyPressesButton;
        std::function<void()> click;
    };
    const Tool tools[] = {
        {"NewTbtn", "新建", "新工程", ":/icons/new.svg", QKeySequence::New, false,
         [report] { report->NewProject(); }},
        {"OpenTbtn", "打开", "继续旧工程", ":/icons/open.svg", QKeySequence::Open, false,
         [report] { report->OpenProject(); }},
        {"SaveTbtn", "存盘", "保存当前文件", ":/icons/save.svg", QKeySequence::Save, false,
         [report] { report->SaveProject(); }},
        {"SummaryTbtn", "汇总", "工程汇总", ":/icons/summary.svg", kSummaryKey, true,
         [this] { ShowSummary(); }},
        {"ProjectTbtn", "参数", "修改本工程参数并重算全部房间", ":/icons/project.svg", kProjectKey,
         true, [report] { report->changeProject(); }},
        {"PrintTbtn", "打印", "打印计算书", ":/icons/print.svg", QKeySequence::Print, false,
         [this] { printAction_->trigger(); }},
        {"ExitTbtn", "退出", "退出Hestrel", ":/icons/exit.svg", kQuitKey, true,
         [this] { close(); }},
        {"AboutTbtn", "关于", "关于Hestrel", ":/icons/about.svg", QKeySequence::HelpContents, true,
         [this] {
             if (about_) about_->exec();
         }},
    };
    for (const Tool& tool : tools) {
        auto* button = new QToolButton(bar);
        const QString name = QString::fromLatin1(tool.name);
        nameControl(button, name, QString::fromUtf8(tool.caption));
        button->setText(QString::fromUtf8(tool.caption));
        button->setToolTip(QStringLiteral("%1 (%2)").arg(
            QString::fromUtf8(tool.hint), tool.key.toString(QKeySequence::NativeText)));
        button->setIcon(picture(QString::fromLatin1(tool.icon)));
        button->setIconSize(QSize(32, 32));
        button->setFixedSize(39, 39);
        button->setAutoRaise(true);
        toolBarKeys(button);
        bar->addWidget(button);
        connect(button, &QToolButton::clicked, this, tool.click);
        if (tool.keyPressesButton) pressedByKey(button, tool.key);
        if (name == u"SaveTbtn") {
            saveButton_ = button;
            buildSaveMenu(bar);
        }
        if (name == u"SummaryTbtn") summaryButton_ = button;
        if (name == u"ProjectTbtn") projectButton_ = button;
        if (name == u"PrintTbtn") buildPrintMenu(button);
    }
    saveButton_->setEnabled(false);
    // The summary needs a report to sum up, a change of the project a header to start from.
    summaryButton_->setEnabled(false);
    projectButton_->setEnabled(false);
    recent_ = new RecentReports(bar->findChild<QToolButton*>(QStringLiteral("OpenTbtn")));
    connect(recent_, &RecentReports::chosen, this, &MainWindow::openRecent);
}

void MainWindow::buildPrintMenu(QToolButton* button) {
    print_ = std::make_unique<PrintCommands>(this, prompts_);
    printButton_ = button;
    button->setMenu(print_->menu(button, QString(), [this] {
        const QString file = controller_.filePath();
        const QFileInfo report(file);
        return PrintCommands::Printed{
            std::make_unique<ReportPageSource>(controller_.report().text().text(), file), file,
            file.isEmpty()
                ? QString()
                : report.dir().filePath(report.completeBaseName() + QStringLiteral(".pdf"))};
    }));
    printAction_ = button->menu()->actions().constFirst();
    printAction_->setShortcut(QKeySequence::Print);
    printAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(printAction_);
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
    toolBarKeys(saveMenuButton_);
    saveMenuButton_->setFixedSize(13, 39);
    saveMenuButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(saveMenuButton_);
    menu->setObjectName(QStringLiteral("SaveMenu"));
    saveMenuButton_->setMenu(menu);
    saveMenuButton_->setEnabled(false);
    bar->addWidget(saveMenuButton_);
}

void MainWindow::buildShortcuts() {
    ReportController* report = &controller_;
    windowAction(this, QStringLiteral("NewAct"), QKeySequence::New,
                 [report] { report->NewProject(); });
    windowAction(this, QStringLiteral("OpenAct"), QKeySequence::Open,
                 [report] { report->OpenProject(); });
    // Enabled while the report is changed, as 存盘 is.
    saveAction_ = windowAction(this, QStringLiteral("SaveAct"), QKeySequence::Save,
                               [report] { report->SaveProject(); });
    saveAction_->setEnabled(false);
    saveAsAction_ = windowAction(this, QStringLiteral("SaveAsAct"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                                 [report] { report->saveProjectAs(); });
    saveAsAction_->setText(QStringLiteral("另存为..."));
    saveAsAction_->setEnabled(false);
    saveMenuButton_->menu()->addAction(saveAsAction_);
    findAction_ = windowAction(this, QStringLiteral("FindAct"), QKeySequence(Qt::CTRL | Qt::Key_F),
                               [this] { reportPanel_->openFind(); });
    goToRoomAction_ =
        windowAction(this, QStringLiteral("GoToRoomAct"), QKeySequence(Qt::CTRL | Qt::Key_G),
                     [this] { reportPanel_->goToRoom(); });
    // Both work in the report, shown with the panels.
    findAction_->setEnabled(false);
    goToRoomAction_->setEnabled(false);
    // The report's corrections, deletions and changes of the project are undone from wherever
    // the focus is; a text field with typing of its own to undo keeps the keys for it.
    windowAction(this, QStringLiteral("UndoAct"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                 [report] { report->undo(); });
    QAction* redo = windowAction(this, QStringLiteral("RedoAct"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Y), [report] { report->redo(); });
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
}

void MainWindow::openRecent(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        recent_->remove(path);
        prompts_.message(this, QStringLiteral("计算书 %1 已不存在, 已从最近的计算书中删去.")
                                   .arg(QDir::toNativeSeparators(path)));
        return;
    }
    controller_.OpenProject(path);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownBefore_) return;  // a window restored from the task bar is no first showing
    shownBefore_ = true;
    HideEntryPanels();
    status_->showDate(clock_().date());
}

void MainWindow::tick() {
    status_->showModified(controller_.report().isModified());
}

void MainWindow::modifiedChanged(bool modified) {
    saveButton_->setEnabled(modified);
    saveAction_->setEnabled(modified && panelsShown_);
}

void MainWindow::ShowEntryPanels() {
    if (!panels_) buildEntryPanels();
    for (QWidget* element : entryElements_) element->setVisible(true);
    panels_->focusRoomType();
    panelsShown_ = true;
    enableReportCommands(true);
    updateProjectButton();
}

void MainWindow::HideEntryPanels() {
    for (QWidget* element : entryElements_) element->setVisible(false);
    panelsShown_ = false;
    enableReportCommands(false);
    projectButton_->setEnabled(false);
}

void MainWindow::enableReportCommands(bool enabled) {
    for (QWidget* needsReport :
         std::initializer_list<QWidget*>{printButton_, summaryButton_, saveMenuButton_}) {
        needsReport->setEnabled(enabled);
    }
    for (QAction* needsReport : {printAction_, saveAsAction_, findAction_, goToRoomAction_}) {
        needsReport->setEnabled(enabled);
    }
    saveAction_->setEnabled(enabled && controller_.report().isModified());
}

void MainWindow::updateProjectButton() {
    projectButton_->setEnabled(panelsShown_ && !controller_.report().headerProject().stopped);
}

void MainWindow::reportChanged() {
    if (reportPanel_) reportPanel_->view()->refresh();
    if (panels_) panels_->refresh();
    updateProjectButton();
}

void MainWindow::projectChanged() {
    status_->showDescription(QString::fromStdString(controller_.report().description()));
    if (panels_) panels_->refresh();
}

void MainWindow::showCaption() {
    const QString file = controller_.filePath();
    setWindowTitle(file.isEmpty() ? QStringLiteral("Hestrel")
                                  : QStringLiteral("Hestrel - [%1]").arg(file));
}

void MainWindow::ShowSummary() {
    if (!summary_) summary_ = new SummaryWindow(this, controller_, prompts_);
    summary_->show();
    summary_->raise();
    summary_->activateWindow();
}

void MainWindow::showReportLine(int line) {
    reportPanel_->showLine(line);
    raise();
    activateWindow();
}

QMenu* MainWindow::reportMenu(QPoint at) {
    return reportPanel_->menuAt(at);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!controller_.mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    controller_.ended();
    emit closed();
}

}  // namespace hestrel::ui
