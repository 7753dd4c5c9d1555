#pragma once

#include <array>
#include <cstdint>

namespace hestrel::game {

inline constexpr int kPieceSize = 4;
inline constexpr int kPieceKinds = 7;
inline constexpr int kBarKind = 5;
// A new piece comes in its base shape: four quarter turns.
inline constexpr int kSpawnRotation = 3;

// A piece as drawn, row 0 at the top and column 0 on the left: 0 for an empty cell, otherwise the
// piece's colour code (1 in the base shapes).
using PieceMatrix = std::array<std::array<std::uint8_t, kPieceSize>, kPieceSize>;

// The seven pieces in their base shapes, each touching the top row and the left column.
inline constexpr std::array<PieceMatrix, kPieceKinds> PieceShapes{{
    {{{1, 1, 1, 0}, {0, 1, 0, 0}}},
    {{{1, 1, 1, 0}, {1, 0, 0, 0}}},
    {{{1, 1, 1, 0}, {0, 0, 1, 0}}},
    {{{0, 1, 1, 0}, {1, 1, 0, 0}}},
    {{{1, 1, 0, 0}, {0, 1, 1, 0}}},
    {{{1, 1, 1, 1}, {0, 0, 0, 0}}},
    {{{1, 1, 0, 0}, {1, 1, 0, 0}}},
}};

// The columns and rows the piece reaches, counted from 1; 0 for an empty matrix.
int PieceWidth(const PieceMatrix& piece);
int PieceHeight(const PieceMatrix& piece);

// Gives every occupied cell the colour code.
void ColorPiece(PieceMatrix& piece, std::uint8_t color);

// The piece of this kind given rotation + 1 clockwise quarter turns, coloured and moved into the
// top left corner.
PieceMatrix BuildRotation(int kind, int rotation, std::uint8_t color);

// One turn as the player sees it: a quarter turn anticlockwise.
constexpr int TurnedRotation(int rotation) {
    return rotation == 0 ? 3 : rotation - 1;
}

}  // namespace hestrel::game
