/*
 * Runs a falling-block game from timer steps and key presses, telling the view what to show. The
 * board array holds settled blocks and the current piece alike, so a move takes the piece out,
 * shifts it and offers it to TryPlace, which writes it back or undoes the shift. pieceOnBoard_
 * records whether the piece's cells are in the array at the moment. A timer step spawns a piece or
 * lowers the current one, then clears full rows and updates score, level and speed.
 */
#include "game.h"

#include <array>
#include <chrono>
#include <memory>
#include <random>

namespace hestrel::game {
namespace {

constexpr int kSpawnCol = 3;
// A piece that did not fit waits here, below the board, until Start brings it back to the top.
constexpr int kWaitingRow = 30;

constexpr std::array<int, 6> kIntervals{1000, 800, 600, 400, 200, 80};

constexpr std::int32_t pointsFor(int rows) {
    switch (rows) {
        case 1:
            return 100;
        case 2:
            return 200;
        case 3:
            return 400;
        case 4:
            return 600;
        default:
            return 0;
    }
}

}  // namespace

RandomSource timeOfDayRandom() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto sinceMidnight = duration_cast<milliseconds>(now - floor<days>(now));
    // Copies of the returned function share this engine and continue one sequence; an engine
    // copied with each would repeat the same numbers.
    auto engine = std::make_shared<std::mt19937>(static_cast<std::uint32_t>(sinceMidnight.count()));
    return [engine](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*engine); };
}

// Thresholds are tested from the highest down, so the first hit decides: 9000 fails 15000 and
// 10000 and gives level 4.
int LevelForScore(std::int32_t score, int level) {
    if (score >= 15000) return 6;
    if (score >= 10000) return 5;
    if (score >= 8000) return 4;
    if (score >= 6000) return 3;
    if (score >= 3000) return 2;
    return level;
}

int IntervalForLevel(int level) {
    // Level 1 takes index 0, 1000 ms, and level 6 index 5, 80 ms; at() throws for a level outside
    // 1 to 6.
    return kIntervals.at(static_cast<size_t>(level - 1));
}

Game::Game(GameView& view, RandomSource random) : view_(view), random_(std::move(random)) {
    state_.NextKind = random_(kPieceKinds);
    // Colours run from 1 to 5, because 0 means an empty cell.
    state_.NextColor = static_cast<std::uint8_t>(random_(kColorCount) + 1);
}

void Game::Start() {
    if (inProgress_) return;
    inProgress_ = true;
    state_.PieceRow = 0;
    // The timer starts before the buttons are shown, since showButtons reads timerOn_ and would
    // otherwise report a paused game.
    startTimer();
    showButtons();
}

void Game::Pause() {
    if (!inProgress_) return;
    if (timerOn_)
        stopTimer();
    else
        startTimer();
    showButtons();
}

void Game::holdTimer() {
    // Holds do not nest: a second one before resumeTimer would note a stopped timer, and the game
    // would stay still afterwards.
    timerHeld_ = timerOn_;
    if (timerOn_) stopTimer();
}

void Game::resumeTimer() {
    if (timerHeld_ && !timerOn_) startTimer();
    timerHeld_ = false;
}

std::vector<CellChange> Game::repaintAll() {
    painted_.markAll();
    return painted_.takeChanges(state_.Board);
}

void Game::Timer1Timer() {
    // TickBusy turns away steps that arrive while the game-over message is open inside this one.
    if (state_.TickBusy || !inProgress_) return;
    state_.TickBusy = true;
    if (state_.Falling) {
        ErasePiece();
        ++state_.PieceRow;
        // A refused step down leaves the piece where it was: it has landed.
        if (!TryPlace(MoveDown)) state_.Falling = false;
    } else {
        SpawnPiece();
        if (!TryPlace(MoveDown)) gameOver();
        // Set after a game over too, so the next Start brings down the waiting piece instead of
        // spawning another. Until gameOver returns it is still false, and keys do nothing.
        state_.Falling = true;
    }
    ClearLines();
    state_.TickBusy = false;
}

