#pragma once
// Board coordinates. The board is 12 x 12; rows and columns 2..9 are the
// squares and the two-wide border holds '+', so knight, pawn and king offsets
// from a playing square never leave the array.

constexpr int FIRST = 2, LAST = 9;
constexpr int rowOf(int rank) { return rank + 1; }         // rank 1..8 -> row 2..9
constexpr int colOf(char file) { return file - 'a' + 2; }  // 'a'..'h' -> column 2..9
constexpr int squareIndex(int row, int col) { return row * 8 + col - 18; }
constexpr int rowOfSquare(int sq) { return sq / 8 + 2; }
constexpr int colOfSquare(int sq) { return sq % 8 + 2; }

// A knight's and a king's steps as (row, column) offsets, in the order the
// generator tries them: the order of its moves, and so the search, depends on it.
constexpr int KNIGHT_OFFSETS[8][2] = {{2, -1}, {2, 1}, {1, -2}, {1, 2}, {-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}};
constexpr int KING_OFFSETS[8][2] = {{1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, 0}, {-1, -1}, {-1, 1}};

static_assert(squareIndex(2, 2) == 0 && squareIndex(9, 9) == 63);                       // a1, h8
static_assert(squareIndex(2, 6) == 4 && rowOfSquare(60) == 9 && colOfSquare(60) == 6);  // e1, e8
