/*
 * Previews a change of the project's parameters on four tabs and works it out again when the user
 * answers differently. The constructor builds the pages, and showChange fills the labels, the
 * first three lists and the tab titles from change_. The fourth list is filled once, because its
 * ticks are the user's input: a tick leads to answerChanged, which calls recompute_ with the rooms
 * switched off, replaces change_ and shows it again. takeChange moves change_ out, so it is for
 * the end, after the dialog has closed.
 */
#include "project_change_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/room_editor.h"
#include "ui/summary/load_change_model.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

// A flat table of rows; the last column gets no width of its own and takes the space that is left.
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

// The page has no parent until addTab takes it over, and its layout in turn becomes the parent's
// hold on the parts. Labels get stretch 0 and the rest 1, so that spare height goes to the list.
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

RecomputeDialog::RecomputeDialog(QWidget* owner, ProjectChange change, Recompute recompute)
    : QDialog(owner, kDialogFlags), change_(std::move(change)), recompute_(std::move(recompute)) {
    setObjectName(QStringLiteral("RecomputeDlg"));
    setAccessibleName(QStringLiteral("修改工程参数 - 预览"));
    setWindowTitle(QStringLiteral("修改工程参数 - 预览"));
    setModal(true);
    resize(720, 520);

    // Set once and not by showChange: an answer passes on only the rooms switched off, not other
    // parameters.
    const std::string changed = parametersText(change_);
    auto* parameters =
        note(changed.empty() ? QStringLiteral("工程参数没有改变.")
                             : QStringLiteral("修改: ") + QString::fromStdString(changed));
    nameControl(parameters, QStringLiteral("ParametersLab"), QStringLiteral("修改的参数"));
    counts_ = new QLabel(this);
    nameControl(counts_, QStringLiteral("CountsLab"), QStringLiteral("改变的数量"));
    QFont bold = counts_->font();
    bold.setBold(true);
    counts_->setFont(bold);
    total_ = new QLabel(this);
    nameControl(total_, QStringLiteral("RecomputeTotalLab"), QStringLiteral("全楼热负荷"));
    for (QLabel* label : {parameters, counts_, total_}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    tabs_ = new QTabWidget(this);
    nameControl(tabs_, QStringLiteral("RecomputeTabs"), QStringLiteral("预览页"));
    // The titles stay empty until showChange writes them with their counts. It addresses the tabs
    // by number, so the order here must match its 0 to 3.
    tabs_->addTab(changedRoomsPage(), QString());
    tabs_->addTab(keptValuesPage(), QString());
    tabs_->addTab(notRecomputedPage(), QString());
    tabs_->addTab(switchUnknownPage(), QString());
    // Only after the pages are built, since it writes to the model and lists they create.
    showChange();

    QHBoxLayout* answers = answerButtons(this, QStringLiteral("应用"),
                                         note(QStringLiteral("应用后可以用 Ctrl+Z 撤销.")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parameters);
    layout->addWidget(counts_);
    layout->addWidget(total_);
    layout->addWidget(tabs_, 1);
    layout->addLayout(answers);
}

// Can run any number of times, as each list is replaced whole. It leaves the rows of unknown_
// alone: answerChanged calls it from within that list's own itemChanged signal.
void RecomputeDialog::showChange() {
    const std::string incomplete = incompleteCountsText(change_);
    counts_->setText(QString::fromStdString(changeCountsText(change_) +
                                            (incomplete.empty() ? "" : "; " + incomplete)));
    total_->setText(
        QString::fromStdString(buildingChangeText(change_.buildingBefore, change_.buildingAfter)));
    changedRooms_->setRows(change_.changedRooms);

    QList<QTreeWidgetItem*> kept;
    for (const KeptValue& value : change_.kept) {
        // The kind of structure arrives as text, so infiltration, which has its own field
        // headings, is recognised by comparing texts. Fields count from 1 but headings from 0:
        // field 3 is shown as 3 followed by heading 2.
        const bool infiltration = value.kindText == kindText(kInfiltration);
        kept << new QTreeWidgetItem({fromGbk(value.room.roomNumber), fromGbk(value.room.roomType),
                                     QString::number(value.line), fromGbk(value.kindText),
                                     QStringLiteral("%1 %2")
                                         .arg(value.field)
                                         .arg(fieldHeading(infiltration, value.field - 1)),
                                     fromGbk(value.text)});
    }
    // clear deletes the old items and keeps the column headings.
    kept_->clear();
    kept_->addTopLevelItems(kept);

    QList<QTreeWidgetItem*> left;
    for (const RoomLeft& room : change_.notRecomputed) {
        left << new QTreeWidgetItem({fromGbk(room.room.roomNumber), fromGbk(room.room.roomType),
                                     QString::number(room.room.line),
                                     QString::fromStdString(room.reason)});
    }
    left_->clear();
    left_->addTopLevelItems(left);

    tabs_->setTabText(0, QStringLiteral("变化的房间 (%1)").arg(change_.changedRooms.size()));
    tabs_->setTabText(1, QStringLiteral("保留的自填数值 (%1)").arg(change_.kept.size()));
    tabs_->setTabText(2, QStringLiteral("未重算 (%1)").arg(change_.notRecomputed.size()));
    tabs_->setTabText(3, QStringLiteral("楼层开关不明 (%1)").arg(change_.switchUnknown.size()));
}

// The model is kept in a member so that showChange can give it new rows; the table that shows it
// needs no such pointer.
QWidget* RecomputeDialog::changedRoomsPage() {
    changedRooms_ = new LoadChangeModel(this);
    return page({loadChangeTable(this, QStringLiteral("ChangedRoomsGrid"),
                                 QStringLiteral("变化的房间"), changedRooms_)});
}

QWidget* RecomputeDialog::keptValuesPage() {
    kept_ = list(this, QStringLiteral("KeptList"), QStringLiteral("保留的自填数值"),
                 {QStringLiteral("房间编号"), QStringLiteral("房间类型"), QStringLiteral("行号"),
                  QStringLiteral("围护结构"), QStringLiteral("项"), QStringLiteral("数值")});
    return page({note(QStringLiteral("这些数值是手工填写的, 与原工程参数给出的默认值不同, "
                                     "重算时保留不变. 行号是修改前计算书中的行号.")),
                 kept_});
}

QWidget* RecomputeDialog::notRecomputedPage() {
    left_ = list(this, QStringLiteral("NotRecomputedList"), QStringLiteral("未重算"),
                 {QStringLiteral("房间编号"), QStringLiteral("房间类型"), QStringLiteral("行号"),
                  QStringLiteral("原因")});
    return page({note(QStringLiteral("这些房间不能按原样重新输入, 保持原样不变.")), left_});
}

QWidget* RecomputeDialog::switchUnknownPage() {
    unknown_ = list(this, QStringLiteral("SwitchUnknownList"), QStringLiteral("楼层开关不明"),
                    {QStringLiteral("考虑楼层"), QStringLiteral("房间编号"),
                     QStringLiteral("房间类型"), QStringLiteral("行号")});
    // The rooms stay the same whatever the answers; each row keeps its room's block.
    QList<QTreeWidgetItem*> items;
    for (const SwitchUnknown& room : change_.switchUnknown) {
        auto* item =
            new QTreeWidgetItem({QString(), fromGbk(room.room.roomNumber),
                                 fromGbk(room.room.roomType), QString::number(room.room.line)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, room.considerStoreys ? Qt::Checked : Qt::Unchecked);
        // Stored as the unsigned 64-bit type that answerChanged reads back, in column 0 beside the
        // tick.
        item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(room.room.block));
        items << item;
    }
    unknown_->addTopLevelItems(items);
    // Connected after the rows are in place, so that filling the list starts no recalculation.
    connect(unknown_, &QTreeWidget::itemChanged, this, &RecomputeDialog::answerChanged);
    return page({note(QStringLiteral("这些房间只印有“房间总负荷”, 看不出当初是否考虑楼层, "
                                     "而新的建筑层数下两者的结果不同. 勾选的房间按考虑楼层重算; "
                                     "当初未考虑楼层的房间请取消勾选, 预览随之重算.")),
                 unknown_});
}

// Compares the unticked rows with the rooms change_ already counts as off. If none was off and the
// user unticks the room at block 7, the sets are {7} and {}, so the change is worked out with {7}.
void RecomputeDialog::answerChanged() {
    std::set<size_t> switchedOff;
    for (int row = 0; row < unknown_->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = unknown_->topLevelItem(row);
        if (item->checkState(0) == Qt::Unchecked) {
            switchedOff.insert(item->data(0, Qt::UserRole).toULongLong());
        }
    }
    std::set<size_t> shown;
    for (const SwitchUnknown& room : change_.switchUnknown) {
        if (!room.considerStoreys) shown.insert(room.room.block);
    }
    // itemChanged reports other changes to an item as well as ticks; those end here without a
    // recalculation.
    if (switchedOff == shown) return;
    {
        // The inner block ends the wait cursor's life before the result is shown.
        const WaitCursor waiting;
        // The whole set goes in, not just the row that changed, since the result replaces the
        // earlier change entirely.
        change_ = recompute_(switchedOff);
    }
    showChange();
}

}  // namespace hestrel::ui
