#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <vector>

#include "core/text_doc.h"
#include "report/report_rooms.h"
#include "report/summary.h"

namespace hestrel::ui {

// The rooms table of the project's summary over the report: one row per room, in report order.
// It follows the report: rooms appended are read and added as rows without reading the rest
// again; a report emptied or loaded is read anew.
class SummaryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The table's columns are the summary's (SummaryColumn), in its order.
    static constexpr int kColumnCount = static_cast<int>(kSummaryColumnCount);
    static constexpr int column(SummaryColumn which) { return static_cast<int>(which); }
    // The value a column sorts by: numbers as numbers, an empty value below every number.
    static constexpr int SortRole = Qt::UserRole;

    explicit SummaryModel(const TextDoc& report, QObject* parent = nullptr);

    // Reads what changed in the report since the last call.
    void follow();

    const std::vector<RoomSummary>& rooms() const { return rooms_; }
    const BuildingTotals& building() const { return building_; }
    const RoomIndex& roomIndex() const { return index_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The building's total or index may have changed.
    void totalsChanged();

private:
    void readAll();
    // Rooms corrected, removed or put back in place; false when the change must be read anew.
    bool followEdit(const TextEdit& edit);
    void readFrom(size_t firstBlock);
    // Adds the block's row to `rows` when the block is one (a room, or lines of none).
    void addRow(std::vector<RoomSummary>& rows, const RoomReading& room, size_t block) const;
    QVariant display(const RoomSummary& room, int column) const;
    QVariant sortValue(const RoomSummary& room, int column) const;

    const TextDoc& report_;
    TextDoc::Mark read_;
    RoomIndex index_;
    SummaryProject project_;
    std::vector<RoomSummary> rooms_;
    BuildingTotals building_;
};

}  // namespace hestrel::ui
