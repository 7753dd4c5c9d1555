#include "load_change_model.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>

#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

QString shown(const std::optional<Extended>& value, int decimals) {
    return QString::fromStdString(shownNumber(value, decimals, CellStyle::Shown));
}

QString percentText(const std::optional<Extended>& percent) {
    return percent ? shown(percent, 1) + u'%' : QString();
}

QVariant sortNumber(const std::optional<Extended>& value) {
    return value ? QVariant(static_cast<double>(*value)) : QVariant(-1e300);
}

}  // namespace

LoadChangeModel::LoadChangeModel(QObject* parent) : QAbstractTableModel(parent) {}

void LoadChangeModel::setRows(std::vector<LoadChange> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int LoadChangeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LoadChangeModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant LoadChangeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const LoadChange& row = rows_[static_cast<size_t>(index.row())];
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        const bool text = column == Number || column == Type || column == Remark;
        return QVariant::fromValue(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignRight));
    }
    if (role != Qt::DisplayRole && role != SortRole) return {};
    const bool sorting = role == SortRole;
    switch (column) {
        case Number: {
            // Room numbers are typed texts; those that are numbers sort as numbers.
            bool isNumber = false;
            const double value = fromGbk(row.roomNumber).toDouble(&isNumber);
            if (sorting) return isNumber ? QVariant(value) : QVariant(1e300);
            return fromGbk(row.roomNumber);
        }
        case Type:
            return fromGbk(row.roomType);
        case Before:
            return sorting ? sortNumber(row.before) : shown(row.before, 0);
        case After:
            return sorting ? sortNumber(row.after) : shown(row.after, 0);
        case Difference:
            return sorting ? sortNumber(row.difference()) : shown(row.difference(), 0);
        case Percent:
            return sorting ? sortNumber(row.percent()) : percentText(row.percent());
        case Remark:
            return QString::fromStdString(remarkText(row));
    }
    return {};
}

QVariant LoadChangeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const char* const titles[] = {"房间编号", "房间类型", "原全楼负荷", "新全楼负荷",
                                         "差值",     "变化(%)",  "说明"};
    return section >= 0 && section < kColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QTableView* loadChangeTable(QWidget* parent, const QString& name, const QString& accessibleName,
                            LoadChangeModel* model) {
    auto* sorted = new QSortFilterProxyModel(parent);
    sorted->setSourceModel(model);
    sorted->setSortRole(LoadChangeModel::SortRole);
    auto* table = new QTableView(parent);
    nameControl(table, name, accessibleName);
    table->setModel(sorted);
    resultsTable(table);
    for (int column = 0; column < LoadChangeModel::kColumnCount; ++column) {
        table->horizontalHeader()->resizeSection(column,
                                                 column == LoadChangeModel::Remark ? 110 : 86);
    }
    return table;
}

}  // namespace hestrel::ui
