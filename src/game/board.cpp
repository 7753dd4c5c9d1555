/*
 * Compares the board with the colour codes last drawn; kUndrawn, 255, lies outside the codes 0 to
 * 5, so marked cells differ.
 */
#include "board.h"

namespace hestrel::game {

void PaintedBoard::markAll() {
    for (auto& row : drawn_) row.fill(kUndrawn);
}

std::vector<CellChange> PaintedBoard::takeChanges(const BoardCells& board) {
    std::vector<CellChange> changes;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            if (drawn_[r][c] != board[r][c]) changes.push_back({r, c, board[r][c]});
    drawn_ = board;
    return changes;
}

}  // namespace hestrel::game
