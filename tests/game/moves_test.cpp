/*
 * Drives a bar to the edges, to the bottom and against blocks, and checks what a refused move or
 * turn leaves behind. The board holds the falling piece along with the settled blocks, and a
 * refusal may leave the piece off it or in another place. Piece position, board and screen are
 * therefore checked separately.
 */
#include "game_fixture.h"

namespace hestrel::game {
namespace {

using Rows = std::vector<std::string>;

TEST_F(GameTest, KeysAtTheEdgesDoNothing) {
    newGame({{kBarKind, 2}});
    startWithFirstPiece();
    const auto expectNothingFrom = [this](int key, const Rows& board) {
        const int draws = view.drawCalls;
        press(key);
        EXPECT_EQ(view.drawCalls, draws);
        EXPECT_EQ(rows(), board);
    };

    expectNothingFrom(kKeyDown, {"0: ...2222..."});  // right after the spawn
    press(kKeyLeft, 3);
    expectNothingFrom(kKeyLeft, {"0: 2222......"});
    // The flat bar is four cells wide, so column 6 is its last place in ten columns.
    press(kKeyRight, 6);
    expectNothingFrom(kKeyRight, {"0: ......2222"});
}

TEST_F(GameTest, OnlyTheCellsAMoveChangedAreDrawn) {
    newGame({{kBarKind, 2}, {6, 3}});
    startWithFirstPiece();
    EXPECT_EQ(view.previewKind, 6);

    press(kKeyLeft);
    // Going from columns 3 to 6 to columns 2 to 5, the bar gains cell 2 and frees cell 6; the
    // three cells in between keep their colour and are not sent.
    EXPECT_EQ(view.lastCells, (std::vector<CellChange>{{0, 2, 2}, {0, 6, 0}}));
    EXPECT_EQ(game->repaintAll().size(), static_cast<size_t>(kBoardRows * kBoardCols));
}

struct RefusedDownCase {
    const char* name;
    int blockRow;  // a block under the bar's second cell, or -1 for the bottom
    int restRow;
    Rows landed;
};

TEST_F(GameTest, DownOntoABlockOrTheBottomLeavesThePieceOffTheBoardUntilTheNextStep) {
    const RefusedDownCase cases[] = {
        {"bottom", -1, 19, {"19: ...2222..."}},
        {"block", 6, 5, {"5: ...2222...", "6: ....1....."}},
    };
    for (const RefusedDownCase& c : cases) {
        SCOPED_TRACE(c.name);
        newGame({{kBarKind, 2}});
        if (c.blockRow >= 0) lay(c.blockRow, "....1.....");
        startWithFirstPiece();
        tick(c.restRow);
        const BoardCells shown = view.screen;

        press(kKeyDown);
        EXPECT_EQ(state().PieceRow, c.restRow);
        EXPECT_TRUE(state().Falling);
        // The first landed row is the bar itself, missing from the board after the refused press
        // though the screen still shows it; the next step puts it back and lands it.
        Rows settled(c.landed.begin() + 1, c.landed.end());
        EXPECT_EQ(rows(), settled);
        EXPECT_EQ(view.screen, shown);

        tick();
        EXPECT_FALSE(state().Falling);
        EXPECT_EQ(rows(), c.landed);
    }
}

struct EdgeTurnCase {
    int col;       // where the upright bar stands
    int blockCol;  // a block in the flat bar's way, or -1
    int row;
    // The bar spawns at 3, the first turn makes it upright at 2 and the second lays it flat at 1;
    // a refused second turn comes back to 2.
    int rotation;
    Rows after;
};

TEST_F(GameTest, UprightBarTurnedAtTheRightEdgeMovesToColumnSixAndStaysThere) {
    const EdgeTurnCase cases[] = {
        {7, -1, 5, 1, {"5: ......2222"}},
        {8, -1, 5, 1, {"5: ......2222"}},
        {9, -1, 5, 1, {"5: ......2222"}},
        // The flat bar does not fit: the upright bar comes back a row higher, in column 6.
        {8, 9, 4, 2, {"4: ......2...", "5: ......2..1", "6: ......2...", "7: ......2..."}},
    };
    for (const EdgeTurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.col << ", block " << c.blockCol);
        newGame({{kBarKind, 2}});
        startWithFirstPiece();
        press(kKeySpace);
        press(kKeyRight, c.col - 3);
        tick(5);
        // Set after the fall so that it meets just the flat bar, which from column 6 would cover
        // columns 6 to 9.
        if (c.blockCol >= 0) state().Board[5][c.blockCol] = 1;

        press(kKeySpace);
        EXPECT_EQ(state().PieceCol, 6);
        EXPECT_EQ(state().PieceRow, c.row);
        EXPECT_EQ(state().Rotation, c.rotation);
        EXPECT_EQ(rows(), c.after);
    }
}

TEST_F(GameTest, FlatBarTurnedInTheBottomRowComesBackOneRowHigher) {
    newGame({{kBarKind, 2}});
    startWithFirstPiece();
    tick(19);

    // An upright bar would need rows 19 to 22, and the board ends at row 19.
    press(kKeySpace);
    EXPECT_EQ(state().PieceRow, 18);
    EXPECT_EQ(state().Rotation, kSpawnRotation);
    EXPECT_EQ(rows(), (Rows{"18: ...2222..."}));
}

}  // namespace
}  // namespace hestrel::game
