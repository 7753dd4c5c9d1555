#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "core/room_entry.h"

class QCheckBox;
class QKeySequence;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace hestrel::ui {

class ListField;
class Prompts;
class ReportController;
class ReportView;

// The three strips in which rooms are entered: the room (type, number, indoor temperature),
// the element line (kind and six inputs) and the room sheet with compute, next room and clear.
// They mirror the open report's room form: the user's edits go to it through the controller,
// each button asks the controller for one room operation, and the controls then show what the
// form holds.
class RoomPanels : public QObject {
    Q_OBJECT
public:
    RoomPanels(QWidget* window, ReportController& controller, Prompts& prompts);

    QFrame* roomPanel() const { return roomPanel_; }
    QFrame* elementPanel() const { return elementPanel_; }
    QFrame* sheetPanel() const { return sheetPanel_; }
    // The controls in keyboard order, the command buttons among them, the report view to
    // follow them.
    std::vector<QWidget*> keyboardOrder() const;

    // Shows what the form and the room sheet hold.
    void refresh();
    // A project made or opened: the keyboard starts at the room type.
    void focusRoomType();

signals:
    // A word for the status bar: the room's loads will not be above zero.
    void noted(const QString& text);

private:
    void buildRoomPanel();
    void buildElementPanel();
    void buildSheetPanel();
    QLineEdit* edit(QWidget* parent, const QString& name, const QString& accessibleName,
                    const QRect& place);
    void makeNumberEdit(QLineEdit* edit);
    // A command button of a panel: reached with Tab, pressed with Enter, Space or its key.
    QToolButton* commandButton(QWidget* parent, const QString& name, const QString& caption,
                               const QString& hint, const QKeySequence& keys, const QString& icon,
                               const QRect& place);
    // Enter in a field: the focus goes on to the next field, over the buttons.
    void focusNextField();
    // A room operation (a button) has run (`done`: through) and the panels show the form; the
    // focus goes where the room's work goes on (`then`).
    void acted(bool done, const std::function<QWidget*()>& then);
    // Marks the indoor temperature that does not convert.
    void showIndoorTemperatureProblem(const std::string& temperature);
    // Says in the status bar when the room's temperature difference is not above zero: once
    // when it comes to be so, and at each computation of the room (`again`).
    void warnOfDifference(bool again);
    // A user's edit of a field, a list or the storey switch sent to the controller; the panels
    // then show what the form holds.
    void change(const std::function<void()>& edit);
    const RoomForm& form() const;

    QWidget* window_;
    ReportController& controller_;
    Prompts& prompts_;
    std::function<void()> focusNext_;

    QFrame* roomPanel_;
    QFrame* elementPanel_;
    QFrame* sheetPanel_;
    QLineEdit* roomType_;
    QLineEdit* roomNumber_;
    ListField* indoorTemperature_;
    QToolButton* startRoom_;
    QLabel* heading_;
    ListField* kind_;
    std::array<QLineEdit*, 6> inputs_;
    QToolButton* addElement_;
    ReportView* sheetView_;
    QCheckBox* considerStoreys_;
    QToolButton* compute_;
    QToolButton* nextRoom_;
    QToolButton* toggleStoreys_;
    QToolButton* clear_;
    QString differenceWarning_;  // the last one said
};

}  // namespace hestrel::ui
