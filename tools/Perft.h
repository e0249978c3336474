#pragma once
// zorv-tool: perft, the leaf count of the legal move tree, for the perft
// command and the board's tests.

#include <cstdint>

#include "board/Chessboard.h"

// Leaf count of the legal move tree below the current position; the last ply
// is counted from the length of the move list.
uint64_t perft(Chessboard& cb, int depth);