void Game::FormKeyDown(int key) {
    if (state_.KeyBusy) return;
    state_.KeyBusy = true;
    // Keys move only a piece of a running game that lies within the board: the piece waiting
    // after a game over, or one pushed above the top, must not be lifted onto the board.
    if (state_.Falling && inProgress_ && pieceInsideBoard()) moveKey(key);
    state_.KeyBusy = false;
}

// Each shift is made first and undone by TryPlace if refused. The piece then stays out of the
// board array until a later try succeeds, but nothing is redrawn, so it remains on the screen.
void Game::moveKey(int key) {
    switch (key) {
        case kKeySpace:
            RotatePiece();
            break;
        case kKeyLeft:
            if (state_.PieceCol > 0) {
                ErasePiece();
                --state_.PieceCol;
                TryPlace(MoveLeft);
            }
            break;
        case kKeyRight:
            if (PieceWidth(state_.CurPiece) + state_.PieceCol < kBoardCols) {
                ErasePiece();
                ++state_.PieceCol;
                TryPlace(MoveRight);
            }
            break;
        case kKeyDown:
            if (state_.PieceRow > 0) {
                ErasePiece();
                ++state_.PieceRow;
                // A refusal here does not end the fall; only the timer step lands a piece.
                TryPlace(MoveDown);
            }
            break;
        default:
            break;
    }
}

void Game::SpawnPiece() {
    stopTimer();
    state_.PieceKind = state_.NextKind;
    state_.PieceColor = state_.NextColor;
    state_.PieceCol = kSpawnCol;
    state_.PieceRow = 0;
    state_.Rotation = kSpawnRotation;
    state_.CurPiece = PieceShapes.at(state_.PieceKind);
    ColorPiece(state_.CurPiece, state_.PieceColor);
    // The landed piece stays in the board as settled blocks.
    pieceOnBoard_ = false;
    state_.NextKind = random_(kPieceKinds);
    state_.NextColor = static_cast<std::uint8_t>(random_(kColorCount) + 1);
    startTimer();
}

void Game::ErasePiece() {
    // A piece that a refused try left off the board has nothing to erase; clearing the cells
    // under it would take away settled blocks.
    if (!pieceOnBoard_) return;
    for (const CellChange& cell : pieceCells())
        if (insideBoard(cell.row, cell.col)) state_.Board[cell.row][cell.col] = 0;
    pieceOnBoard_ = false;
}

std::vector<CellChange> Game::pieceCells() const {
    std::vector<CellChange> cells;
    for (int r = 0; r < kPieceSize; ++r)
        for (int c = 0; c < kPieceSize; ++c)
            if (state_.CurPiece[r][c] != 0)
                cells.push_back({state_.PieceRow + r, state_.PieceCol + c, state_.CurPiece[r][c]});
    return cells;
}

bool Game::pieceFits() const {
    for (const CellChange& cell : pieceCells())
        if (!insideBoard(cell.row, cell.col) || state_.Board[cell.row][cell.col] != 0) return false;
    return true;
}

bool Game::pieceInsideBoard() const {
    return state_.PieceRow >= 0 && state_.PieceCol >= 0 &&
           state_.PieceRow + PieceHeight(state_.CurPiece) <= kBoardRows &&
           state_.PieceCol + PieceWidth(state_.CurPiece) <= kBoardCols;
}

