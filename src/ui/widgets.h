#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QAction;
class QKeySequence;
class QDialog;
class QEvent;
class QObject;
class QHBoxLayout;
class QFileDialog;
class QIcon;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

namespace hestrel::ui {

// The pictures are built into the library; a program or test using it loads them once first.
void loadResources();

// One of the program's pictures (":/icons/...svg"). Each is drawn once for the whole run and
// shared by every window that shows it, so that dialogs made anew for each use open quickly.
const QIcon& picture(const QString& path);

// A flat button with a picture and its caption beside it that never takes the keyboard focus,
// so Enter, Space and the arrows keep going to the fields (and to the game).
QToolButton* flatButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& icon, const QRect& place);

// A key of `window` that works wherever its focus is, a number field included, running `run`;
// `name` names the action for tests and tools.
QAction* windowAction(QWidget* window, const QString& name, const QKeySequence& keys,
                      std::function<void()> run);

// Runs `handle` on each event that `watched` receives, before `watched` sees it; true swallows
// the event. The hook lives as long as `owner`.
void hookEvents(QObject* watched, QObject* owner,
                std::function<bool(QObject* receiver, QEvent* event)> handle);

// A button of a panel or a dialog that the keyboard reaches: Tab gives it the focus (a click of
// the mouse leaves the focus where it was), Enter or Space presses it.
void pressableByKeys(QAbstractButton* button);

// A dialog's row of answers: `before` (a note, or nothing) on the left, then OKSbtn captioned
// `ok` and CancleSbtn 取消, which accept and reject the dialog. Both are reached with Tab; Enter
// that no field takes presses the focused one, or OKSbtn, and Esc rejects.
QHBoxLayout* answerButtons(QDialog* dialog, const QString& ok, QWidget* before = nullptr);

// A read-only table of rows chosen whole, of one row height, in the model's order until the
// user sorts by a column. Tab leaves it.
void resultsTable(QTableView* table);

// A button of a window of results (the summary, a comparison): Tab reaches it, Enter or Space
// presses it when it has the focus, and none is pressed by Enter elsewhere.
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption);

// The main window's keys for 汇总, 参数 and 退出, which work from any field.
inline constexpr QKeyCombination kSummaryKey = Qt::CTRL | Qt::Key_H;
inline constexpr QKeyCombination kProjectKey = Qt::CTRL | Qt::Key_E;
inline constexpr QKeyCombination kQuitKey = Qt::CTRL | Qt::Key_Q;

// The window flags of the program's dialogs: a title bar with the close box only.
inline constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Names a dialog, gives it its title and its fixed size.
void shapeDialog(QDialog* dialog, const QString& name, const QString& title, QSize size);

// One of the program's pictures at a fixed place.
QLabel* pictureLabel(QWidget* parent, const QString& name, const QString& path, const QRect& place);

// A file dialog of the program: Qt's own rather than the desktop's, so that it looks and works
// the same everywhere and tests can drive it; `filter` as "CSV 文件 (*.csv)", a name typed
// without it gets `suffix`; one to save asks before it replaces a file. Made when first needed,
// as making one takes long, and then kept, so that it opens again in the folder last used.
class LazyFileDialog {
public:
    enum Mode { Open, Save };
    LazyFileDialog(QWidget* owner, QString name, QString title, QString filter, QString suffix,
                   Mode mode);
    QFileDialog& get();

private:
    QWidget* owner_;
    QString name_;
    QString title_;
    QString filter_;
    QString suffix_;
    Mode mode_;
    QFileDialog* dialog_ = nullptr;  // owned by `owner_`
};

// The wait cursor while a long piece of work runs in the event's handler.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Names a control for tests and tools, and in Chinese for screen readers.
// The entries of a list that the core keeps, for a drop-down list.
template <size_t N>
QStringList listEntries(const std::array<const char*, N>& entries) {
    QStringList list;
    for (const char* entry : entries) list << QString::fromUtf8(entry);
    return list;
}

// The same for the entries of a table of the core (UTF-8).
QStringList listEntries(const std::vector<std::string>& entries);

void nameControl(QWidget* widget, const QString& name, const QString& accessibleName);

}  // namespace hestrel::ui
