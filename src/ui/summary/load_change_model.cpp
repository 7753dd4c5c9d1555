/*
 * Serves the compared rooms to a table view, a row for each LoadChange. The texts shown come from
 * comparisonCell() and the headings from comparisonColumns(), while SortRole gives a separate key
 * by which PinyinSortModel orders the rows. loadChangeTable() joins the model, that proxy and the
 * view.
 */
#include "load_change_model.h"

#include <QHeaderView>
#include <QTableView>

#include "ui/summary/pinyin_sort_model.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

// A missing value gets -1e300, far below real loads, so it comes first in ascending order.
// Narrowing to double affects the order only, not the text shown.
QVariant sortNumber(const std::optional<Extended>& value) {
    return value ? QVariant(static_cast<double>(*value)) : QVariant(-1e300);
}

}  // namespace

LoadChangeModel::LoadChangeModel(QObject* parent) : QAbstractTableModel(parent) {}

void LoadChangeModel::setRows(std::vector<LoadChange> rows) {
    // The reset makes the proxy and the view drop their old indexes; the rows may change only
    // between the two calls.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int LoadChangeModel::rowCount(const QModelIndex& parent) const {
    // A flat table: rows have no children, so a valid parent has none to count.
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
        const bool number = comparisonColumns()[static_cast<size_t>(column)].number;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    // Made before the role is tested, because both the display and the sort keys of the text
    // columns use it.
    const QString shown =
        QString::fromStdString(comparisonCell(row, ComparisonColumn(column), CellStyle::Shown));
    if (role == Qt::DisplayRole) return shown;
    if (role != SortRole) return {};
    switch (column) {
        case Number: {
            // Room numbers are typed texts; those that are numbers sort as numbers.
            bool isNumber = false;
            // As numbers 101 comes before 1001, and 99 before both. A text such as A3 gets 1e300
            // and so follows the numbers in ascending order.
            const double value = shown.toDouble(&isNumber);
            return isNumber ? QVariant(value) : QVariant(1e300);
        }
        case Before:
            return sortNumber(row.before);
        case After:
            return sortNumber(row.after);
        case Difference:
            return sortNumber(row.difference());
        case Percent:
            return sortNumber(row.percent());
    }
    // Type and Remark sort by their text, which the proxy then collates.
    return shown;
}

QVariant LoadChangeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section < 0 || section >= kColumnCount) return {};
    return QString::fromUtf8(comparisonColumns()[static_cast<size_t>(section)].heading);
}

QTableView* loadChangeTable(QWidget* parent, const QString& name, const QString& accessibleName,
                            LoadChangeModel* model) {
    // The view sees the proxy's indexes, so after a sort a table row is no longer the position in
    // rows(); mapToSource() leads back.
    auto* sorted = new PinyinSortModel(parent, model, LoadChangeModel::SortRole);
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
