/*
 * Turns the text of a report into a table of rooms and keeps the table in step as the text
 * changes. The text is split into blocks, a block with a room is summarized into a row, and the
 * rows are summed for the building. Rows stay in block order and remember their block's number,
 * which lets an edit to the text be mapped to a range of rows. After a change, follow picks the
 * cheapest way to catch up: reading the appended end, splicing in the edited blocks, or reading
 * everything again.
 */
#include "summary_model.h"

#include <algorithm>

#include "text_bridge.h"

namespace hestrel::ui {

// A missing value gives an empty string, so its cell stays blank instead of showing a zero.
QString shownNumber(const std::optional<Extended>& value, int decimals) {
    return value ? QString::fromStdString(formatExact(*value, decimals, true)) : QString();
}

SummaryModel::SummaryModel(const TextDoc& report, QObject* parent)
    : QAbstractTableModel(parent), report_(report) {
    readAll();
}

void SummaryModel::follow() {
    const TextChanges changes = report_.changesSince(read_);
    if (changes.none()) return;
    // The mark moves on before the reading; the edit is still worked out from the changes fetched
    // against the old mark.
    read_ = report_.mark();
    if (changes.replaced) {
        readAll();
    } else if (const TextEdit edit = changes.combined(report_.text()); edit.isAppend()) {
        // Only what was appended is read: the last block again (a block closed without its empty
        // line takes the next one in), and the new ones.
        readFrom(index_.blocks.empty() ? 0 : index_.blocks.size() - 1);
    } else if (!followEdit(edit)) {
        // followEdit gives up before it touches the rows, and a full read rebuilds the index as
        // well.
        readAll();
    }
    // Sent once the rows and sums are both up to date, so a listener can read the new totals at
    // once.
    emit totalsChanged();
}

bool SummaryModel::followEdit(const TextEdit& edit) {
    const std::string& text = report_.text();
    const std::optional<IndexChange> change = applyEdit(index_, text, edit);
    if (!change) return false;
    // The first row whose block is at or after the given one. Blocks without a room have no row:
    // with rows for blocks 0, 2 and 3, block 1 gives row 1. The binary search needs the rows in
    // block order.
    auto rowOf = [this](size_t block) {
        return static_cast<size_t>(
            std::lower_bound(rooms_.begin(), rooms_.end(), block,
                             [](const RoomSummary& room, size_t at) { return room.block < at; }) -
            rooms_.begin());
    };
    const size_t firstRow = rowOf(change->first);
    // The end of the change is counted in the old block numbers, which the rows still carry here;
    // it must be found before they are shifted below.
    const size_t endRow = rowOf(change->first + change->removed);
    std::vector<RoomSummary> added;
    // The index already holds the new blocks, so these numbers are the new ones.
    for (size_t k = change->first; k < change->first + change->inserted; ++k) {
        if (!index_.blocks[k].hasRoom()) continue;
        added.push_back(summarizeRoom(readRoom(text, index_.blocks[k]), storeyCount_));
        added.back().block = k;
    }
    // The rows after the change move with their blocks.
    const auto blockShift = static_cast<std::ptrdiff_t>(change->inserted) -
                            static_cast<std::ptrdiff_t>(change->removed);
    const int lineShift = edit.insertedLines - edit.removedLines;
    // With one block replaced by two, the shift is 1 and a row of block 5 moves to block 6.
    // Neither block nor line number is displayed, so the views need no signal for this.
    for (size_t row = endRow; row < rooms_.size(); ++row) {
        rooms_[row].block =
            static_cast<size_t>(static_cast<std::ptrdiff_t>(rooms_[row].block) + blockShift);
        // A header line of 0 means there is none and must stay 0.
        if (rooms_[row].headerLine) rooms_[row].headerLine += lineShift;
    }
    if (endRow - firstRow == 1 && added.size() == 1) {
        // A room corrected: its row shows the new figures.
        rooms_[firstRow] = added.front();
        // Changing the row in place, rather than removing and inserting it, lets a view keep its
        // selection and position.
        emit dataChanged(index(static_cast<int>(firstRow), 0),
                         index(static_cast<int>(firstRow), kColumnCount - 1));
    } else {
        // Old rows go first, then new ones enter at the same place. The last row given to Qt is
        // inclusive, hence the subtraction, and an empty range must be skipped. An edit that
        // touches no room sends no row signal at all.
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

void SummaryModel::readAll() {
    beginResetModel();
    const std::string& text = report_.text();
    read_ = report_.mark();
    index_ = indexRooms(text);
    // Needed before any room is summarized. The storey count is taken from the header only here,
    // and the partial reads reuse it, so a changed count has to arrive through a full read.
    storeyCount_ = summaryStoreyCount(
        readHeaderValues(std::string_view(text).substr(0, index_.headerEnd), nullptr).jzCengShu);
    rooms_.clear();
    for (size_t i = 0; i < index_.blocks.size(); ++i) {
        if (!index_.blocks[i].hasRoom()) continue;
        rooms_.push_back(summarizeRoom(readRoom(text, index_.blocks[i]), storeyCount_));
        // Row and block numbers drift apart as soon as a block without a room is skipped, so the
        // row keeps its own.
        rooms_.back().block = i;
    }
    building_ = sumBuilding(rooms_);
    endResetModel();
}

void SummaryModel::readFrom(size_t firstBlock) {
    const std::string& text = report_.text();
    if (index_.blocks.empty()) {
        // Nothing but the header was there: where it ends may have moved.
        readAll();
        return;
    }
    // A copy, because the list it comes from is resized and extended below.
    const RoomBlock from = index_.blocks[firstBlock];
    std::vector<RoomBlock> blocks = indexBlocks(text, from.begin, from.firstLine);
    // The block read again is most often the same, closed by its empty line: its row stays.
    auto same = [&](const RoomBlock& block) {
        return block.begin == from.begin && block.end == from.end &&
               block.roomLine == from.roomLine;
    };
    // Also the number of leading blocks to skip: 1 leaves the old block and its row alone, 0
    // replaces them.
    size_t kept = !blocks.empty() && same(blocks.front()) ? 1 : 0;
    if (!kept) {
        // Walks back from the end over rows of the blocks being replaced; if the last block had no
        // room, no row is removed.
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
        if (!blocks[k].hasRoom()) continue;
        added.push_back(summarizeRoom(readRoom(text, blocks[k]), storeyCount_));
        // Numbered by its place in the whole index, not in the newly read list: after 5 kept
        // blocks the next is number 5.
        added.back().block = index_.blocks.size() - 1;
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
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rooms_.size());
}

int SummaryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant SummaryModel::display(const RoomSummary& room, int column) const {
    switch (column) {
        case Number:
            return fromGbk(room.roomNumber);
        case Type:
            return fromGbk(room.roomType);
        case Indoor:
            return fromGbk(room.indoorTemperature);
        case Area:
            return shownNumber(room.area, 2);
        case FirstOrBottom:
            return shownNumber(room.firstOrBottom, 0);
        case Middle:
            return shownNumber(room.middle, 0);
        case SecondOrTop:
            return shownNumber(room.secondOrTop, 0);
        case Whole:
            return shownNumber(room.whole, 0);
        case Storeys:
            return room.storeys;
        case BuildingLoad:
            // A missing building load is spelled out, where other missing figures are left blank.
            return room.buildingLoad ? shownNumber(room.buildingLoad, 0) : QStringLiteral("未计算");
        case HeatIndex:
            return shownNumber(room.heatIndex, 0);
    }
    return {};
}

// Figures are compared as numbers, since as displayed text 1000 would come before 200.
QVariant SummaryModel::sortValue(const RoomSummary& room, int column) const {
    auto number = [](const std::optional<Extended>& value) {
        // Missing figures sort below the real ones.
        return value ? QVariant(static_cast<double>(*value)) : QVariant(-1e300);
    };
    switch (column) {
        case Number: {
            // Room numbers are typed texts; those that are numbers sort as numbers.
            bool isNumber = false;
            const double value = fromGbk(room.roomNumber).toDouble(&isNumber);
            // Other room numbers share one huge value, which puts them after the numeric ones in
            // ascending order and keeps the column's values all of one type.
            return isNumber ? QVariant(value) : QVariant(1e300);
        }
        case Type:
        case Indoor:
            return display(room, column);
        case Area:
            return number(room.area);
        case FirstOrBottom:
            return number(room.firstOrBottom);
        case Middle:
            return number(room.middle);
        case SecondOrTop:
            return number(room.secondOrTop);
        case Whole:
            return number(room.whole);
        case Storeys:
            return room.storeys;
        case BuildingLoad:
            return number(room.buildingLoad);
        case HeatIndex:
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
        case SortRole:
            return sortValue(room, index.column());
        case Qt::TextAlignmentRole:
            // Text columns align left and figures right, which relies on the text columns coming
            // first.
            return QVariant::fromValue(index.column() <= Indoor
                                           ? Qt::AlignLeft | Qt::AlignVCenter
                                           : Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // Indexed by column number, so the titles must keep the order and count of the columns.
    static const char* const titles[] = {
        "房间编号",  "房间类型",   "室内计算温度", "面积(m²)",    "一层/底层",    "中间层",
        "二层/顶层", "房间总负荷", "计入层数",     "全楼负荷(W)", "热指标(W/m²)",
    };
    return section >= 0 && section < kColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

}  // namespace hestrel::ui
