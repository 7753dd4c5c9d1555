/*
 * Builds the controls, dialogs and tables that the windows share, so that they look alike and
 * answer the keyboard alike. The keyboard rules rest on event filters: hookEvents installs an
 * EventHook, pressOnEnter uses one to turn Enter into a click, and the button helpers add that to
 * what they make. Pictures come from one cache filled on demand, and loadResources has to run
 * before the first of them is asked for. What is created here is mostly handed to a Qt parent,
 * which deletes it.
 */
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

// Outside any namespace, as the resource loader needs.
static void loadIcons() {
    // Resources linked in from a static library are not registered by themselves; without this
    // call the :/icons paths could find nothing.
    Q_INIT_RESOURCE(icons);
}

namespace hestrel::ui {

void loadResources() {
    loadIcons();
}

const QIcon& picture(const QString& path) {
    static QHash<QString, QIcon> pictures;
    auto found = pictures.find(path);
    if (found == pictures.end()) found = pictures.insert(path, QIcon(path));
    return *found;
}

QToolButton* flatButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& icon, const QRect& place) {
    auto* button = new QToolButton(parent);
    nameControl(button, name, caption);
    button->setText(caption);
    // Without an icon, Qt's default icon-only style shows the text instead, so only a button with
    // a picture needs its style set.
    if (!icon.isEmpty()) {
        button->setIcon(picture(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(place);
    return button;
}

namespace {

// The keypad's Enter carries KeypadModifier, which is masked off here; Shift+Enter or Ctrl+Enter
// leaves a modifier over and does not count.
bool isEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// An event filter whose behaviour is a stored function. As a child of its owner it is deleted with
// it, and Qt then stops calling it for the watched object.
class EventHook : public QObject {
public:
    EventHook(QObject* owner, std::function<bool(QObject*, QEvent*)> handle)
        : QObject(owner), handle_(std::move(handle)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        return handle_(watched, event) || QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QObject*, QEvent*)> handle_;
};

// Enter that reaches `watched` presses `button`.
void pressOnEnter(QObject* watched, QAbstractButton* button) {
    hookEvents(watched, button, [button](QObject*, QEvent* event) {
        if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(event))) {
            return false;
        }
        // A disabled button ignores click(), yet the key is still swallowed, so QDialog's own
        // handling of Enter does not run either.
        button->click();
        return true;
    });
}

}  // namespace

QAction* windowAction(QWidget* window, const QString& name, const QKeySequence& keys,
                      std::function<void()> run) {
    auto* action = new QAction(window);
    action->setObjectName(name);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, window, std::move(run));
    // A shortcut works only once its action is added to a widget; being the window's child is not
    // enough.
    window->addAction(action);
    return action;
}

// No pointer to the hook is kept, since the owner deletes it. Of several hooks on one object, Qt
// runs the one installed last first.
void hookEvents(QObject* watched, QObject* owner,
                std::function<bool(QObject* receiver, QEvent* event)> handle) {
    watched->installEventFilter(new EventHook(owner, std::move(handle)));
}

// Qt itself presses a focused button on Space, so only Enter needs a hook.
void pressableByKeys(QAbstractButton* button) {
    button->setFocusPolicy(Qt::TabFocus);
    pressOnEnter(button, button);
}

QHBoxLayout* answerButtons(QDialog* dialog, const QString& ok, QWidget* before) {
    // The empty rectangles do not matter: the caller puts the returned row into a layout, which
    // places the buttons at the fixed size set below.
    auto* accept = flatButton(dialog, QStringLiteral("OKSbtn"), ok,
                              QStringLiteral(":/icons/tick.svg"), QRect());
    auto* reject = flatButton(dialog, QStringLiteral("CancleSbtn"), QStringLiteral("取消"),
                              QStringLiteral(":/icons/cross.svg"), QRect());
    auto* answers = new QHBoxLayout;
    if (before) {
        // The note takes all the spare width; without one a stretch does, so the buttons stay at
        // the right edge either way.
        answers->addWidget(before, 1);
    } else {
        answers->addStretch();
    }
    for (QToolButton* answer : {accept, reject}) {
        answer->setFixedSize(75, 22);
        answers->addWidget(answer);
        pressableByKeys(answer);
    }
    // Enter that no field and no focused button took answers with the dialog's OK.
    pressOnEnter(dialog, accept);
    QObject::connect(accept, &QToolButton::clicked, dialog, &QDialog::accept);
    QObject::connect(reject, &QToolButton::clicked, dialog, &QDialog::reject);
    return answers;
}

void resultsTable(QTableView* table) {
    // The arrows move from cell to cell; Tab goes on to the window's buttons.
    table->setTabKeyNavigation(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    // The hidden header still sets the row height, here the text height plus 6 pixels, so the
    // table's font has to be set before this call.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    // This must come before sorting is enabled, because setSortingEnabled sorts at once by the
    // indicated column; -1 indicates none and keeps the model's order.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
}

QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    nameControl(button, name, caption);
    // In a dialog a push button is auto-default unless told otherwise, and Enter in a field could
    // then press it.
    button->setAutoDefault(false);
    pressOnEnter(button, button);
    return button;
}

void shapeDialog(QDialog* dialog, const QString& name, const QString& title, QSize size) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setFixedSize(size);
}

QLabel* pictureLabel(QWidget* parent, const QString& name, const QString& path,
                     const QRect& place) {
    auto* label = new QLabel(parent);
    nameControl(label, name, QStringLiteral("图标"));
    label->setPixmap(picture(path).pixmap(place.size()));
    label->setGeometry(place);
    return label;
}

LazyFileDialog::LazyFileDialog(QWidget* owner, QString name, QString title, QString filter,
                               QString suffix, Mode mode)
    : owner_(owner),
      name_(std::move(name)),
      title_(std::move(title)),
      filter_(std::move(filter)),
      suffix_(std::move(suffix)),
      mode_(mode) {}

// The first call makes and sets up the dialog, and later calls return the same one with whatever
// state it was left in. The owner must still exist, since the pointer is not cleared when the
// owner deletes the dialog.
QFileDialog& LazyFileDialog::get() {
    if (dialog_) return *dialog_;
    const bool save = mode_ == Save;
    dialog_ = new QFileDialog(owner_);
    dialog_->setObjectName(name_);
    dialog_->setOption(QFileDialog::DontUseNativeDialog);
    dialog_->setNameFilter(filter_);
    dialog_->setDefaultSuffix(suffix_);
    dialog_->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog_->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog_->setWindowTitle(title_);
    // Wide enough that a file's type (纯文本文档) and date (2026/12/17 15:27) read whole.
    if (auto* files = dialog_->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QFontMetrics metrics(files->font());
        files->header()->resizeSection(
            2, metrics.horizontalAdvance(QStringLiteral("纯文本文档")) + 24);
        files->header()->resizeSection(
            3, metrics.horizontalAdvance(QStringLiteral("2026/12/17 15:27")) + 24);
        dialog_->resize(700, dialog_->sizeHint().height());
    }
    return *dialog_;
}

// Qt keeps override cursors on a stack, so nested waits work: the inner destructor brings back the
// outer wait cursor.
WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

QStringList listEntries(const std::vector<std::string>& entries) {
    QStringList list;
    for (const std::string& entry : entries) list << QString::fromStdString(entry);
    return list;
}

void nameControl(QWidget* widget, const QString& name, const QString& accessibleName) {
    widget->setObjectName(name);
    widget->setAccessibleName(accessibleName);
}

}  // namespace hestrel::ui
