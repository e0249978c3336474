#pragma once
// The xboard form of a mate score in a thinking line: 100000 + N for a mate in
// N moves of the side the score is told for, -100000 - N when it is mated in N
// moves; xboard shows these as #N and #-N. A mate in moves is what the board's
// mate search gives (search/MateDistance.h); without it, the mating line's length
// in plies tells.

#include <climits>

constexpr int XBOARD_MATE_SCORE = 100000;

// Mate (`winning`) or mated in `moves` moves, at least 1.
constexpr int xboardMateScore(bool winning, int moves) {
    const int n = moves < 1 ? 1 : (moves > INT_MAX - XBOARD_MATE_SCORE ? INT_MAX - XBOARD_MATE_SCORE : moves);
    return winning ? XBOARD_MATE_SCORE + n : -XBOARD_MATE_SCORE - n;
}

// The same from the mating line of `plies` plies that starts with the move of
// the side the score is told for: the winner's moves are plies 1, 3, 5, ...
// when it is that side, 2, 4, ... when that side is being mated.
constexpr int xboardMateScoreOfLine(bool winning, int plies) {
    return xboardMateScore(winning, winning ? (plies + 1) / 2 : plies / 2);
}

static_assert(xboardMateScore(true, 3) == 100003 && xboardMateScore(false, 2) == -100002);
static_assert(xboardMateScoreOfLine(true, 1) == 100001 && xboardMateScoreOfLine(false, 2) == -100001);
