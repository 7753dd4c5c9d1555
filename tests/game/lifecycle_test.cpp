/*
 * Plays a game to its end and on into the next, and checks that timer, buttons, labels, board and
 * screen agree along the way. The tests supply the piece numbers and make each step by calling the
 * timer event themselves, so they can also send events while another is being handled, or during a
 * pause.
 */
#include "game_fixture.h"

namespace hestrel::game {
namespace {

using Rows = std::vector<std::string>;

// A T that lands at once in row 0, with the score at level 5, and a bar that then cannot come in.
class GameOverTest : public GameTest {
protected:
    void SetUp() override { newGame({{0, 1}, {kBarKind, 2}, {6, 3}}); }

    void playUntilGameOver() {
        lay(2, "....1.....");
        startWithFirstPiece();
        state().Score = 10000;
        // The T's lower cell in row 1 rests on the block in row 2, so the first step lands it and
        // the second fails to bring in the bar. The score set by hand gives level 5 on the way,
        // hence interval 200, and the game over puts back 1000.
        tick(2);
    }
};

TEST_F(GameOverTest, GameOverEmptiesTheBoardAndStartGoesOnWithTheWaitingPiece) {
    playUntilGameOver();
    EXPECT_EQ(view.gameOvers, 1);
    // The timer runs on while the message is open, so steps can arrive inside the game-over
    // handling.
    EXPECT_TRUE(view.timerOnAtGameOver);
    EXPECT_FALSE(game->inProgress());
    EXPECT_FALSE(view.timerOn);
    EXPECT_EQ(view.intervalsSet, (std::vector<int>{200, 1000}));
    EXPECT_EQ(view.buttons, (Buttons{true, false, false}));
    EXPECT_EQ(view.level, 1);
    EXPECT_EQ(view.score, 0);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(occupiedRows(view.screen).empty());

    game->Start();
    EXPECT_TRUE(view.timerOn);
    EXPECT_EQ(view.buttons, (Buttons{false, true, false}));
    tick();
    // The bar shows one row below where a piece just brought in stands, and the square is still
    // next: Start went on without taking a new piece.
    EXPECT_EQ(rows(), (Rows{"1: ...2222..."}));
    EXPECT_EQ(view.previewKind, 6);
    EXPECT_EQ(view.intervalsSet.back(), 1000);
}

TEST_F(GameOverTest, KeysDoNothingWhileNoGameRuns) {
    pressEveryKey(3);
    game->Start();
    // Start alone places no piece, so there is nothing to move until the first step.
    pressEveryKey(3);
    EXPECT_EQ(view.drawCalls, 0);

    playUntilGameOver();
    const int draws = view.drawCalls;
    pressEveryKey(30);
    EXPECT_EQ(view.drawCalls, draws);
    EXPECT_TRUE(rows().empty());

    game->Start();
    tick();
    EXPECT_EQ(rows(), (Rows{"1: ...2222..."}));
}

TEST_F(GameOverTest, EventsArrivingWhileOneIsHandledReturnAtOnce) {
    view.onGameOver = [this] {
        tick();
        pressEveryKey(1);
    };
    playUntilGameOver();
    EXPECT_EQ(view.gameOvers, 1);
    EXPECT_TRUE(rows().empty());

    game->Start();
    tick();
    view.onDraw = [this] { press(kKeyLeft); };
    press(kKeyLeft);
    // One column left of 3: had the press nested in the drawing been acted on, the bar would have
    // gone further.
    EXPECT_EQ(state().PieceCol, 2);
}

TEST_F(GameTest, PauseAndModalWindowsHoldTheTimerWhileKeysStillAct) {
    newGame({{kBarKind, 2}});
    startWithFirstPiece();

    game->Pause();
    EXPECT_FALSE(view.timerOn);
    EXPECT_EQ(view.buttons, (Buttons{false, true, true}));
    press(kKeyLeft);
    EXPECT_EQ(rows(), (Rows{"0: ..2222...."}));
    // Closing a modal window must not restart a paused game's timer, so resumeTimer leaves it off
    // here and turns it on below, where the pause has ended.
    game->holdTimer();
    game->resumeTimer();
    EXPECT_FALSE(view.timerOn);

    game->Pause();
    EXPECT_TRUE(view.timerOn);
    EXPECT_EQ(view.buttons, (Buttons{false, true, false}));
    game->holdTimer();
    EXPECT_FALSE(view.timerOn);
    game->resumeTimer();
    EXPECT_TRUE(view.timerOn);
}

TEST(GameObjectsTest, EachGameHasItsOwnBoard) {
    RecordingView firstView;
    RecordingView secondView;
    Game first(firstView, [](int) { return 0; });
    Game second(secondView, [](int) { return 0; });
    first.Start();
    first.Timer1Timer();
    second.Start();
    second.Timer1Timer();
    second.FormKeyDown(kKeyLeft);

    EXPECT_EQ(occupiedRows(first.state().Board), (Rows{"0: ...111....", "1: ....1....."}));
    EXPECT_EQ(occupiedRows(second.state().Board), (Rows{"0: ..111.....", "1: ...1......"}));
    EXPECT_EQ(occupiedRows(firstView.screen), occupiedRows(first.state().Board));
}

}  // namespace
}  // namespace hestrel::game
