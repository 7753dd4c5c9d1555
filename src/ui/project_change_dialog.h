#pragma once

#include <QDialog>
#include <functional>
#include <set>

#include "report/project_change.h"

class QLabel;
class QTabWidget;
class QTreeWidget;

namespace hestrel::ui {

class LoadChangeModel;

// 修改工程参数 - 预览: what a change of the project does to the report before it is applied:
// the parameters changed, the rooms whose loads change with the building's total before and
// after, the values typed by the user that stay, the rooms left as they were (未重算) and those
// whose storey switch the report does not show (楼层开关不明). There the user ticks, room by
// room, whether the switch was on; each answer works the change out again, so that what the
// preview shows is what 应用 applies. 应用 accepts, 取消 leaves everything.
class RecomputeDialog : public QDialog {
    Q_OBJECT
public:
    // Works the change out with the rooms (blocks by position) whose switch was off.
    using Recompute = std::function<ProjectChange(const std::set<size_t>& switchedOff)>;

    RecomputeDialog(QWidget* owner, ProjectChange change, Recompute recompute);

    // The change as shown, with the user's answers: what 应用 applies.
    ProjectChange takeChange() { return std::move(change_); }

private:
    QWidget* changedRoomsPage();
    QWidget* keptValuesPage();
    QWidget* notRecomputedPage();
    QWidget* switchUnknownPage();
    void showChange();
    void answerChanged();

    ProjectChange change_;
    Recompute recompute_;
    QLabel* counts_;
    QLabel* total_;
    QTabWidget* tabs_;
    LoadChangeModel* changedRooms_ = nullptr;
    QTreeWidget* kept_ = nullptr;
    QTreeWidget* left_ = nullptr;
    QTreeWidget* unknown_ = nullptr;
};

}  // namespace hestrel::ui
