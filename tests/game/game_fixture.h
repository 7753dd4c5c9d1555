#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"

namespace hestrel::game {

// Remembers what the rules asked the window to do, and keeps the cells as they were drawn.
struct RecordingView : GameView {
    BoardCells screen{};
    int previewKind = -1;
    int drawCalls = 0;
    std::vector<CellChange> lastCells;
    bool timerOn = false;
    int interval = kFirstInterval;
    std::vector<int> intervalsSet;
    Buttons buttons{true, false, false};
    int level = 1;
    std::int32_t score = 0;
    int labelWrites = 0;
    int gameOvers = 0;
    bool timerOnAtGameOver = false;
    std::function<void()> onDraw;      // runs inside drawCells, as a nested event would
    std::function<void()> onGameOver;  // runs while the game-over message is open

    void drawCells(const std::vector<CellChange>& cells, int nextKind, std::uint8_t) override {
        ++drawCalls;
        lastCells = cells;
        for (const CellChange& cell : cells) screen[cell.row][cell.col] = cell.color;
        previewKind = nextKind;
        if (onDraw) onDraw();
    }
    void startTimer() override { timerOn = true; }
    void stopTimer() override { timerOn = false; }
    void setTimerInterval(int milliseconds) override {
        interval = milliseconds;
        intervalsSet.push_back(milliseconds);
    }
    void showButtons(const Buttons& shown) override { buttons = shown; }
    void showLevel(int shown) override {
        level = shown;
        ++labelWrites;
    }
    void showScore(std::int32_t shown) override {
        score = shown;
        ++labelWrites;
    }
    void showGameOver() override {
        ++gameOvers;
        timerOnAtGameOver = timerOn;
        if (onGameOver) onGameOver();
    }
};

struct PieceDraw {
    int kind;
    int color;
};

// The non-empty rows of a board as "row: cells", each cell its colour code or "." when empty.
inline std::vector<std::string> occupiedRows(const BoardCells& board) {
    std::vector<std::string> rows;
    for (int r = 0; r < kBoardRows; ++r) {
        std::string cells;
        for (std::uint8_t cell : board[r]) cells += cell == 0 ? '.' : static_cast<char>('0' + cell);
        if (cells != std::string(kBoardCols, '.')) rows.push_back(std::to_string(r) + ": " + cells);
    }
    return rows;
}

// A game whose pieces come in the order given (kind 0 in colour 1 once they run out).
class GameTest : public testing::Test {
protected:
    void newGame(const std::vector<PieceDraw>& pieces) {
        auto numbers = std::make_shared<std::deque<int>>();
        for (const PieceDraw& piece : pieces) {
            numbers->push_back(piece.kind);
            numbers->push_back(piece.color - 1);
        }
        game = std::make_unique<Game>(view, [numbers](int) {
            if (numbers->empty()) return 0;
            const int value = numbers->front();
            numbers->pop_front();
            return value;
        });
    }

    GameState& state() { return game->state(); }
    std::vector<std::string> rows() { return occupiedRows(state().Board); }

    // Settles blocks in a row: a digit is a block of that colour, anything else leaves the cell.
    void lay(int row, const std::string& cells) {
        for (int c = 0; c < kBoardCols; ++c)
            if (cells[c] >= '1' && cells[c] <= '5') state().Board[row][c] = cells[c] - '0';
    }

    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) game->Timer1Timer();
    }
    void press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) game->FormKeyDown(key);
    }
    void pressEveryKey(int times) {
        for (int key : {kKeySpace, kKeyLeft, kKeyRight, kKeyDown}) press(key, times);
    }
    // Start and the first step: the first piece stands in row 0.
    void startWithFirstPiece() {
        game->Start();
        tick();
    }

    RecordingView view;
    std::unique_ptr<Game> game;
};

}  // namespace hestrel::game
