/*
 * Builds a piece in a given rotation by turning its base shape, colouring it and shifting it to
 * the top left corner, and measures how far the occupied cells of a matrix reach. No state is
 * shared between calls.
 */
#include "pieces.h"

#include <algorithm>

namespace hestrel::game {
namespace {

// Column c of the result is row 3 - c of the source, so a cell at row 0, column 0 lands at row 0,
// column 3.
PieceMatrix turnedClockwise(const PieceMatrix& piece) {
    PieceMatrix turned{};
    for (int r = 0; r < kPieceSize; ++r)
        for (int c = 0; c < kPieceSize; ++c) turned[r][c] = piece[kPieceSize - 1 - c][r];
    return turned;
}

// Shifts the occupied cells up and left until they touch row 0 and column 0.
PieceMatrix movedToTopLeft(const PieceMatrix& piece) {
    int top = kPieceSize;
    int left = kPieceSize;
    for (int r = 0; r < kPieceSize; ++r)
        for (int c = 0; c < kPieceSize; ++c)
            if (piece[r][c] != 0) {
                top = std::min(top, r);
                left = std::min(left, c);
            }
    // An empty piece leaves top and left at 4, so nothing is copied and the result stays all zero.
    PieceMatrix moved{};
    for (int r = top; r < kPieceSize; ++r)
        for (int c = left; c < kPieceSize; ++c) moved[r - top][c - left] = piece[r][c];
    return moved;
}

}  // namespace

int PieceWidth(const PieceMatrix& piece) {
    int width = 0;
    for (const auto& row : piece)
        for (int c = 0; c < kPieceSize; ++c)
            if (row[c] != 0) width = std::max(width, c + 1);
    return width;
}

int PieceHeight(const PieceMatrix& piece) {
    int height = 0;
    for (int r = 0; r < kPieceSize; ++r)
        for (std::uint8_t cell : piece[r])
            if (cell != 0) height = std::max(height, r + 1);
    return height;
}

void ColorPiece(PieceMatrix& piece, std::uint8_t color) {
    for (auto& row : piece)
        for (auto& cell : row)
            if (cell != 0) cell = color;
}

PieceMatrix BuildRotation(int kind, int rotation, std::uint8_t color) {
    PieceMatrix piece = PieceShapes.at(kind);
    // The bound is inclusive: rotation 0 gives one turn, and 3 gives four, back to the base shape.
    for (int turn = 0; turn <= rotation; ++turn) piece = turnedClockwise(piece);
    ColorPiece(piece, color);
    return movedToTopLeft(piece);
}

}  // namespace hestrel::game
