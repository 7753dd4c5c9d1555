#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/board.h"
#include "game/pieces.h"

namespace hestrel::game {

inline constexpr int kColorCount = 5;
inline constexpr int kFirstInterval = 1000;  // milliseconds per step in level 1

// The keys the game acts on; the window passes its keys in these codes.
enum Key : int { kKeySpace = 32, kKeyLeft = 37, kKeyRight = 39, kKeyDown = 40 };

// A uniform integer from 0 to n - 1.
using RandomSource = std::function<int(int n)>;

// The program's source, seeded from the time of day when a game window opens.
RandomSource timeOfDayRandom();

// The level a score reaches; below 3000 the level stays as it is.
int LevelForScore(std::int32_t score, int level);
int IntervalForLevel(int level);

// What the Start and Pause buttons show; a paused game's Pause button reads 继续, otherwise 暂停.
struct Buttons {
    bool startEnabled;
    bool pauseEnabled;
    bool paused;
    bool operator==(const Buttons&) const = default;
};

// The game window as the rules see it. Everything is called on the window's thread.
class GameView {
public:
    virtual ~GameView() = default;

    // Draw these board cells now, then the preview: the base shape of the next piece in its colour.
    virtual void drawCells(const std::vector<CellChange>& cells, int nextKind,
                           std::uint8_t nextColor) = 0;
    virtual void startTimer() = 0;
    virtual void stopTimer() = 0;
    // Comes only when the interval really changes, also while the timer is stopped: a running timer
    // starts its countdown anew, a stopped one stays stopped.
    virtual void setTimerInterval(int milliseconds) = 0;
    virtual void showButtons(const Buttons& buttons) = 0;
    // The level and score labels; called only when the number shown changes.
    virtual void showLevel(int level) = 0;
    virtual void showScore(std::int32_t score) = 0;
    // The game-over message with its OK button only; returns when it is closed. Timer steps that
    // arrive meanwhile return at once.
    virtual void showGameOver() = 0;
};

// One game's board, piece and counters.
struct GameState {
    BoardCells Board{};  // the settled blocks and, while it is placed, the current piece
    PieceMatrix CurPiece{};
    int Level = 1;
    std::int32_t Score = 0;
    bool TickBusy = false;
    bool KeyBusy = false;
    bool Falling = false;  // the keys and the timer step act on the current piece
    int PieceKind = 0;
    int PieceCol = 0;  // board position of the piece's top left cell; may lie outside the board
    int PieceRow = 0;
    int Rotation = 0;
    std::uint8_t NextColor = 0;
    std::uint8_t PieceColor = 0;
    int NextKind = 0;
};

// The rules of one game window. The window forwards its button clicks, timer steps and keys here
// and is told through its GameView what to draw and switch.
//
// A new window shows an empty board, "1" and "0", Start enabled, Pause disabled and a stopped
// timer of kFirstInterval; its first paint draws repaintAll() and the preview of
// state().NextKind in state().NextColor.
class Game {
public:
    Game(GameView& view, RandomSource random);

    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Open for laying out a position by hand; the window only reads it.
    GameState& state() { return state_; }
    const GameState& state() const { return state_; }

    // From Start until the game is over. Exit asks a different question meanwhile.
    bool inProgress() const { return inProgress_; }

    void Start();
    // Stops a running timer or starts a stopped one.
    void Pause();
    // The timer's step: the piece falls one row, lands, or the next piece comes.
    void Timer1Timer();
    // A key, in the codes of Key; others do nothing. Keys act while paused as well.
    void FormKeyDown(int key);

    // Around a modal window (help, the exit question) the timer stands still, and afterwards
    // runs again only if it ran before. An exit that closes the window does not resume.
    void holdTimer();
    void resumeTimer();

    // Every board cell, for a paint the system asks for (first showing, uncovered); each counts
    // as drawn from now on.
    std::vector<CellChange> repaintAll();

private:
    enum MoveMode { MoveDown, MoveLeft, MoveRight };

    void SpawnPiece();
    void ErasePiece();
    bool TryPlace(MoveMode mode);
    void RotatePiece();
    void ClearLines();
    void gameOver();

    // The board cells under the piece's occupied cells, with its colour; some may lie outside.
    std::vector<CellChange> pieceCells() const;
    bool pieceFits() const;
    bool pieceInsideBoard() const;
    void moveKey(int key);
    int removeFullRows();
    void startTimer();
    void stopTimer();
    void setInterval(int milliseconds);
    void showLabels();
    void showButtons();
    void drawChanges();

    GameView& view_;
    RandomSource random_;
    GameState state_;
    PaintedBoard painted_;
    bool pieceOnBoard_ = false;  // the current piece is written into the board
    bool inProgress_ = false;
    bool timerOn_ = false;
    bool timerHeld_ = false;  // the timer ran when it was held
    int interval_ = kFirstInterval;
    int shownLevel_ = 1;
    std::int32_t shownScore_ = 0;
};

}  // namespace hestrel::game
