#pragma once
// The distance of a mate: the search's mate value carries none.

#include <cstdint>

#include "board/Chessboard.h"

// The moves to the mate in cb's position: the fewest the side to move needs
// (`winning`), or the most it can hold out; 0 when no mate within `maxMoves`
// is found within `budget` nodes. The board is left as it was.
int mateDistance(Chessboard& cb, bool winning, int maxMoves, int64_t budget);
