/*
 * Checks the piece shapes as plain data, with no game behind them: building a kind in a rotation,
 * turning, colouring and measuring. Matrices are turned into short strings so that a shape can be
 * read in the table and in a failure message.
 */
#include "game/pieces.h"

#include <gtest/gtest.h>

#include <string>

namespace hestrel::game {
namespace {

// The matrix's rows joined by "/", trailing empty rows left out; "X" for a cell holding colour 4.
std::string picture(const PieceMatrix& piece) {
    std::string rows[kPieceSize];
    // Row 0 is shown even when empty, as last starts at 0; empty rows between occupied ones stay
    // too, so a shape's place in the matrix can be read.
    int last = 0;
    for (int r = 0; r < kPieceSize; ++r) {
        for (std::uint8_t cell : piece[r])
            rows[r] += cell == 0 ? '.' : cell == 4 ? 'X' : static_cast<char>('0' + cell);
        if (rows[r] != "....") last = r;
    }
    std::string shown = rows[0];
    for (int r = 1; r <= last; ++r) shown += "/" + rows[r];
    return shown;
}

struct RotationCase {
    int kind;
    int rotation;
    const char* picture;
    int width;
    int height;
};

TEST(PieceTest, EveryKindTurnsIntoTheTopLeftCorner) {
    // Kinds 3 to 5 have two shapes, each given by two rotations, and kind 6 has one. Every shape
    // touches the top row and the left column.
    const RotationCase cases[] = {
        {0, 3, "XXX./.X..", 3, 2}, {0, 2, "X.../XX../X...", 2, 3},
        {0, 1, ".X../XXX.", 3, 2}, {0, 0, ".X../XX../.X..", 2, 3},
        {1, 3, "XXX./X...", 3, 2}, {1, 2, "X.../X.../XX..", 2, 3},
        {1, 1, "..X./XXX.", 3, 2}, {1, 0, "XX../.X../.X..", 2, 3},
        {2, 3, "XXX./..X.", 3, 2}, {2, 2, "XX../X.../X...", 2, 3},
        {2, 1, "X.../XXX.", 3, 2}, {2, 0, ".X../.X../XX..", 2, 3},
        {3, 3, ".XX./XX..", 3, 2}, {3, 2, "X.../XX../.X..", 2, 3},
        {3, 1, ".XX./XX..", 3, 2}, {3, 0, "X.../XX../.X..", 2, 3},
        {4, 3, "XX../.XX.", 3, 2}, {4, 2, ".X../XX../X...", 2, 3},
        {4, 1, "XX../.XX.", 3, 2}, {4, 0, ".X../XX../X...", 2, 3},
        {5, 3, "XXXX", 4, 1},      {5, 2, "X.../X.../X.../X...", 1, 4},
        {5, 1, "XXXX", 4, 1},      {5, 0, "X.../X.../X.../X...", 1, 4},
        {6, 3, "XX../XX..", 2, 2}, {6, 2, "XX../XX..", 2, 2},
        {6, 1, "XX../XX..", 2, 2}, {6, 0, "XX../XX..", 2, 2},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", rotation " << c.rotation);
        const PieceMatrix piece = BuildRotation(c.kind, c.rotation, 4);
        EXPECT_EQ(picture(piece), c.picture);
        EXPECT_EQ(PieceWidth(piece), c.width);
        EXPECT_EQ(PieceHeight(piece), c.height);
    }
}

TEST(PieceTest, EachTurnLowersTheCountAndFourTurnsComeBack) {
    int rotation = kSpawnRotation;
    std::string seen;
    for (int turn = 0; turn < 4; ++turn) {
        // The count runs 3, 2, 1, 0 and then wraps back to 3.
        rotation = TurnedRotation(rotation);
        seen += std::to_string(rotation);
    }
    EXPECT_EQ(seen, "2103");
}

TEST(PieceTest, ColourAndSizeFollowTheOccupiedCellsWhereverTheyLie) {
    PieceMatrix piece{};
    EXPECT_EQ(PieceWidth(piece), 0);
    EXPECT_EQ(PieceHeight(piece), 0);

    piece[2][1] = 1;
    piece[0][0] = 3;
    piece[1][2] = 7;
    // Whatever colour a cell had, 3, 1 or 7, it becomes 4, while empty cells stay empty.
    ColorPiece(piece, 4);
    EXPECT_EQ(picture(piece), "X.../..X./.X..");
    EXPECT_EQ(PieceWidth(piece), 3);
    EXPECT_EQ(PieceHeight(piece), 3);

    piece = {};
    piece[3][3] = 2;
    // Width and height run from the matrix's top left corner to the last occupied column and row,
    // so one cell in the far corner measures 4 by 4, not 1 by 1.
    EXPECT_EQ(PieceWidth(piece), 4);
    EXPECT_EQ(PieceHeight(piece), 4);
}

}  // namespace
}  // namespace hestrel::game
