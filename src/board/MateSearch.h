#pragma once
// The distance of a mate in a position, by a plain mate search. The search's
// mate value carries no distance, and its stored line stops where every move
// of the losing side loses (no move raises the window there), so both front
// ends that show mates in moves ask this search.

#include <cstdint>

#include "board/Chessboard.h"

// The moves to the mate in cb's position: the fewest the side to move needs
// (`winning`), or the most it can hold out; 0 when no mate within `maxMoves`
// is found within `budget` nodes. The board is left as it was.
int mateDistance(Chessboard& cb, bool winning, int maxMoves, int64_t budget);
