/*
 * Follows full rows from the landing that completes them to their removal, the score and the level
 * with its timer interval. Rows are laid straight onto the board, then single steps show when each
 * effect comes: a step removes the full rows, adds the points and derives level and interval from
 * the new score.
 */
#include "game_fixture.h"

namespace hestrel::game {
namespace {

using Rows = std::vector<std::string>;

struct FullRowsCase {
    const char* rows16to19[4];  // all but column 9, which the upright bar fills
    std::int32_t points;
    Rows after;
};

// The upright bar lands in column 9 and completes the full rows; the next step brings the square
// and removes them. The block in row 0 shows that the top row is emptied.
TEST_F(GameTest, FullRowsGoOneStepAfterTheLandingAndScore) {
    const char* full = "111111111.";
    const char* part = "1.........";
    const FullRowsCase cases[] = {
        {{part, part, part, full},
         100,
         {"0: ...33.....", "1: 1..33.....", "17: 1........2", "18: 1........2", "19: 1........2"}},
        {{part, part, full, full},
         200,
         {"0: ...33.....", "1: ...33.....", "2: 1.........", "18: 1........2", "19: 1........2"}},
        {{part, full, full, full},
         400,
         {"0: ...33.....", "1: ...33.....", "3: 1.........", "19: 1........2"}},
        {{full, full, full, full}, 600, {"0: ...33.....", "1: ...33.....", "4: 1........."}},
        {{full, part, full, part},
         200,
         {"0: ...33.....", "1: ...33.....", "2: 1.........", "18: 1........2", "19: 1........2"}},
    };
    for (const FullRowsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points");
        newGame({{kBarKind, 2}, {6, 3}});
        lay(0, "1.........");
        for (int i = 0; i < 4; ++i) lay(16 + i, c.rows16to19[i]);
        startWithFirstPiece();
        press(kKeySpace);
        press(kKeyRight, 6);
        // The upright bar starts in rows 0 to 3. Sixteen steps bring its top to row 16, and the
        // seventeenth finds the bottom and lands it without yet touching the full rows.
        tick(17);
        EXPECT_FALSE(state().Falling);
        EXPECT_EQ(state().Score, 0);

        tick();
        EXPECT_EQ(state().Score, c.points);
        EXPECT_EQ(view.score, c.points);
        // Each kept row drops by the number of full rows below it. With rows 16 and 18 full, row
        // 17 goes to 18, row 19 stays and the block from row 0 ends in row 2.
        EXPECT_EQ(rows(), c.after);
    }
}

struct LevelCase {
    std::int32_t score;
    // The level going in matters, as a low score does not take it down: 2900 at level 4 stays at 4
    // with interval 400.
    int levelBefore;
    int level;
    int interval;
};

TEST(LevelTest, ScoreThresholdsGiveLevelAndInterval) {
    const LevelCase cases[] = {
        {0, 1, 1, 1000},   {2999, 1, 1, 1000}, {3000, 1, 2, 800},  {5999, 2, 2, 800},
        {6000, 2, 3, 600}, {8000, 3, 4, 400},  {10000, 4, 5, 200}, {14999, 5, 5, 200},
        {15000, 5, 6, 80}, {40000, 1, 6, 80},  {2900, 4, 4, 400},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << ", level " << c.levelBefore);
        const int level = LevelForScore(c.score, c.levelBefore);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(IntervalForLevel(level), c.interval);
    }
}

TEST_F(GameTest, ANewLevelSetsTheIntervalAndLabelsOnlyWhenTheyChange) {
    newGame({{6, 3}});
    startWithFirstPiece();
    // One full row adds 100, which gives exactly the 3000 at which level 2 begins.
    state().Score = 2900;
    lay(19, "1111111111");
    tick();
    EXPECT_EQ(state().Level, 2);
    EXPECT_EQ(view.level, 2);
    EXPECT_EQ(view.score, 3000);
    EXPECT_EQ(view.intervalsSet, (std::vector<int>{800}));

    const int labelWrites = view.labelWrites;
    lay(19, "1111111111");
    tick();
    EXPECT_EQ(view.score, 3100);
    // The level stays 2, so the score label is the one write and the interval is not set again.
    EXPECT_EQ(view.labelWrites, labelWrites + 1);
    EXPECT_EQ(view.intervalsSet, (std::vector<int>{800}));
}

}  // namespace
}  // namespace hestrel::game
