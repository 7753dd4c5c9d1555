#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "report/report_compare.h"

class QTableView;

namespace hestrel::ui {

// Rooms' whole-building loads before and after, a row each: the preview of a change of the
// project and the comparison of two reports.
class LoadChangeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The comparison's columns, in their order.
    enum Column { Number, Type, Before, After, Difference, Percent, Remark, kColumnCount };
    static_assert(kColumnCount == kComparisonColumnCount);
    // The value a column sorts by: numbers as numbers, an empty value below every number.
    static constexpr int SortRole = Qt::UserRole;

    explicit LoadChangeModel(QObject* parent = nullptr);
    void setRows(std::vector<LoadChange> rows);
    const std::vector<LoadChange>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<LoadChange> rows_;
};

// A read-only table of such rows that sorts by a clicked column.
QTableView* loadChangeTable(QWidget* parent, const QString& name, const QString& accessibleName,
                            LoadChangeModel* model);

}  // namespace hestrel::ui
