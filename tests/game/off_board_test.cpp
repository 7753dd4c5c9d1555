#include "game_fixture.h"

namespace hestrel::game {
namespace {

using Rows = std::vector<std::string>;

TEST_F(GameTest, TurnRefusedRightAfterTheSpawnLeavesThePieceAboveTheBoard) {
    newGame({{kBarKind, 2}, {6, 3}});
    lay(2, "...1......");
    startWithFirstPiece();

    // The upright bar meets the block, and the flat bar one row higher is above the board.
    press(kKeySpace);
    EXPECT_EQ(state().PieceRow, -2);
    EXPECT_EQ(rows(), (Rows{"2: ...1......"}));
    pressEveryKey(5);
    EXPECT_EQ(state().PieceRow, -2);

    tick();
    EXPECT_FALSE(state().Falling);
    tick();
    EXPECT_EQ(rows(), (Rows{"0: ...33.....", "1: ...33.....", "2: ...1......"}));
    EXPECT_EQ(occupiedRows(view.screen), rows());
}

TEST_F(GameTest, RowsMovedUnderANewPieceLeaveItAboveTheBoard) {
    newGame({{3, 4}, {kBarKind, 2}});
    lay(0, "...1......");
    lay(19, "1111111111");
    startWithFirstPiece();

    EXPECT_EQ(state().Score, 100);
    EXPECT_EQ(state().PieceRow, -1);
    EXPECT_EQ(rows(), (Rows{"1: ...1......"}));
    pressEveryKey(5);
    EXPECT_EQ(rows(), (Rows{"1: ...1......"}));

    tick(2);
    EXPECT_EQ(rows(), (Rows{"0: ...2222...", "1: ...1......"}));
    EXPECT_EQ(occupiedRows(view.screen), rows());
}

// The bar slides in under an overhang and is turned there: neither shape fits, and the flat bar
// ends two rows up, over a settled block that must not be taken for the piece.
TEST_F(GameTest, ATurnRefusedTwiceKeepsTheBlocksTheBarWasPushedOnto) {
    newGame({{kBarKind, 2}, {6, 3}});
    lay(8, "....1.....");
    lay(9, ".....1....");
    lay(11, "...1......");
    startWithFirstPiece();
    press(kKeyLeft, 3);
    tick(10);
    press(kKeyRight, 3);

    press(kKeySpace);
    const Rows blocks{"8: ....1.....", "9: .....1....", "11: ...1......"};
    EXPECT_EQ(state().PieceRow, 8);
    EXPECT_EQ(rows(), blocks);
    tick();
    EXPECT_EQ(rows(), blocks);
}

}  // namespace
}  // namespace hestrel::game
