#pragma once

#include <QFrame>

class QMenu;

namespace hestrel::ui {

class FindBar;
class Prompts;
class ReportController;
class ReportView;

// The sunken panel under the room panels that shows the open report: the report view with its
// find bar, its context menu for a room block, and the moves to a line or to a room.
class ReportPanel : public QFrame {
    Q_OBJECT
public:
    ReportPanel(QWidget* parent, ReportController& controller, Prompts& prompts);

    ReportView* view() const { return view_; }
    // Ctrl+F: the find bar opens with the focus in its field.
    void openFind();
    // The report view's context menu for a point of the view: copying, and for a point in a
    // room block, correcting and removing that room. The caller owns it.
    QMenu* menuAt(QPoint at);
    // Scrolls the report to a line (counted from 1) and selects it.
    void showLine(int line);
    // Ctrl+G: asks for a room number and shows that room's block in the report (the next room
    // of that number after the one shown, when several have it).
    void goToRoom();

private:
    ReportController& controller_;
    Prompts& prompts_;
    ReportView* view_;
    FindBar* findBar_;
};

}  // namespace hestrel::ui
