#pragma once

#include <cstdint>

#include "board/Chessboard.h"

// Leaf count of the legal move tree below the current position; the last ply
// is counted from the length of the move list.
uint64_t perft(Chessboard& cb, int depth);
