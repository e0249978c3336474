#pragma once
// Positions from text: a FEN, or "startpos [moves <m1> ...]" as in a
// UCI position command (the moves are played with doMove, so the history is real).

#include <string>

#include "board/Chessboard.h"

// Sets `cb` to the position; on failure returns false with a one-line `error`
// (the board is then in an unspecified state).
bool setUpPosition(Chessboard& cb, const std::string& text, std::string& error);

// The legal move of `cb` with this coordinate text (e2e4, e7e8q, e1g1), or null.
Move* findMove(Chessboard& cb, const std::string& text);
