#pragma once

#include <QDialog>

#include "project_change.h"

class QTreeWidget;

namespace hestrel::ui {

// 修改工程参数 - 预览: what a change of the project does to the report before it is applied:
// the parameters changed, the rooms whose loads change with the building's total before and
// after, the values typed by the user that stay, the rooms left as they were (未重算) and those
// whose storey switch is taken as on (楼层开关不明). 应用 accepts, 取消 leaves everything.
class RecomputeDialog : public QDialog {
    Q_OBJECT
public:
    RecomputeDialog(QWidget* owner, const ProjectChange& change);

private:
    QWidget* changedRoomsPage(const ProjectChange& change);
    QWidget* keptValuesPage(const ProjectChange& change);
    QWidget* notRecomputedPage(const ProjectChange& change);
    QWidget* switchUnknownPage(const ProjectChange& change);
};

}  // namespace hestrel::ui
