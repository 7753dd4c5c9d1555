#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace hestrel::game {

inline constexpr int kBoardRows = 20;
inline constexpr int kBoardCols = 10;

// The board's cells, row 0 at the top and column 0 on the left: 0 for an empty cell, otherwise a
// colour code 1 to 5.
using BoardCells = std::array<std::array<std::uint8_t, kBoardCols>, kBoardRows>;

constexpr bool insideBoard(int row, int col) {
    return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols;
}

// A board cell to draw, with the colour code it now holds.
struct CellChange {
    int row;
    int col;
    std::uint8_t color;
    bool operator==(const CellChange&) const = default;
};

// The colour code last drawn in each board cell, so that a move redraws only the cells it changed.
class PaintedBoard {
public:
    // Marks a cell that must be drawn whatever it holds.
    static constexpr std::uint8_t kUndrawn = 255;

    PaintedBoard() { markAll(); }

    void markAll();

    // The cells of the board that differ from what was drawn, counted as drawn from now on.
    std::vector<CellChange> takeChanges(const BoardCells& board);

private:
    BoardCells drawn_;
};

}  // namespace hestrel::game