// Expects the piece to be erased and already shifted; `mode` tells which single step to take back
// on a refusal. With MoveDown, a piece 2 high at row 19 would end at 21, past the 20 rows, and
// goes back to row 18.
bool Game::TryPlace(MoveMode mode) {
    if (mode == MoveDown) {
        if (PieceHeight(state_.CurPiece) + state_.PieceRow > kBoardRows) {
            --state_.PieceRow;
            return false;
        }
        // A turned piece that reaches past the right edge is pushed left, and stays there.
        while (PieceWidth(state_.CurPiece) + state_.PieceCol > kBoardCols) --state_.PieceCol;
    }
    if (!pieceFits()) {
        switch (mode) {
            case MoveDown:
                --state_.PieceRow;
                break;
            case MoveLeft:
                ++state_.PieceCol;
                break;
            case MoveRight:
                --state_.PieceCol;
                break;
        }
        return false;
    }
    for (const CellChange& cell : pieceCells()) state_.Board[cell.row][cell.col] = cell.color;
    pieceOnBoard_ = true;
    drawChanges();
    return true;
}

void Game::RotatePiece() {
    ErasePiece();
    const int previous = state_.Rotation;
    state_.Rotation = TurnedRotation(previous);
    state_.CurPiece = BuildRotation(state_.PieceKind, state_.Rotation, state_.PieceColor);
    // MoveDown is used for turning because it also checks the bottom and the right edge.
    if (TryPlace(MoveDown)) return;
    // The refused try has lifted the piece a row: the old shape is tried there.
    state_.Rotation = previous;
    state_.CurPiece = BuildRotation(state_.PieceKind, state_.Rotation, state_.PieceColor);
    TryPlace(MoveDown);
}

int Game::removeFullRows() {
    auto& board = state_.Board;
    int removed = 0;
    for (int row = 0; row < kBoardRows; ++row) {
        bool full = true;
        for (std::uint8_t cell : board[row]) full = full && cell != 0;
        if (!full) continue;
        ++removed;
        // Copying from `row` upwards reads each row before it is overwritten. The row that comes
        // down was already found not full, so `row` needs no second look: with 18 and 19 full, row
        // 19 later receives what came down into 18.
        for (int r = row; r > 0; --r) board[r] = board[r - 1];
        // Nothing comes down into the top row.
        board[0].fill(0);
    }
    return removed;
}

// The landing step puts the piece back uncounted; its rows go in the next step, after SpawnPiece
// has made it settled. Score, level and interval follow in that order, each derived from the one
// before.
void Game::ClearLines() {
    // Only settled blocks count towards a full row.
    ErasePiece();
    state_.Score += pointsFor(removeFullRows());
    state_.Level = LevelForScore(state_.Score, state_.Level);
    setInterval(IntervalForLevel(state_.Level));
    showLabels();
    TryPlace(MoveDown);
}

// The message comes first, so the final board stays visible until it is closed. The labels are not
// updated here: ClearLines, later in the same step, shows the reset level and score, and its
// TryPlace refuses the waiting piece, moving it from row 30 to 29.
void Game::gameOver() {
    view_.showGameOver();
    painted_.markAll();
    stopTimer();
    state_.PieceRow = kWaitingRow;
    inProgress_ = false;
    showButtons();
    state_.Level = 1;
    state_.Score = 0;
    state_.Board = {};
    pieceOnBoard_ = false;
    drawChanges();
}

void Game::startTimer() {
    view_.startTimer();
    timerOn_ = true;
}

void Game::stopTimer() {
    view_.stopTimer();
    timerOn_ = false;
}

void Game::setInterval(int milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    view_.setTimerInterval(milliseconds);
}

void Game::showLabels() {
    if (state_.Level != shownLevel_) {
        shownLevel_ = state_.Level;
        view_.showLevel(shownLevel_);
    }
    if (state_.Score != shownScore_) {
        shownScore_ = state_.Score;
        view_.showScore(shownScore_);
    }
}

void Game::showButtons() {
    view_.showButtons({!inProgress_, inProgress_, inProgress_ && !timerOn_});
}

void Game::drawChanges() {
    view_.drawCells(painted_.takeChanges(state_.Board), state_.NextKind, state_.NextColor);
}

}  // namespace hestrel::game
