/*
 * Keeps one table row per room in step with a report text that grows and is edited while the table
 * is open. follow() compares the report with the mark taken at the last read and takes the
 * cheapest way: readFrom for text added at the end, followEdit for a change inside, readAll for
 * the rest. Each way leaves index_, rooms_ and building_ agreeing before totalsChanged goes out. A
 * row carries the number of its block in index_.blocks, and rows stand in ascending block order,
 * which the searches for a row rely on.
 */
#include "summary_model.h"

#include <algorithm>

#include "report/report_header.h"
#include "ui/text_bridge.h"

namespace hestrel::ui {

// The report is held by reference and must outlive the model. This first read sends no
// totalsChanged, so whoever makes the model fetches building() itself.
SummaryModel::SummaryModel(const TextDoc& report, QObject* parent)
    : QAbstractTableModel(parent), report_(report) {
    readAll();
}

void SummaryModel::follow() {
    const TextChanges changes = report_.changesSince(read_);
    if (changes.none()) return;
    // Marked before the text is read, since followEdit and readFrom take no mark themselves;
    // without it the next call would apply the same change twice.
    read_ = report_.mark();
    if (changes.replaced) {
        readAll();
    } else if (const TextEdit edit = changes.combined(report_.text()); edit.isAppend()) {
        // Only what was appended is read: the last block again (a block closed without its empty
        // line takes the next one in), and the new ones.
        readFrom(index_.blocks.empty() ? 0 : index_.blocks.size() - 1);
    } else if (!followEdit(edit)) {
        readAll();
    }
    // Row signals may go out while building_ still holds the old sums; from here on rows and sums
    // match for a listener.
    emit totalsChanged();
}

bool SummaryModel::followEdit(const TextEdit& edit) {
    const std::string& text = report_.text();
    const std::optional<IndexChange> change = applyEdit(index_, text, edit);
    if (!change) return false;
    // Blocks without a row leave gaps, so a row number is not a block number: with rows of blocks
    // 0, 2 and 3, block 1 gives row 1, the first row at or after it.
    auto rowOf = [this](size_t block) {
        return static_cast<size_t>(
            std::lower_bound(rooms_.begin(), rooms_.end(), block,
                             [](const RoomSummary& room, size_t at) { return room.block < at; }) -
            rooms_.begin());
    };
    // Both ends are looked up while the rows still carry their old block numbers, before the shift
    // below renumbers them.
    const size_t firstRow = rowOf(change->first);
    const size_t endRow = rowOf(change->first + change->removed);
    std::vector<RoomSummary> added;
    for (size_t k = change->first; k < change->first + change->inserted; ++k) {
        addRow(added, readRoom(text, index_.blocks[k]), k);
    }
    // The rows after the change move with their blocks.
    const auto blockShift = static_cast<std::ptrdiff_t>(change->inserted) -
                            static_cast<std::ptrdiff_t>(change->removed);
    const int lineShift = edit.insertedLines - edit.removedLines;
    // Replacing one block with two makes blockShift +1, so the row of block 7 then names block 8.
    // A headerLine of 0 stands for no line and stays 0.
    for (size_t row = endRow; row < rooms_.size(); ++row) {
        rooms_[row].block =
            static_cast<size_t>(static_cast<std::ptrdiff_t>(rooms_[row].block) + blockShift);
        if (rooms_[row].headerLine) rooms_[row].headerLine += lineShift;
    }
    if (endRow - firstRow == 1 && added.size() == 1) {
        // A room corrected: its row shows the new figures.
        rooms_[firstRow] = added.front();
        emit dataChanged(index(static_cast<int>(firstRow), 0),
                         index(static_cast<int>(firstRow), kColumnCount - 1));
    } else {
        // Removal goes first, so that firstRow is also where the new rows belong. Qt wants the
        // last row inclusive, and each change of the vector between its begin and end calls.
        if (endRow > firstRow) {
            beginRemoveRows({}, static_cast<int>(firstRow), static_cast<int>(endRow - 1));
            rooms_.erase(rooms_.begin() + static_cast<std::ptrdiff_t>(firstRow),
                         rooms_.begin() + static_cast<std::ptrdiff_t>(endRow));
            endRemoveRows();
        }
        if (!added.empty()) {
            beginInsertRows({}, static_cast<int>(firstRow),
                            static_cast<int>(firstRow + added.size() - 1));
            rooms_.insert(rooms_.begin() + static_cast<std::ptrdiff_t>(firstRow), added.begin(),
                          added.end());
            endInsertRows();
        }
    }
    building_ = sumBuilding(rooms_);
    return true;
}

// Skips a block that is no summary row, and notes the block number because of the gaps this
// leaves. project_ must have been read before.
void SummaryModel::addRow(std::vector<RoomSummary>& rows, const RoomReading& room,
                          size_t block) const {
    if (!isSummaryRow(room)) return;
    rows.push_back(summarizeRoom(room, project_));
    rows.back().block = block;
}

// project_ is set here alone, so rows added later by followEdit or readFrom are reckoned with the
// project of the last full read. The order matters: index_ tells where the header ends, and addRow
// needs project_.
void SummaryModel::readAll() {
    beginResetModel();
    const std::string& text = report_.text();
    read_ = report_.mark();
    index_ = indexRooms(text);
    project_ = summaryProject(
        ReadProjectHeader(std::string_view(text).substr(0, index_.headerEnd), ProjectRecord{})
            .project);
    rooms_.clear();
    rooms_.reserve(index_.blocks.size());
    for (size_t i = 0; i < index_.blocks.size(); ++i) {
        addRow(rooms_, readRoom(text, index_.blocks[i]), i);
    }
    building_ = sumBuilding(rooms_);
    endResetModel();
}

// Indexes the text again from the start of firstBlock, the last known block. With five blocks
// known and one room added, two come back: if the first is unchanged its row and index entry stay,
// and only the second is read.
void SummaryModel::readFrom(size_t firstBlock) {
    const std::string& text = report_.text();
    if (index_.blocks.empty()) {
        // Nothing but the header was there: where it ends may have moved.
        readAll();
        return;
    }
    const RoomBlock from = index_.blocks[firstBlock];
    std::vector<RoomBlock> blocks = indexBlocks(text, from.begin, from.firstLine);
    // The block read again is most often the same, closed by its empty line: its row stays.
    auto same = [&](const RoomBlock& block) {
        return block.begin == from.begin && block.end == from.end &&
               block.roomLine == from.roomLine;
    };
    size_t kept = !blocks.empty() && same(blocks.front()) ? 1 : 0;
    if (!kept) {
        // Walks back from the end, where the row of this block stands if it has one; a block
        // without a row removes nothing.
        size_t firstRow = rooms_.size();
        while (firstRow > 0 && rooms_[firstRow - 1].block >= firstBlock) --firstRow;
        if (firstRow < rooms_.size()) {
            beginRemoveRows({}, static_cast<int>(firstRow), static_cast<int>(rooms_.size() - 1));
            rooms_.resize(firstRow);
            endRemoveRows();
        }
        index_.blocks.resize(firstBlock);
    }
    std::vector<RoomSummary> added;
    for (size_t k = kept; k < blocks.size(); ++k) {
        index_.blocks.push_back(blocks[k]);
        addRow(added, readRoom(text, blocks[k]), index_.blocks.size() - 1);
    }
    if (!added.empty()) {
        beginInsertRows({}, static_cast<int>(rooms_.size()),
                        static_cast<int>(rooms_.size() + added.size() - 1));
        rooms_.insert(rooms_.end(), added.begin(), added.end());
        endInsertRows();
    }
    // Appended rooms add to the sums; a room read again replaces its old sums.
    if (kept) {
        for (const RoomSummary& room : added) building_.add(room);
    } else {
        building_ = sumBuilding(rooms_);
    }
}

int SummaryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rooms_.size());
}

int SummaryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant SummaryModel::display(const RoomSummary& room, int column) const {
    if (SummaryColumn(column) == SummaryColumn::Storeys) return room.storeys;
    return QString::fromStdString(roomCell(room, SummaryColumn(column), CellStyle::Shown));
}

// Compared as numbers, room 99 comes before 101, which as text it would not. A missing figure
// becomes -1e300 and sorts below the rest; a room number that is no number becomes 1e300 and sorts
// above.
QVariant SummaryModel::sortValue(const RoomSummary& room, int column) const {
    auto number = [](const std::optional<Extended>& value) {
        return value ? QVariant(static_cast<double>(*value)) : QVariant(-1e300);
    };
    switch (SummaryColumn(column)) {
        case SummaryColumn::Number: {
            // Room numbers are typed texts; those that are numbers sort as numbers.
            bool isNumber = false;
            const double value = fromGbk(room.roomNumber).toDouble(&isNumber);
            return isNumber ? QVariant(value) : QVariant(1e300);
        }
        case SummaryColumn::Type:
        case SummaryColumn::Indoor:
            return display(room, column);
        case SummaryColumn::Area:
            return number(room.area);
        case SummaryColumn::FirstOrBottom:
            return number(room.firstOrBottom);
        case SummaryColumn::Middle:
            return number(room.middle);
        case SummaryColumn::SecondOrTop:
            return number(room.secondOrTop);
        case SummaryColumn::Whole:
            return number(room.whole);
        case SummaryColumn::Storeys:
            return room.storeys;
        case SummaryColumn::BuildingLoad:
            return number(room.buildingLoad);
        case SummaryColumn::HeatIndex:
            return number(room.heatIndex);
    }
    return {};
}

QVariant SummaryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const RoomSummary& room = rooms_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return display(room, index.column());
        case Qt::ToolTipRole:
            // Why a room is 未计算, or that its loads are not above zero, wherever the pointer
            // rests on its row.
            return room.remark().empty() ? QVariant() : QString::fromStdString(room.remark());
        case SortRole:
            return sortValue(room, index.column());
        case Qt::TextAlignmentRole:
            // Stored as Qt::Alignment, the very type PlainCellDelegate asks the variant for.
            return QVariant::fromValue(summaryColumns()[static_cast<size_t>(index.column())].number
                                           ? Qt::AlignRight | Qt::AlignVCenter
                                           : Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return section >= 0 && section < kColumnCount
               ? QString::fromUtf8(summaryColumns()[static_cast<size_t>(section)].heading)
               : QVariant();
}

}  // namespace hestrel::ui
