// The xboard form of mate scores, 100000 + N and -100000 - N, from the board's
// mate search on real positions and from a mating line's length.

#include <gtest/gtest.h>

#include <climits>

#include "TestSupport.h"
#include "search/MateDistance.h"
#include "xboard/MateScore.h"

namespace {

TEST(MateScore, MovesAndLineLengthsAsXboardShowsThem) {
    struct Case {
        bool winning;
        int moves, score;
    };
    const Case byMoves[] = {{true, 1, 100001},        {true, 7, 100007},
                            {false, 1, -100001},      {false, 12, -100012},
                            {true, 0, 100001},        {false, -4, -100001},  // at least one move
                            {true, INT_MAX, INT_MAX}, {false, INT_MAX, -INT_MAX}};
    for (const Case& c : byMoves) EXPECT_EQ(xboardMateScore(c.winning, c.moves), c.score) << c.moves;
    // A line of plies: the winner mates with plies 1, 3, 5 (when it moves first)
    // or 2, 4, 6 (when the side told for is being mated).
    const Case byPlies[] = {{true, 1, 100001},   {true, 2, 100001},   {true, 3, 100002},   {true, 0, 100001},
                            {false, 2, -100001}, {false, 3, -100001}, {false, 4, -100002}, {false, 0, -100001}};
    for (const Case& c : byPlies) EXPECT_EQ(xboardMateScoreOfLine(c.winning, c.moves), c.score) << c.moves;
}

TEST(MateScore, FromTheMateSearch) {
    struct Case {
        const char* position;
        bool winning;  // the side to move mates (or is mated)
        int score;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", true, 100001},  // Ra8#
        {"k7/8/1K6/8/8/8/8/7Q b - - 0 1", false, -100001},       // Kb8, Qb7#
        {"6k1/8/6K1/8/8/8/8/R7 w - - 0 1", true, 100001},        // Ra8#
        {"7k/8/8/6K1/8/8/8/R7 w - - 0 1", true, 100002},         // Kg6 first, then Ra8#
    };
    for (const Case& c : cases) {
        Chessboard cb;
        setPosition(cb, c.position);
        const int moves = mateDistance(cb, c.winning, 4, 2000000);
        ASSERT_GT(moves, 0) << c.position;
        EXPECT_EQ(xboardMateScore(c.winning, moves), c.score) << c.position;
    }
}

}  // namespace
