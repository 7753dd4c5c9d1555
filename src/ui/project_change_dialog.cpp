#include "project_change_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "load_change_model.h"
#include "room_editor.h"
#include "text_bridge.h"
#include "widgets.h"

namespace hestrel::ui {
namespace {

QTreeWidget* list(QWidget* parent, const QString& name, const QString& accessibleName,
                  const QStringList& headings) {
    auto* made = new QTreeWidget(parent);
    nameControl(made, name, accessibleName);
    made->setRootIsDecorated(false);
    made->setHeaderLabels(headings);
    made->setAlternatingRowColors(true);
    for (int column = 0; column + 1 < headings.size(); ++column) made->setColumnWidth(column, 80);
    return made;
}

QWidget* page(std::initializer_list<QWidget*> parts) {
    auto* made = new QWidget;
    auto* layout = new QVBoxLayout(made);
    layout->setContentsMargins(4, 4, 4, 4);
    for (QWidget* part : parts) layout->addWidget(part, qobject_cast<QLabel*>(part) ? 0 : 1);
    return made;
}

QLabel* note(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

}  // namespace

RecomputeDialog::RecomputeDialog(QWidget* owner, const ProjectChange& change)
    : QDialog(owner, kDialogFlags) {
    setObjectName(QStringLiteral("RecomputeDlg"));
    setAccessibleName(QStringLiteral("修改工程参数 - 预览"));
    setWindowTitle(QStringLiteral("修改工程参数 - 预览"));
    setModal(true);
    resize(720, 520);

    const std::string changed = parametersText(change);
    auto* parameters =
        note(changed.empty() ? QStringLiteral("工程参数没有改变.")
                             : QStringLiteral("修改: ") + QString::fromStdString(changed));
    nameControl(parameters, QStringLiteral("ParametersLab"), QStringLiteral("修改的参数"));
    auto* counts = new QLabel(QString::fromStdString(changeCountsText(change)), this);
    nameControl(counts, QStringLiteral("CountsLab"), QStringLiteral("改变的数量"));
    QFont bold = counts->font();
    bold.setBold(true);
    counts->setFont(bold);
    auto* total = new QLabel(
        QString::fromStdString(buildingChangeText(change.buildingBefore, change.buildingAfter)),
        this);
    nameControl(total, QStringLiteral("RecomputeTotalLab"), QStringLiteral("全楼热负荷"));
    for (QLabel* label : {parameters, counts, total}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    auto* tabs = new QTabWidget(this);
    nameControl(tabs, QStringLiteral("RecomputeTabs"), QStringLiteral("预览页"));
    tabs->addTab(changedRoomsPage(change),
                 QStringLiteral("变化的房间 (%1)").arg(change.changedRooms.size()));
    tabs->addTab(keptValuesPage(change),
                 QStringLiteral("保留的自填数值 (%1)").arg(change.kept.size()));
    tabs->addTab(notRecomputedPage(change),
                 QStringLiteral("未重算 (%1)").arg(change.notRecomputed.size()));
    tabs->addTab(switchUnknownPage(change),
                 QStringLiteral("楼层开关不明 (%1)").arg(change.switchUnknown.size()));

    QHBoxLayout* answers = answerButtons(this, QStringLiteral("应用"),
                                         note(QStringLiteral("应用后可以用 Ctrl+Z 撤销.")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parameters);
    layout->addWidget(counts);
    layout->addWidget(total);
    layout->addWidget(tabs, 1);
    layout->addLayout(answers);
}

QWidget* RecomputeDialog::changedRoomsPage(const ProjectChange& change) {
    auto* model = new LoadChangeModel(this);
    model->setRows(change.changedRooms);
    return page({loadChangeTable(this, QStringLiteral("ChangedRoomsGrid"),
                                 QStringLiteral("变化的房间"), model)});
}

QWidget* RecomputeDialog::keptValuesPage(const ProjectChange& change) {
    QTreeWidget* kept =
        list(this, QStringLiteral("KeptList"), QStringLiteral("保留的自填数值"),
             {QStringLiteral("房间编号"), QStringLiteral("房间类型"), QStringLiteral("行号"),
              QStringLiteral("围护结构"), QStringLiteral("项"), QStringLiteral("数值")});
    QList<QTreeWidgetItem*> items;
    for (const KeptValue& value : change.kept) {
        const bool infiltration = value.kindText == kindText(kInfiltration);
        items << new QTreeWidgetItem({fromGbk(value.room.roomNumber), fromGbk(value.room.roomType),
                                      QString::number(value.line), fromGbk(value.kindText),
                                      QStringLiteral("%1 %2")
                                          .arg(value.field)
                                          .arg(fieldHeading(infiltration, value.field - 1)),
                                      fromGbk(value.text)});
    }
    kept->addTopLevelItems(items);
    return page({note(QStringLiteral("这些数值是手工填写的, 与原工程参数给出的默认值不同, "
                                     "重算时保留不变. 行号是修改前计算书中的行号.")),
                 kept});
}

QWidget* RecomputeDialog::notRecomputedPage(const ProjectChange& change) {
    QTreeWidget* left = list(this, QStringLiteral("NotRecomputedList"), QStringLiteral("未重算"),
                             {QStringLiteral("房间编号"), QStringLiteral("房间类型"),
                              QStringLiteral("行号"), QStringLiteral("原因")});
    QList<QTreeWidgetItem*> items;
    for (const RoomLeft& room : change.notRecomputed) {
        items << new QTreeWidgetItem({fromGbk(room.room.roomNumber), fromGbk(room.room.roomType),
                                      QString::number(room.room.line),
                                      QString::fromStdString(room.reason)});
    }
    left->addTopLevelItems(items);
    return page({note(QStringLiteral("这些房间不能按原样重新输入, 保持原样不变.")), left});
}

QWidget* RecomputeDialog::switchUnknownPage(const ProjectChange& change) {
    QTreeWidget* unknown =
        list(this, QStringLiteral("SwitchUnknownList"), QStringLiteral("楼层开关不明"),
             {QStringLiteral("房间编号"), QStringLiteral("房间类型"), QStringLiteral("行号")});
    QList<QTreeWidgetItem*> items;
    for (const SwitchUnknown& room : change.switchUnknown) {
        items << new QTreeWidgetItem({fromGbk(room.room.roomNumber), fromGbk(room.room.roomType),
                                      QString::number(room.room.line)});
    }
    unknown->addTopLevelItems(items);
    return page({note(QStringLiteral("这些房间只印有“房间总负荷”, 看不出当初是否考虑楼层; "
                                     "按考虑楼层重算. 如当初未考虑楼层, 请在修改房间中关闭.")),
                 unknown});
}

}  // namespace hestrel::ui
